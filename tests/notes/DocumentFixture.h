// A Document on a temporary device with the file audio back end: capture
// reads a generated tone at real-time pace, playback and beeps go to a file.
// Observers' notifications are kept in order.
#pragma once

#include "audio/id3/Id3MemoryStream.h"
#include "audio/id3/Id3v2Tag.h"
#include "notes/Document.h"
#include "platform/DeviceNamespace.h"
#include "platform/RegistryStore.h"
#include "platform/WindowApi.h"
#include "tests/notes/NotesFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace test {

struct Notification {
    int32_t code;
    int32_t parameter;
    bool operator==(const Notification&) const = default;
};

class NotificationLog : public notes::DocumentObserver {
public:
    void notified(int32_t code, int32_t parameter) override { all.push_back({ code, parameter }); }
    bool has(int32_t code) const
    {
        for (auto& n : all)
            if (n.code == code)
                return true;
        return false;
    }
    std::vector<int32_t> codes() const
    {
        std::vector<int32_t> result;
        for (auto& n : all)
            result.push_back(n.code);
        return result;
    }
    std::vector<Notification> all;
};

// A mono 16-bit WAV of a tone (square-ish, loud enough for every meter).
inline void write_tone_wav(const std::string& path, double seconds, int rate = 44100)
{
    auto frames = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

inline std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline audio::Id3v2Tag read_tag(const std::string& path, uint32_t* size = nullptr)
{
    audio::Id3MemoryStream stream(read_bytes(path));
    audio::Id3v2Tag tag;
    auto parsed = tag.parse(stream);
    if (size)
        *size = parsed;
    return tag;
}

class DocumentFixture : public NotesFixture {
protected:
    void SetUp() override
    {
        NotesFixture::SetUp();
        // The wave device takes its back end from the environment once per
        // process, so the input and output stay in one place for all tests.
        static TempDir audio;
        static bool written = (write_tone_wav(audio.path() + "/in.wav", 30.0), true);
        (void)written;
        setenv("TELLMARK_AUDIO", "file", 1);
        setenv("TELLMARK_AUDIO_IN", (audio.path() + "/in.wav").c_str(), 1);
        setenv("TELLMARK_AUDIO_OUT", (audio.path() + "/out.wav").c_str(), 1);
    }
    void TearDown() override
    {
        m_document.reset();
        NotesFixture::TearDown();
    }
    notes::Document& document()
    {
        if (!m_document) {
            m_document = std::make_unique<notes::Document>();
            m_document->register_observer(&m_observed);
        }
        return *m_document;
    }
    // Runs the message loop (the Document's tick, the capture) for a while.
    void run_for(double seconds)
    {
        platform::pump_messages_until([] { return false; }, std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    }
    bool run_until(const std::function<bool()>& done, double seconds = 10)
    {
        return platform::pump_messages_until(done, std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    }
    // The host path of a device path of the temporary device or its cards.
    std::string host_of(const String& device_path)
    {
        auto host = platform::DeviceNamespace::current()->to_host(device_path);
        return host.value_or("");
    }
    void add_contact(const std::string& file, const std::string& text)
    {
        std::filesystem::create_directories(host("Windows/Contacts"));
        write_file(host("Windows/Contacts/" + file), text);
    }

    NotificationLog m_observed;
    std::unique_ptr<notes::Document> m_document;
};

}
