// The diagnostic log follows the "Log" value line by line, and fatal errors.
#include "core/Fatal.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/Singleton.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <thread>

namespace {

// Key whose Log value switches the log: 0 is off, and any nonzero value is on (5 works below).
constexpr char16_t maker_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane";

// Fixture that decodes the log file and switches logging off after each test.
class Log : public test::DeviceFixture {
protected:
    // The log file's text after its byte-order mark (empty when there is none).
    String log_text()
    {
        auto bytes = read_file(host("Temp/test_core.txt"));
        // The FF FE mark must open the file; otherwise a fixed message is returned, so any
        // comparison with the expected text fails visibly.
        if (bytes.size() < 2 || bytes[0] != '\xff' || bytes[1] != '\xfe')
            return u"(no byte-order mark)";
        String text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }
    void TearDown() override
    {
        // Logging is reset before the base TearDown so each test starts with it off, followed by
        // the same empty write as in the tests.
        os::reg_write_dword(maker_key, u"Log", 0);
        os::get_log() << "";
        DeviceFixture::TearDown();
    }
};

TEST_F(Log, SwitchesOnAndOffAtTheNextLine)
{
    // "before" is written while Log is off, so it is not in the file. The next line mixes narrow
    // text, numbers and UTF-16 text, and all of it is stored as UTF-16.
    os::get_log() << "before\n";
    os::reg_write_dword(maker_key, u"Log", 1);
    os::get_log() << "one " << 42 << u" два " << -7 << "\n";
    EXPECT_EQ(log_text(), u"one 42 два -7\n");

    os::reg_write_dword(maker_key, u"Log", 0);
    os::get_log() << "dropped\n";
    // With Log back at 0, "dropped" is not appended and the earlier text stays.
    EXPECT_EQ(log_text(), u"one 42 два -7\n");

    // Turning it on again starts a fresh file.
    os::reg_write_dword(maker_key, u"Log", 5);
    os::get_log() << "again\n";
    EXPECT_EQ(log_text(), u"again\n");
}

TEST_F(Log, AnotherProcessTruncatingTheFileLeavesNoHole)
{
    os::reg_write_dword(maker_key, u"Log", 1);
    os::get_log() << "first line of the running program\n";
    // A second start of the program opens the same file and truncates it.
    std::filesystem::resize_file(host("Temp/test_core.txt"), 0);
    os::get_log() << "next\n";
    auto bytes = read_file(host("Temp/test_core.txt"));
    // The next line lands at offset 0: exactly 10 bytes of "next\n" in UTF-16LE, with no
    // zero-filled gap where the old text was and no new byte-order mark.
    EXPECT_EQ(bytes, std::string("n\0e\0x\0t\0\n\0", 10));
}

// 4 threads × 50 lines = 200 lines. Each must start with "thread " and end with " end", so no line
// mixes pieces from two threads.
TEST_F(Log, LinesFromManyThreadsNeverInterleave)
{
    os::reg_write_dword(maker_key, u"Log", 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                os::get_log() << "thread " << t << " line " << i << " end\n";
        });
    for (auto& thread : threads)
        thread.join();
    auto text = log_text();
    size_t lines = 0, start = 0;
    while (start < text.size()) {
        auto end = text.find(u'\n', start);
        // A last line without a newline counts as a cut line and fails here.
        ASSERT_NE(end, String::npos);
        auto line = text.substr(start, end - start);
        EXPECT_TRUE(line.starts_with(u"thread ") && line.ends_with(u" end")) << text::to_utf8(line);
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 200u);
}

TEST_F(Log, FatalErrorLogsFlushesAndEndsWithCodeZero)
{
    os::reg_write_dword(maker_key, u"Log", 1);
    // EXPECT_EXIT runs the call in a child that must exit with code 0. The line is read afterwards
    // from the file, which shows the child flushed it before exiting.
    EXPECT_EXIT(os::fatal_error(u"broken", u"Here::there()"), ::testing::ExitedWithCode(0), "");
    EXPECT_NE(log_text().find(u"Gluck: broken @ Here::there()\n"), String::npos) << text::to_utf8(log_text());
}

// An empty Singleton subclass lets instance() and the second-instance check be tested alone.
struct Only : os::Singleton<Only> { };

TEST_F(Log, SecondSingletonIsFatal)
{
    os::reg_write_dword(maker_key, u"Log", 1);
    {
        Only first;
        EXPECT_EQ(Only::instance(), &first);
        // The second instance ends the death-test child with code 0, while first in this process
        // stays registered.
        EXPECT_EXIT({ Only second; }, ::testing::ExitedWithCode(0), "");
    }
    // Destroying the only instance resets instance() to null.
    EXPECT_EQ(Only::instance(), nullptr);
    Only again; // the first one is gone, so this one is allowed
    EXPECT_NE(log_text().find(u"Gluck: Singleton is already instantiated @ Singleton::Singleton()\n"), String::npos);
}

}
