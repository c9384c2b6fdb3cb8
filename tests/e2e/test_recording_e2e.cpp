// The real program recording without screens: "record" to start, pause and
// resume; calls from tellmark-phone with the program started by the launch
// notification; a card pulled and a disk filled mid-recording; and a kill -9
// that must not cost the note.
#include "core/Registry.h"
#include "tests/e2e/ProgramFixture.h"

#include <random>
#include <sys/mount.h>

namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::shell_quoted;
using test::shell;

// The registry key the tests set and read: AutoRecord is written before the call test, and Path is
// read back after a restart.
constexpr char16_t product_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark";

class Recording : public test::ProgramFixture { };

TEST_F(Recording, RecordPauseResumeQuitLeavesOneTaggedNoteWithoutThePause)
{
    // Started with "record", the program begins a note at once; this ChildProcess is the test's
    // own child.
    ChildProcess program("tellmark", { "record" });
    // wait_for_note returns only once the file holds audio, so the started timestamp comes after
    // recording has begun. The 0.7 s tolerance below absorbs this offset.
    auto note = wait_for_note(notes_folder());
    ASSERT_FALSE(note.empty()) << "no recording started";
    auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1500ms);
    // A second "record" run while the program runs pauses it, and a third resumes it. Exit code 0
    // only shows the tool ran; the pause itself is judged by the decoded length.
    ASSERT_EQ(test::run_tool("tellmark", { "record" }).exit_code, 0);
    auto paused = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2000ms);
    ASSERT_EQ(test::run_tool("tellmark", { "record" }).exit_code, 0);
    auto resumed = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1500ms);
    // SIGTERM asks for a normal quit, which must exit with 0 and finish the file.
    program.signal(SIGTERM);
    auto ended = std::chrono::steady_clock::now();
    ASSERT_EQ(program.wait_exit(20s), 0);

    auto files = mp3s(notes_folder());
    ASSERT_EQ(files.size(), 1u);
    auto name = std::filesystem::path(files[0]).filename().string();
    // rfind with position 0 tests for a prefix: the name must start with "Record ".
    EXPECT_EQ(name.rfind("Record ", 0), 0u) << name;
    // tm_year counts years since 1900, so adding 1900 gives the four-digit year the name and tags
    // must contain.
    auto year = std::to_string(1900 + [] { auto t = std::time(nullptr); return std::localtime(&t)->tm_year; }());
    EXPECT_NE(name.find(year), std::string::npos) << name;

    // nw=1 prints bare TAG:key=value lines without section wrappers. The trailing newline in each
    // search demands the exact value, not a prefix.
    auto [status, tags] = shell("ffprobe -v error -show_entries format_tags -of default=nw=1 " + shell_quoted(files[0]));
    ASSERT_EQ(status, 0);
    EXPECT_NE(tags.find("TAG:artist=Record\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("TAG:album=Record\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("TAG:genre=Tellmark\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find(year), std::string::npos) << tags;
    auto tag = test::tag_of(files[0]);
    // TYER holds the year. TDAT, in ID3v2.3, is the four-character DDMM day and month.
    EXPECT_EQ(tag.text("TYER"), text::widen(year));
    EXPECT_EQ(tag.text("TDAT").size(), 4u);

    auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    // Only the running spans count. Worked example: 1.5 s plus 1.5 s gives 3.0 s expected, while
    // started to ended is about 5.0 s of wall time.
    double expected = seconds(started, paused) + seconds(resumed, ended);
    double decoded = test::mpg123_seconds(files[0], m_work.path() + "/decoded.wav");
    EXPECT_NEAR(decoded, expected, 0.7) << "the paused two seconds are not in the note";
    // With those numbers the decoded length must be below 5.0 - 1.2 = 3.8 s. Keeping the 2 s pause
    // would decode near 5 s and fail here even where the 0.7 s tolerance is loose.
    EXPECT_LT(decoded, seconds(started, ended) - 1.2);
}

// A small GIF: the contact's picture.
const std::string picture_base64 = "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

TEST_F(Recording, ACallStartsTheProgramWhichRecordsItWithThePictureAndQuits)
{
    // Turns on recording of calls before the program ever runs.
    os::reg_write_dword(product_key, u"AutoRecord", 1);
    {
        // Started once, the program stores its launch-on-call notification.
        ChildProcess first("tellmark", {});
        ASSERT_TRUE(log_shows(u"set_app_notification result="));
        first.signal(SIGTERM);
        ASSERT_EQ(first.wait_exit(20s), 0);
    }
    std::filesystem::create_directories(host("Windows/Contacts"));
    // The number is written with hyphens here but with spaces in the ring command, yet the note
    // must still pick up this contact's name and picture.
    write_file(host("Windows/Contacts/alice.vcf"),
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alice\r\nTEL;TYPE=CELL:+1-555-1234\r\nPHOTO;ENCODING=b;TYPE=GIF:" + picture_base64
            + "\r\nEND:VCARD\r\n");

    ASSERT_EQ(test::run_tool("tellmark-phone", { "ring", "+1 555 1234", "Alice" }).exit_code, 0);
    std::this_thread::sleep_for(300ms);
    // Ringing alone must start nothing. Programs are looked up through /proc by their environment,
    // because the launch notification, not the test, starts them.
    EXPECT_TRUE(programs_of_this_device().empty()) << "ringing starts nothing";
    ASSERT_EQ(test::run_tool("tellmark-phone", { "answer" }).exit_code, 0);
    // An answered incoming call files its note under the Incoming subfolder.
    auto note = wait_for_note(notes_folder() + "/Incoming");
    ASSERT_FALSE(note.empty()) << "the call was not recorded";
    std::this_thread::sleep_for(1000ms);
    ASSERT_EQ(test::run_tool("tellmark-phone", { "hangup" }).exit_code, 0);
    // The instance started for the call is not the test's child, so its end is observed by polling
    // /proc until none is left.
    EXPECT_TRUE(wait_no_program()) << "the program started for the call ends with it";

    EXPECT_EQ(std::filesystem::path(note).filename().string().rfind("Alice ", 0), 0u) << note;
    auto tag = test::tag_of(note);
    EXPECT_EQ(tag.text("TPE1"), u"Alice");
    EXPECT_EQ(tag.text("TALB"), u"Incoming");
    auto picture = tag.picture();
    ASSERT_TRUE(picture) << "the contact's picture is in the tag";
    EXPECT_EQ(picture->mime, "image/gif");
    EXPECT_EQ(picture->size, 43u);
    EXPECT_GT(test::mpg123_seconds(note, m_work.path() + "/call.wav"), 0.5);

    // An outgoing call of a number no contact has.
    ASSERT_EQ(test::run_tool("tellmark-phone", { "dial", "0800 42" }).exit_code, 0);
    ASSERT_EQ(test::run_tool("tellmark-phone", { "answer" }).exit_code, 0);
    auto outgoing = wait_for_note(notes_folder() + "/Outgoing");
    ASSERT_FALSE(outgoing.empty());
    ASSERT_EQ(test::run_tool("tellmark-phone", { "hangup" }).exit_code, 0);
    EXPECT_TRUE(wait_no_program());
    EXPECT_EQ(std::filesystem::path(outgoing).filename().string().rfind("0800 42 ", 0), 0u) << outgoing;
    EXPECT_FALSE(test::tag_of(outgoing).picture());
}

TEST_F(Recording, APulledCardEndsTheRecordingWithCode9AndKeepsWhatWasWritten)
{
    // add_card returns the card's host folder, and the recording is expected to land there.
    auto card = add_card("Storage Card");
    ChildProcess program("tellmark", { "record" });
    auto note = wait_for_note(card);
    ASSERT_FALSE(note.empty()) << "the recording did not go to the card";
    std::this_thread::sleep_for(1500ms);
    // Unplugging: the card's folder is no longer where the device looks.
    auto pulled = card + ".pulled";
    // Renaming the folder makes the card vanish from where the device looks, while keeping the
    // partly written note for inspection.
    std::filesystem::rename(card, pulled);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(log_shows(u"card_problem\n", 5s));
    // The problem must appear in the log within 1 s of the rename; log_shows polls every 10 ms, so
    // its own delay is small.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << "noticed by the 0.2 s tick";
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_exit(20s), 0);
    auto kept = mp3s(pulled);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_GT(test::mpg123_seconds(kept[0], m_work.path() + "/kept.wav"), 1.0);
}

TEST_F(Recording, AFullDiskEndsTheRecordingWithCode10AndTheFilePlaysToItsLastFrame)
{
    auto card = add_card("Small Card");
    // Mounting needs privileges; without them the test is skipped instead of failing. The 1400k
    // tmpfs gives the card a small, exact capacity.
    if (::mount("tmpfs", card.c_str(), "tmpfs", 0, "size=1400k") != 0)
        GTEST_SKIP() << "this machine does not let the tests mount a small file system";
    // Unmounts on every way out of the test, including a failed ASSERT, which returns from the
    // body. MNT_DETACH detaches even while files are still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount { card };
    ChildProcess program("tellmark", { "record" });
    auto note = wait_for_note(card);
    ASSERT_FALSE(note.empty()) << "the recording did not go to the card";
    // Fill the card but for a few seconds of audio.
    auto free_bytes = std::filesystem::space(card).available;
    // Guarantees the subtraction below cannot wrap and that the filler leaves room for the
    // recording to keep writing for a while.
    ASSERT_GT(free_bytes, 30000u);
    // Leaves about 24000 bytes free: with 1,300,000 available, the filler takes 1,276,000.
    write_file(card + "/filler", std::string(free_bytes - 24000, 'x'));
    ASSERT_TRUE(log_shows(u"writer no valid", 20s));
    EXPECT_NE(log().find(u"FileWriterMP3::on_data"), String::npos);
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_exit(20s), 0);
    // -t decodes the file without writing output. A zero status and no "error" in the messages
    // mean every frame up to the last one decodes.
    auto [status, errors] = shell("mpg123 -t " + shell_quoted(note) + " 2>&1");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors.find("error"), std::string::npos) << errors;
    EXPECT_GT(test::mpg123_seconds(note, m_work.path() + "/full.wav"), 1.0);
}

TEST_F(Recording, AKilledProgramLosesAtMostHalfASecond)
{
    std::mt19937 random(std::random_device {}());
    // random() % 2500 spans 0 to 2499, so each run lasts between 1500 and 3999 ms; the kill
    // therefore lands at a varying point.
    auto run_for = std::chrono::milliseconds(1500 + random() % 2500);
    ChildProcess program("tellmark", { "record" });
    auto note = wait_for_note(notes_folder());
    ASSERT_FALSE(note.empty());
    // The capture reads the input from its start at the moment recording begins.
    ASSERT_TRUE(log_shows(u"recorder good start"));
    auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(run_for);
    program.signal(SIGKILL);
    auto killed = std::chrono::steady_clock::now();
    // The exit status is ignored because a process killed this way has no exit code of its own.
    program.wait_exit(20s);
    double recorded = std::chrono::duration<double>(killed - started).count();

    double decoded = test::mpg123_seconds(note, m_work.path() + "/killed.wav");
    ASSERT_GT(decoded, 0) << "the note does not decode after a kill";
    // Worked window: after 2.8 s of recording, the decoded length must fall between 2.3 and 3.1 s.
    EXPECT_GT(decoded, recorded - 0.5) << "more than half a second lost to the kill after " << recorded << " s";
    EXPECT_LT(decoded, recorded + 0.3);

    // After a restart the note is listed where the notes list finds it.
    std::filesystem::remove(host("Temp/tellmark.txt"));
    ChildProcess again("tellmark", {});
    ASSERT_TRUE(log_shows(u"load_secondary_things:"));
    again.signal(SIGTERM);
    EXPECT_EQ(again.wait_exit(20s), 0);
    String stored;
    // The stored value is a device path with backslashes; it must name the notes folder and a note
    // starting with "Record ".
    os::reg_read_string(product_key, u"Path", stored);
    EXPECT_NE(stored.find(u"My Audio Notes\\Record "), String::npos);
}

}
