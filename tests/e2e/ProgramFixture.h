// The real program on a temporary device, headless, with the file audio back
// end reading generated speech; helpers to find its notes, wait for its log
// and judge its MP3 files with independent tools (ffprobe, mpg123, sox).
#pragma once

#include "audio/id3/Id3MemoryStream.h"
#include "audio/id3/Id3v2Tag.h"
#include "tests/core/ChildProcess.h"
#include "tests/core/LogFile.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

namespace test {

using namespace std::chrono_literals;

// Output of a shell command (stdout), with its exit status.
inline std::pair<int, std::string> shell(const std::string& command)
{
    // Reads the command's whole standard output in 4096-byte chunks until end of file, and only
    // then closes the pipe. Standard error is not captured unless the command itself redirects it,
    // as the mpg123 call below does with 2>&1.
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If the pipe cannot be opened, the result is -1 with empty output. That is the same status
    // reported below for a child that did not exit normally.
    if (!pipe)
        return { -1, out };
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // pclose returns a wait status. Only a normal exit yields its exit code; a shell ended by a
    // signal maps to -1.
    int status = ::pclose(pipe);
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, out };
}

// Wraps text in single quotes for the shell. Each embedded quote becomes '\'' (close the quote,
// add an escaped quote, reopen), so it's becomes 'it'\''s'. Nothing else needs escaping inside
// single quotes.
inline std::string shell_quoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Seconds of audio in a file as ffprobe measures it; -1 when it cannot.
inline double probe_duration(const std::string& path)
{
    // -of csv=p=0 prints only the bare number and a newline; atof reads the number and stops at
    // the newline.
    auto [status, out] = shell("ffprobe -v error -show_entries format=duration -of csv=p=0 " + shell_quoted(path));
    // A zero exit with empty output, meaning ffprobe found no duration entry, also yields -1.
    return status == 0 && !out.empty() ? std::atof(out.c_str()) : -1;
}

// The MP3 decoded by mpg123 into a WAV; its length in seconds, -1 on failure.
inline double mpg123_seconds(const std::string& path, const std::string& wav)
{
    // -w writes the decoded PCM to the WAV. The captured messages are discarded, so only the exit
    // status decides failure here.
    auto [status, out] = shell("mpg123 -q -w " + shell_quoted(wav) + " " + shell_quoted(path) + " 2>&1");
    if (status != 0)
        return -1;
    // The length is read from the WAV that mpg123 produced, so it reflects the audio that actually
    // decoded, not what the MP3 header claims.
    auto [sox_status, seconds] = shell("soxi -D " + shell_quoted(wav));
    return sox_status == 0 ? std::atof(seconds.c_str()) : -1;
}

inline audio::Id3v2Tag tag_of(const std::string& path)
{
    // Loads the whole file into memory and parses the ID3v2 tag from its first byte. The value
    // returned by parse is not checked here.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    audio::Id3MemoryStream stream(bytes);
    audio::Id3v2Tag tag;
    tag.parse(stream);
    return tag;
}

class ProgramFixture : public DeviceFixture {
protected:
    // Everything set here is inherited by each program the test starts: an offscreen video driver
    // for running without a display, and the file audio back end reading the speech file as its
    // input and writing output into this test's own work folder.
    void SetUp() override
    {
        DeviceFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("TELLMARK_AUDIO", "file", 1);
        setenv("TELLMARK_AUDIO_IN", speech().c_str(), 1);
        setenv("TELLMARK_AUDIO_OUT", (m_work.path() + "/out.wav").c_str(), 1);
        enable_log();
    }
    void TearDown() override
    {
        // Leftover instances are killed first, so that a program outliving a failed assertion
        // stops before the log and variables go away and the base teardown runs.
        end_programs_of_this_device();
        disable_log();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("TELLMARK_AUDIO");
        unsetenv("TELLMARK_AUDIO_IN");
        unsetenv("TELLMARK_AUDIO_OUT");
        DeviceFixture::TearDown();
    }

    // About nine seconds of spoken English, 44100 Hz mono, made once.
    static std::string speech()
    {
        // These function-local statics are built on the first call and shared by every test in the
        // process. The folder is declared first, so it exists before the path's initializer writes
        // into it.
        static TempDir folder;
        static std::string path = [] {
            auto raw = folder.path() + "/raw.wav", made = folder.path() + "/speech.wav";
            // espeak-ng writes in its own sample format; sox then converts the result to 44100 Hz,
            // one channel and 16 bits.
            shell("espeak-ng -s 140 -w " + shell_quoted(raw)
                + " 'This note was recorded by the program under test. It speaks for a while, so that a pause in"
                  " the middle of it can be measured, and then it goes on speaking to the end of the file.'");
            shell("sox " + shell_quoted(raw) + " -r 44100 -c 1 -b 16 " + shell_quoted(made));
            return made;
        }();
        return path;
    }

    // Re-reads the whole log file on every call, so each call sees lines written since the last
    // one.
    String log() { return read_log_file(host("Temp/tellmark.txt")); }
    bool log_shows(const char16_t* text, std::chrono::milliseconds patience = 20s)
    {
        // Polls every 10 ms until the text appears. With the default 20 s patience, a line that is
        // never written costs the full 20 s before false is returned.
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (log().find(text) != String::npos)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    size_t log_count(const char16_t* text)
    {
        auto all = log();
        size_t count = 0;
        // Each new search starts one character past the previous hit, so overlapping occurrences
        // count: "aa" in "aaa" counts 2.
        for (auto at = all.find(text); at != String::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // The MP3 files below a host folder, recursively.
    static std::vector<std::string> mp3s(const std::string& folder)
    {
        std::vector<std::string> found;
        std::error_code error;
        // Errors end the walk without throwing and return what was found so far. A missing folder,
        // or a card renamed away during the walk, gives a short or empty list.
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".mp3")
                found.push_back(it->path().string());
        return found;
    }
    std::string notes_folder() const { return host("My Documents/My Audio Notes"); }

    // Waits until exactly one note exists and holds audio past its tag.
    std::string wait_for_note(const std::string& folder, std::chrono::milliseconds patience = 20s)
    {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            auto found = mp3s(folder);
            std::error_code error;
            // With two files the wait goes on rather than picking one. The size threshold keeps a
            // fresh file that holds little more than its tag from counting yet.
            if (found.size() == 1 && std::filesystem::file_size(found[0], error) > 2000)
                return found[0];
            std::this_thread::sleep_for(20ms);
        }
        // An empty path on timeout; callers assert on it.
        return {};
    }

    // Programs started by the launch notification are not our children: they
    // are found by the device folder in their environment.
    std::vector<pid_t> programs_of_this_device()
    {
        std::vector<pid_t> pids;
        // The environ file holds NUL-separated NAME=value entries. Requiring a NUL right after the
        // marker means a device root that is only a prefix of another device's root does not
        // match.
        std::string marker = "TELLMARK_DEVICE=" + device_root();
        for (auto& entry : std::filesystem::directory_iterator("/proc")) {
            auto name = entry.path().filename().string();
            // Only all-digit entries in /proc are processes; this also makes the stoi call below
            // unable to see a non-number.
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code error;
            // A process owned by another user, or one that exits between listing and reading,
            // fails here and is skipped.
            auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
            if (error || exe.filename() != "tellmark")
                continue;
            std::ifstream environ_file(entry.path() / "environ", std::ios::binary);
            std::string environ_text((std::istreambuf_iterator<char>(environ_file)), std::istreambuf_iterator<char>());
            if (environ_text.find(marker + '\0') != std::string::npos)
                pids.push_back(static_cast<pid_t>(std::stoi(name)));
        }
        return pids;
    }
    bool wait_no_program(std::chrono::milliseconds patience = 20s)
    {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (programs_of_this_device().empty())
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    void end_programs_of_this_device()
    {
        // SIGKILL ends them without any cleanup. No wait follows, because these processes are not
        // children of the test.
        for (auto pid : programs_of_this_device())
            ::kill(pid, SIGKILL);
    }

    TempDir m_work;
};

}
