// File objects, FileInfo, folder services, the folder walk and the storage cards.
#include "core/File.h"
#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <filesystem>
#include <thread>

namespace {

// Fixture whose host(name) gives the host-side path of the entry that the same test then reaches
// as a device path with a leading backslash, as with host("a.mp3") and u"\\a.mp3" below.
class Files : public test::DeviceFixture { };

// One file goes through the modes in turn, and each block closes its File at the brace. Write
// creates 5 bytes, Append adds "!" to make 6, Update overwrites in place and reads back "hEllo!",
// and a second Write empties the file.
TEST_F(Files, OpenModes)
{
    {
        // Opening a missing file for reading fails instead of creating it.
        os::File missing(u"\\nothing.bin", os::File::Mode::Read);
        EXPECT_FALSE(missing.is_open());
    }
    {
        os::File file(u"\\a.bin", os::File::Mode::Write);
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(file.write("hello", 5), 5);
    }
    {
        os::File file(u"\\a.bin", os::File::Mode::Append);
        ASSERT_TRUE(file.is_open());
        // Append starts positioned at the end, which is 5, just after "hello".
        EXPECT_EQ(file.position(), 5);
        file.write("!", 1);
    }
    {
        os::File file(u"\\a.bin", os::File::Mode::Update);
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(file.size(), 6);
        // seek(1) and then writing one byte replaces the second byte. The size stays 6, so the
        // read-back gives "hEllo!".
        ASSERT_TRUE(file.seek(1));
        file.write("E", 1);
        ASSERT_TRUE(file.seek(0));
        char buffer[6];
        EXPECT_EQ(file.read(buffer, 6), 6);
        EXPECT_EQ(std::string(buffer, 6), "hEllo!");
    }
    {
        os::File file(u"\\a.bin", os::File::Mode::Write);
        // Opening an existing file with Write truncates it to 0 bytes.
        EXPECT_EQ(file.size(), 0);
    }
    // A folder is not a file.
    std::filesystem::create_directories(host("dir"));
    // The host folder exists, yet opening it as a file fails.
    EXPECT_FALSE(os::File(u"\\dir", os::File::Mode::Read).is_open());
}

// A 300-character name reaches the file operations unchanged, and each of open, exists and
// create_folder reports the failure through its return value.
TEST_F(Files, PathsPastTheLimitFailAtTheFileOperation)
{
    String long_name(300, u'n');
    EXPECT_FALSE(os::File(u"\\" + long_name, os::File::Mode::Write).is_open());
    EXPECT_FALSE(os::FileInfo(u"\\" + long_name).exists());
    EXPECT_FALSE(os::create_folder(u"\\" + long_name));
}

TEST_F(Files, FileInfoDescribesOneEntry)
{
    write_file(host("My Documents/x.mp3"), "12345");
    // The %my_documents% macro with a forward slash reaches the same entry that host("My
    // Documents/x.mp3") wrote.
    os::FileInfo info(u"%my_documents%/x.mp3");
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 5);
    EXPECT_FALSE(info.is_directory());
    // Only positive times are checked, because the host file's times are not fixed.
    EXPECT_GT(info.last_write_time(), 0);
    EXPECT_GT(info.creation_time(), 0);
    EXPECT_TRUE(os::FileInfo(u"\\My Documents").is_directory());
    os::FileInfo none(u"\\My Documents\\y.mp3");
    // A missing entry reports the not_found attributes and keeps the error code of the failed
    // lookup.
    EXPECT_EQ(none.attributes(), os::FileInfo::not_found);
    EXPECT_EQ(none.last_error(), 2u);
}

TEST_F(Files, DeleteAndMove)
{
    write_file(host("a.mp3"), "a");
    write_file(host("b.mp3"), "b");
    os::FileInfo info(u"\\a.mp3");
    // The FileInfo passed by pointer receives the error of the refused move, and the target b.mp3
    // keeps its own content "b".
    EXPECT_FALSE(os::move_file(u"\\a.mp3", u"\\b.mp3", &info)) << "moving onto an existing file must fail";
    EXPECT_EQ(info.last_error(), 183u);
    EXPECT_EQ(read_file(host("b.mp3")), "b");
    EXPECT_TRUE(os::move_file(u"\\a.mp3", u"\\c.mp3", &info));
    EXPECT_EQ(read_file(host("c.mp3")), "a");
    EXPECT_TRUE(os::delete_file(u"\\c.mp3"));
    // A second delete of the same name fails because the file is already gone.
    EXPECT_FALSE(os::delete_file(u"\\c.mp3"));
    std::filesystem::create_directories(host("d"));
    // delete_file does not remove a folder.
    EXPECT_FALSE(os::delete_file(u"\\d"));
}

TEST_F(Files, CreateFolderMakesEveryLevelAndLogsEach)
{
    // Turning the Log value on makes create_folder's steps visible. The middle level "My Audio
    // Notes" does not exist yet, so both levels must be created.
    os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 1);
    EXPECT_TRUE(os::create_folder(u"\\My Documents\\My Audio Notes\\Incoming"));
    EXPECT_TRUE(std::filesystem::is_directory(host("My Documents/My Audio Notes/Incoming")));
    os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 0);
    // The empty write follows the reset of the Log value, the same pair the Log fixture's TearDown
    // uses, and comes before the file is read.
    os::get_log() << "";
    auto log = read_file(host("Temp/test_core.txt"));
    String text;
    // Decodes the UTF-16 little-endian body after the two-byte mark, low byte first, so the bytes
    // 0x41 0x00 give u'A'. The i + 1 bound drops a trailing odd byte.
    for (size_t i = 2; i + 1 < log.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(log[i]) | (static_cast<unsigned char>(log[i + 1]) << 8));
    // On failure the whole decoded log is printed as UTF-8.
    EXPECT_NE(text.find(u"CreateDirectoryW {\\My Documents\\My Audio Notes} result=1\n"), String::npos) << text::to_utf8(text);
    EXPECT_NE(text.find(u"CreateDirectoryW {\\My Documents\\My Audio Notes\\Incoming} result=1\n"), String::npos);
}

TEST_F(Files, SpaceQueries)
{
    std::filesystem::create_directories(host("My Documents"));
    // Space queries accept any path inside a volume, even a file that does not exist such as \My
    // Documents\x.
    EXPECT_GT(os::total_bytes(u"\\My Documents"), 0u);
    EXPECT_GT(os::free_bytes(u"\\My Documents\\x"), 0u);
    auto card = add_card("Gone Card");
    std::filesystem::remove(card);
    // Once the card's host folder is removed, both counts fall to 0 instead of failing.
    EXPECT_EQ(os::total_bytes(u"\\Gone Card\\x"), 0u);
    EXPECT_EQ(os::free_bytes(u"\\Gone Card\\x"), 0u);
}

// Records each callback as "file PATH" or "folder PATH" in call order. Returning false from the
// entry equal to stop_at asks the walk to stop.
struct Recorder : os::FolderVisitor {
    std::vector<std::string> seen;
    std::string stop_at;
    bool on_file(const String& path) override { return note("file " + text::to_utf8(path)); }
    bool on_folder(const String& path) override { return note("folder " + text::to_utf8(path)); }
    bool note(std::string entry)
    {
        seen.push_back(entry);
        // An empty stop_at never matches, because every entry carries a "file " or "folder "
        // prefix.
        return entry != stop_at;
    }
};

// Within a folder the files come first (a.wav before b.mp3). Then each subfolder is reported and
// walked completely before the next one.
TEST_F(Files, EnumFolderWalksFilesFirstThenEachFolderDepthFirst)
{
    for (auto* file : { "N/b.mp3", "N/a.wav", "N/A/x.mp3", "N/A/Deep/y.mp3", "N/B/z.mp3" })
        write_file(host(file), "x");
    Recorder walk;
    EXPECT_TRUE(os::enum_folder(u"\\N", u"*", u"*", true, walk));
    std::vector<std::string> expected {
        "file \\N\\a.wav", "file \\N\\b.mp3",
        "folder \\N\\A", "file \\N\\A\\x.mp3", "folder \\N\\A\\Deep", "file \\N\\A\\Deep\\y.mp3",
        "folder \\N\\B", "file \\N\\B\\z.mp3",
    };
    EXPECT_EQ(walk.seen, expected);

    Recorder flat;
    // With *.mp3, a.wav is left out while folders still match the * folder pattern. Without
    // recursion, A and B are reported but not entered.
    os::enum_folder(u"\\N", u"*.mp3", u"*", false, flat);
    EXPECT_EQ(flat.seen, (std::vector<std::string> { "file \\N\\b.mp3", "folder \\N\\A", "folder \\N\\B" }));

    Recorder stopped;
    stopped.stop_at = "folder \\N\\A\\Deep";
    // A false from the visitor ends the whole walk, and enum_folder then returns false. \N\A\Deep
    // is the fifth entry and the last one seen, so y.mp3 inside it is never visited.
    EXPECT_FALSE(os::enum_folder(u"\\N", u"*", u"*", true, stopped));
    EXPECT_EQ(stopped.seen.back(), "folder \\N\\A\\Deep");
    EXPECT_EQ(stopped.seen.size(), 5u);
}

// Links to folders: a loop ends the walk after each real folder was entered
// once; a link to a folder met nowhere else is walked like a folder.
TEST_F(Files, EnumFolderEntersEachRealFolderOnce)
{
    write_file(host("N/a.mp3"), "x");
    write_file(host("N/Sub/b.mp3"), "x");
    write_file(host("Far/c.mp3"), "x");
    // loop1 points N at itself and Sub/up points back to N, so both lead into a folder that is
    // already entered. far points at Far, which lies outside N.
    std::filesystem::create_directory_symlink(".", host("N/loop1"));
    std::filesystem::create_directory_symlink("..", host("N/Sub/up"));
    std::filesystem::create_directory_symlink(host("Far"), host("N/far"));
    Recorder walk;
    EXPECT_TRUE(os::enum_folder(u"\\N", u"*", u"*", true, walk));
    std::vector<std::string> expected {
        "file \\N\\a.mp3",
        "folder \\N\\Sub", "file \\N\\Sub\\b.mp3", "folder \\N\\Sub\\up",
        "folder \\N\\far", "file \\N\\far\\c.mp3",
        "folder \\N\\loop1",
    };
    // loop1 and up are reported as folders but not walked again, while far is walked and its c.mp3
    // is listed under \N\far.
    EXPECT_EQ(walk.seen, expected);
}

// Starting a program through the shell's "open", also in a process that was
// itself started with SIGCHLD ignored (a setting inherited through exec).
TEST_F(Files, ExecuteFileStartsProgramsWhateverTheChildSignalSetting)
{
    // mark.sh writes its first argument into the file named by its second. broken.sh names an
    // interpreter that does not exist, so it cannot start.
    auto script = host("Windows/mark.sh");
    write_file(script, "#!/bin/sh\necho \"$1\" > \"$2\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    auto broken = host("Windows/broken.sh");
    write_file(broken, "#!/no/such/interpreter\n");
    std::filesystem::permissions(broken, std::filesystem::perms::owner_all);
    // The same checks run with SIGCHLD at its default and then ignored. The previous handler is
    // restored before the assertions.
    for (auto handler : { SIG_DFL, SIG_IGN }) {
        SCOPED_TRACE(handler == SIG_IGN ? "SIGCHLD ignored" : "SIGCHLD default");
        auto marker = host("mark.txt");
        std::filesystem::remove(marker);
        auto previous = std::signal(SIGCHLD, handler);
        bool started = os::execute_file(u"\\Windows\\mark.sh", u"started " + text::from_utf8(marker));
        bool missing = os::execute_file(u"\\Windows\\broken.sh", u"");
        std::signal(SIGCHLD, previous);
        EXPECT_TRUE(started);
        // A program that cannot start is reported as failed in both signal settings.
        EXPECT_FALSE(missing);
        // The program runs on its own, so the test waits up to 500 × 10 ms = 5 s for the marker
        // text.
        for (int i = 0; i < 500 && read_file(marker) != "started\n"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(read_file(marker), "started\n");
    }
}

// "Send" starts the device's mail program with -attach "PATH". The script
// stand-in is put in place when missing and hands the note's host path to
// xdg-email as one argument, whatever the note's name holds.
TEST_F(Files, MailProgramGetsTheNoteAsOneHostPathArgument)
{
    auto bin = host("bin");
    std::filesystem::create_directories(bin);
    auto seen = host("seen.txt");
    // The fake mail tool prints each argument on its own line into seen.txt.part and then renames
    // it to seen.txt. This way the wait loop never reads a half-written file.
    write_file(bin + "/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + seen + ".part\"\nmv \"" + seen + ".part\" \"" + seen + "\"\n");
    std::filesystem::permissions(bin + "/xdg-email", std::filesystem::perms::owner_all);
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + old_path).c_str(), 1);
    std::filesystem::create_directories(host("Windows"));
    std::filesystem::create_directories(host("My Documents"));

    // The names hold spaces, $( ), quotes, a semicolon and backticks. If any of them ran as shell
    // code, a file named x would appear.
    const char* names[] = { "Record 1.mp3", "a $(touch x) 'b'.mp3", "semi;colon `id`.mp3" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::filesystem::remove(seen);
        write_file(host("My Documents/") + name, "ID3");
        String note = u"\\My Documents\\" + text::from_utf8(name);
        EXPECT_TRUE(os::execute_file(u"%windows%/Tmail.exe", u"-attach \"" + note + u"\""));
        for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The expected output shows -attach turned into --attach and the quoted device path turned
        // into one host-path argument.
        EXPECT_EQ(read_file(seen), "--attach\n" + host("My Documents/") + name + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(host("x")));
    // The check covers the current folder as well as the host folder, since a run $(touch x) would
    // create x relative to wherever the shell started.
    EXPECT_FALSE(std::filesystem::exists("x"));

    // A mail program of the user's own is kept, not replaced by ours.
    write_file(host("Windows/Tmail.exe"), "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(host("Windows/Tmail.exe"), std::filesystem::perms::owner_all);
    EXPECT_TRUE(os::execute_file(u"\\Windows\\Tmail.exe", u"-attach \"\\My Documents\\Record 1.mp3\""));
    // The user's executable Tmail.exe runs and its content is left byte for byte as written.
    EXPECT_EQ(read_file(host("Windows/Tmail.exe")), "#!/bin/sh\nexit 0\n");
    // One that cannot be run is refused, not handed to the desktop to open.
    std::filesystem::permissions(host("Windows/Tmail.exe"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(os::execute_file(u"\\Windows\\Tmail.exe", u"-attach \"\\My Documents\\Record 1.mp3\""));
    ::setenv("PATH", old_path.c_str(), 1);
}

// * matches any run of characters, including none, and ? matches exactly one. Case is ignored, and
// the pattern must cover the whole name, so "a?" fails on "abc".
TEST(Patterns, Wildcards)
{
    EXPECT_TRUE(os::matches_pattern(u"Note.MP3", u"*.mp3"));
    EXPECT_TRUE(os::matches_pattern(u"abc", u"a?c"));
    EXPECT_TRUE(os::matches_pattern(u"abc", u"*"));
    EXPECT_TRUE(os::matches_pattern(u"a.b.c", u"*.*.c"));
    EXPECT_FALSE(os::matches_pattern(u"abc", u"a?"));
    EXPECT_FALSE(os::matches_pattern(u"x.mp4", u"*.mp3"));
}

// Collects each drive path in the order reported; returning true keeps find_drives going.
struct Drives : os::DriveVisitor {
    std::vector<String> found;
    bool on_drive(const String& path) override
    {
        found.push_back(path);
        return true;
    }
};

TEST_F(Files, FindDrivesTakesLargeCardsThatDoNotHoldTheDocuments)
{
    add_card("Storage Card");
    add_card("SD");
    add_card("My Documents"); // holds the documents folder: skipped
    auto gone = add_card("Gone");
    std::filesystem::remove(gone); // 0 total bytes: not above 1000000
    Drives drives;
    os::find_drives(drives);
    // Only the two ordinary cards remain, in the order shown.
    EXPECT_EQ(drives.found, (std::vector<String> { u"\\Storage Card", u"\\SD" }));
}

}
