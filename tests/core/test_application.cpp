// The Application in this process on a headless display: frame steps and
// their time advance, commands of later starts, closing and the quit message.
#include "core/ActiveTimer.h"
#include "core/Application.h"
#include "core/ApplicationHandler.h"
#include "core/Clock.h"
#include "core/FrameClient.h"
#include "core/SingleInstance.h"
#include "core/TimerListener.h"
#include "platform/WindowApi.h"
#include "tests/core/LogFile.h"
#include "tests/support/TestSupport.h"

#include <future>

namespace {

using namespace std::chrono_literals;
constexpr auto patience = 20s;

struct TestHandler : ApplicationHandler {
    std::vector<String> commands;
    bool allow_close { true };
    int close_questions { 0 };
    // Commands are recorded in the order they arrive.
    void on_other_instance_started(const String& command) override { commands.push_back(command); }
    bool may_close() override
    {
        // Counts every question, refused or not, and answers with allow_close.
        ++close_questions;
        return allow_close;
    }
};

struct TestClient : FrameClient {
    std::vector<double> steps;
    int draws { 0 };
    bool advance(double dt) override
    {
        steps.push_back(dt);
        // Records the time step, in seconds, of every frame.
        return false;
    }
    void draw(display::BackBuffer& buffer) override
    {
        ++draws;
        // Fills the buffer so that each paint goes through the client and counts as a draw.
        buffer.fill(0x001F);
    }
};

class ApplicationTest : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // The offscreen video driver must be set before the Application builds its window, and the
        // log must be on before construction so the construction steps are written to it.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        test::enable_log();
        m_app = std::make_unique<Application>();
        m_app->set_handler(&m_handler);
        m_app->set_frame_client(&m_client);
    }
    void TearDown() override
    {
        // The application goes before the log is switched off and the driver setting removed.
        m_app.reset();
        test::disable_log();
        unsetenv("SDL_VIDEODRIVER");
        DeviceFixture::TearDown();
    }
    bool pump_until(const std::function<bool()>& done) { return platform::pump_messages_until(done, patience); }
    String log() { return test::read_log_file(host("Temp/test_core.txt")); }

    TestHandler m_handler;
    TestClient m_client;
    std::unique_ptr<Application> m_app;
};

TEST(FrameDt, ClampedToAMillisecondAndATenthOfASecond)
{
    struct Case {
        uint32_t last, now;
        double dt;
    };
    // frame_dt works on the unsigned tick distance in milliseconds, clamped to [0.001, 0.1] s.
    // 0x10 - 0xFFFFFFF0 wraps to 32 ms, which gives 0.032. 1000 - 2000 wraps to about 4.29e9 ms,
    // which clamps to 0.1.
    const Case cases[] = {
        { 1000, 1040, 0.04 },
        { 1000, 3000, 0.1 },               // a pause of two seconds
        { 1000, 1000, 0.001 },             // two frames in the same millisecond
        { 0xFFFFFFF0u, 0x00000010u, 0.032 }, // across the tick count's wrap
        { 2000, 1000, 0.1 },               // a tick from before (wrapped distance)
    };
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ(Application::frame_dt(c.last, c.now), c.dt) << c.last << " -> " << c.now;
}

TEST_F(ApplicationTest, ConstructionLogsItsStepsAndBuildsTheWindow)
{
    EXPECT_TRUE(platform::is_window(m_app->window()));
    EXPECT_EQ(platform::window_class_name(m_app->window()), u"SkinnerClass_Tellmark");
    EXPECT_EQ(platform::window_class_name(m_app->scheduler().window()), u"CActiveSkinnerClass_Tellmark");
    EXPECT_EQ(m_app->screen_size(), std::make_pair(480, 640));
    auto text = log();
    size_t at = 0;
    for (auto step : { u" GameBase 0\n", u" GameBase 1\n", u" GameBase 2\n", u" GameBase 3\n", u" GameBase 4\n", u" GameBase 5\n",
             u"Application::Application() this=" }) {
        // Each step is searched for from where the previous one was found, so the steps must
        // appear in this order.
        auto found = text.find(step, at);
        ASSERT_NE(found, String::npos) << text::to_utf8(step);
        at = found;
    }
    // The first paint shows the client's picture.
    ASSERT_TRUE(pump_until([&] { return m_client.draws > 0; }));
}

TEST_F(ApplicationTest, FrameStepAfterALongPauseAdvancesATenthOfASecond)
{
    m_app->frame_step();
    os::sleep(0.3);
    // The 0.3 s sleep is past the 0.1 s cap, so the second step is exactly 0.1.
    m_app->frame_step();
    ASSERT_EQ(m_client.steps.size(), 2u);
    EXPECT_DOUBLE_EQ(m_client.steps[1], 0.1);
    EXPECT_GE(m_client.steps[0], 0.001);
}

TEST_F(ApplicationTest, FramesComeFromTheWindowTimerWhileTheDirectDisplayIsClosed)
{
    // With the direct display closed, frames have to come from the window timer. The steps seen
    // while it is closed must still be within the clamp.
    m_app->close_direct_display();
    ASSERT_TRUE(pump_until([&] { return m_client.steps.size() >= 3; }));
    m_app->open_direct_display();
    for (double dt : m_client.steps) {
        EXPECT_GE(dt, 0.001);
        EXPECT_LE(dt, 0.1);
    }
}

TEST_F(ApplicationTest, CommandsOfOtherInstancesReachTheHandlerInOrder)
{
    for (const char16_t* text : { u"record", u"%CommandLineEmpty%", u"call" }) {
        String command(text);
        // The first field is 0, and the size is in bytes with no terminator: two bytes per
        // char16_t. "%CommandLineEmpty%" reaches the handler as an empty string.
        platform::CopyData data { 0, static_cast<uint32_t>(command.size() * 2), command.data() };
        EXPECT_EQ(platform::send_message(m_app->window(), platform::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data)), 1);
    }
    String other(u"record");
    platform::CopyData foreign { 7, static_cast<uint32_t>(other.size() * 2), other.data() };
    // Data whose first field is 7 is refused with 0 and never reaches the handler, so only three
    // commands arrive.
    EXPECT_EQ(platform::send_message(m_app->window(), platform::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&foreign)), 0);
    ASSERT_TRUE(pump_until([&] { return m_handler.commands.size() == 3; }));
    EXPECT_EQ(m_handler.commands, (std::vector<String> { u"record", u"", u"call" }));
}

TEST_F(ApplicationTest, LaterStartHandsItsCommandOverAndEnds)
{
    struct Case {
        std::vector<std::string> arguments;
        String expected;
    };
    const Case cases[] = {
        { { "record" }, u"record" },
        { {}, u"" },
        { { "call" }, u"call" },
    };
    for (auto& c : cases) {
        m_handler.commands.clear();
        // The tool runs on another thread because this thread has to pump messages for the later
        // start's WM_COPYDATA to be handled. The later start exits with 0 once it has handed over.
        auto later = std::async(std::launch::async, [&] { return test::run_tool("tellmark", c.arguments); });
        ASSERT_TRUE(pump_until([&] { return !m_handler.commands.empty(); }));
        EXPECT_EQ(m_handler.commands, std::vector<String> { c.expected });
        EXPECT_EQ(later.get().exit_code, 0);
    }
}

TEST_F(ApplicationTest, CloseIsRefusedWhileTheHandlerSaysNo)
{
    m_handler.allow_close = false;
    // The first close is refused, and the window must survive it.
    platform::post_message(m_app->window(), platform::WM_CLOSE);
    ASSERT_TRUE(pump_until([&] { return m_handler.close_questions == 1; }));
    EXPECT_TRUE(platform::is_window(m_app->window()));

    m_handler.allow_close = true;
    platform::post_message(m_app->window(), platform::WM_CLOSE);
    // The window goes and the quit message ends the loop.
    EXPECT_EQ(m_app->run(), 0);
    EXPECT_FALSE(platform::is_window(m_app->window()));
}

TEST_F(ApplicationTest, LoopRunsActiveTimersAndEndsOnPostQuit)
{
    struct Quitter : TimerListener {
        Application* app;
        int fired { 0 };
        void on_timer(ActiveTimer&) override
        {
            ++fired;
            // Quitting from a timer callback shows that run() dispatches active timers and ends on
            // post_quit.
            app->post_quit();
        }
    } quitter;
    quitter.app = m_app.get();
    ActiveTimer timer(&quitter);
    timer.start(0.02);
    EXPECT_EQ(m_app->run(), 0);
    EXPECT_EQ(quitter.fired, 1);
}

}
