// The real program, headless: ending on signals, later starts handing over,
// two starts at once, and starting again after an instance was killed.
#include "core/SingleInstance.h"
#include "tests/core/ChildProcess.h"
#include "tests/core/LogFile.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
constexpr auto patience = 20s;

class Program : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        test::enable_log();
    }
    void TearDown() override
    {
        test::disable_log();
        unsetenv("SDL_VIDEODRIVER");
        DeviceFixture::TearDown();
    }
    String log() { return test::read_log_file(host("Temp/tellmark.txt")); }
    // Waits until the log holds the text (the program writes it as it goes).
    bool log_shows(const char16_t* text)
    {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (log().find(text) != String::npos)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    bool socket_exists() { return std::filesystem::exists(SingleInstance::socket_path(u"SkinnerClass_Tellmark")); }
};

constexpr char16_t running[] = u"Application::Application() this=";

TEST_F(Program, EndsCleanlyOnSignals)
{
    for (int signal : { SIGTERM, SIGINT }) {
        std::filesystem::remove(host("Temp/tellmark.txt"));
        test::ChildProcess program("tellmark", {});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(log_shows(running));
        EXPECT_TRUE(socket_exists());
        program.signal(signal);
        EXPECT_EQ(program.wait_exit(patience), 0) << signal;
        EXPECT_NE(log().find(u"Application::~Application()\n"), String::npos) << signal;
        EXPECT_FALSE(socket_exists());
    }
}

TEST_F(Program, LaterStartHandsOverAndEnds)
{
    test::ChildProcess first("tellmark", {});
    ASSERT_TRUE(log_shows(running));
    auto later = test::run_tool("tellmark", { "record" });
    EXPECT_EQ(later.exit_code, 0);
    EXPECT_TRUE(first.running());
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait_exit(patience), 0);
}

TEST_F(Program, TwoStartsAtOnceLeaveOneRunning)
{
    test::ChildProcess a("tellmark", {});
    test::ChildProcess b("tellmark", { "record" });
    // The later one waits for the earlier one's window, hands over and ends.
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (a.running() && b.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_NE(a.running(), b.running());
    auto& ended = a.running() ? b : a;
    auto& survivor = a.running() ? a : b;
    EXPECT_EQ(ended.wait_exit(patience), 0);
    EXPECT_TRUE(survivor.running());
    survivor.signal(SIGTERM);
    EXPECT_EQ(survivor.wait_exit(patience), 0);
}

// A device folder so deep that the socket's path does not fit a socket
// address: the later start must still find the first instance and hand over.
TEST_F(Program, LaterStartHandsOverFromADeepDeviceFolder)
{
    auto deep = host(std::string(120, 'd'));
    std::filesystem::create_directories(deep);
    setenv("TELLMARK_DEVICE", deep.c_str(), 1);
    ASSERT_GT(SingleInstance::socket_path(u"SkinnerClass_Tellmark").size(), 108u);
    test::ChildProcess first("tellmark", {});
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (!socket_exists() && first.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(socket_exists());
    test::ChildProcess later("tellmark", { "record" });
    EXPECT_EQ(later.wait_exit(patience), 0);
    EXPECT_TRUE(first.running());
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait_exit(patience), 0);
}

// While an instance runs, a later start only ever hands its command over:
// when the running one cannot take it (a command past what the hand-over
// carries, a stopped process), the start says why and fails, and the running
// instance keeps its socket and takes the next command.
TEST_F(Program, FailedHandOverNeverMakesASecondInstance)
{
    test::ChildProcess first("tellmark", {});
    ASSERT_TRUE(log_shows(running));
    // The socket file the first instance bound; another one's would be new.
    auto socket_inode = [] {
        struct stat info {};
        return ::stat(SingleInstance::socket_path(u"SkinnerClass_Tellmark").c_str(), &info) == 0 ? info.st_ino : 0;
    };
    auto bound = socket_inode();
    ASSERT_NE(bound, 0u);

    auto too_long = test::run_tool("tellmark", { std::string(40000, 'r') });
    EXPECT_EQ(too_long.exit_code, 1);
    EXPECT_NE(too_long.err.find("too long"), std::string::npos) << too_long.err;
    EXPECT_TRUE(first.running());

    first.signal(SIGSTOP);
    auto stopped = test::run_tool("tellmark", { "record" });
    first.signal(SIGCONT);
    EXPECT_EQ(stopped.exit_code, 1);
    EXPECT_NE(stopped.err.find("does not answer"), std::string::npos) << stopped.err;

    EXPECT_EQ(socket_inode(), bound);
    EXPECT_EQ(test::run_tool("tellmark", { "record" }).exit_code, 0);
    EXPECT_TRUE(first.running());
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait_exit(patience), 0);
}

TEST_F(Program, StartsAfterAnInstanceWasKilled)
{
    {
        test::ChildProcess killed("tellmark", {});
        ASSERT_TRUE(log_shows(running));
        killed.signal(SIGKILL);
        EXPECT_EQ(killed.wait_exit(patience), 128 + SIGKILL);
    }
    // Its socket file is left behind; the lock went with the process.
    EXPECT_TRUE(socket_exists());
    std::filesystem::remove(host("Temp/tellmark.txt"));
    test::ChildProcess next("tellmark", {});
    ASSERT_TRUE(log_shows(running));
    EXPECT_EQ(test::run_tool("tellmark", { "record" }).exit_code, 0);
    EXPECT_TRUE(next.running());
    next.signal(SIGTERM);
    EXPECT_EQ(next.wait_exit(patience), 0);
}

}
