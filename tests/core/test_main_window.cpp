// The main window's messages on a headless display: the soft keys arrive as
// hot keys (presses and releases, no repeats), the Talk key dials an
// emergency number typed on the phone keys, key log lines name the key, a
// size change that is none only re-applies the layout, and text entry
// switches the layout and stores the input panel's state.
#include "core/Application.h"
#include "core/FrameClient.h"
#include "core/Registry.h"
#include "platform/WindowApi.h"
#include "tests/core/LogFile.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

struct KeyClient : FrameClient {
    struct Key {
        uint32_t virtual_key;
        bool pressed;
        bool first;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;
    bool advance(double) override { return false; }
    void draw(display::BackBuffer&) override { }
    void on_key(uint32_t virtual_key, bool pressed, bool first_press) override { keys.push_back({ virtual_key, pressed, first_press }); }
};

class MainWindowTest : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        test::enable_log();
        m_app = std::make_unique<Application>();
        m_app->set_frame_client(&m_client);
    }
    void TearDown() override
    {
        m_app.reset();
        test::disable_log();
        unsetenv("SDL_VIDEODRIVER");
        DeviceFixture::TearDown();
    }
    void send(uint32_t message, uintptr_t wparam, intptr_t lparam = 1)
    {
        platform::send_message(m_app->window(), message, wparam, lparam);
    }
    void press(uint32_t key)
    {
        send(platform::WM_KEYDOWN, key);
        send(platform::WM_KEYUP, key, intptr_t(0xC0000001));
    }
    String log() { return test::read_log_file(host("Temp/test_core.txt")); }

    KeyClient m_client;
    std::unique_ptr<Application> m_app;
};

constexpr uint32_t vk_f1 = 0x70, vk_f3 = 0x72;
constexpr intptr_t repeat_bit = intptr_t(1) << 30;

TEST_F(MainWindowTest, SoftKeysArriveAsHotKeysWithoutRepeats)
{
    send(platform::WM_KEYDOWN, vk_f1);
    send(platform::WM_KEYDOWN, vk_f1, 1 | repeat_bit);
    send(platform::WM_KEYUP, vk_f1, intptr_t(0xC0000001));
    send(platform::WM_KEYDOWN, 'A');
    send(platform::WM_KEYDOWN, 'A', 1 | repeat_bit);
    EXPECT_EQ(m_client.keys,
        (std::vector<KeyClient::Key> { { vk_f1, true, true }, { vk_f1, false, false }, { 'A', true, true }, { 'A', true, false } }));
    String text = log();
    EXPECT_NE(text.find(u"WM_HOTKEY = 112(SOFT_LEFT) lParam=7340032 ticks="), String::npos);
    EXPECT_NE(text.find(u"WM_HOTKEY = 112(SOFT_LEFT) lParam=7344128 ticks="), String::npos);
    EXPECT_NE(text.find(u"WM_KEYDOWN = 65(A) lParam=1 ticks="), String::npos);
}

TEST_F(MainWindowTest, TalkDialsATypedEmergencyNumberOnce)
{
    struct Case {
        const char* typed;
        bool placed;
    } cases[] = { { "112", true }, { "5", false }, { "1A12", false }, { "0911", true } };
    for (const auto& c : cases) {
        for (const char* p = c.typed; *p; ++p)
            press(static_cast<uint32_t>(*p));
        // A repeated Talk key does not dial.
        send(platform::WM_KEYDOWN, vk_f3, 1 | repeat_bit);
        EXPECT_FALSE(m_app->call_placed()) << c.typed;
        send(platform::WM_KEYDOWN, vk_f3);
        EXPECT_EQ(m_app->call_placed(), c.placed) << c.typed;
        // Any key message clears the flag; another key clears the digits.
        send(platform::WM_KEYUP, vk_f3, intptr_t(0xC0000001));
        EXPECT_FALSE(m_app->call_placed());
        press('B');
    }
    String text = log();
    EXPECT_NE(text.find(u"try call 112\nemergency call 112\n"), String::npos);
    EXPECT_NE(text.find(u"try call 5\n"), String::npos);
    EXPECT_NE(text.find(u"emergency call 911\n"), String::npos);
}

TEST_F(MainWindowTest, TextEntrySwitchesTheLayoutAndKeepsTheInputPanelState)
{
    auto& window = m_app->main_window();
    EXPECT_EQ(window.layout(), MainWindow::Layout::full_screen);
    ASSERT_TRUE(m_app->direct_display_open());
    window.begin_text_entry();
    EXPECT_EQ(window.layout(), MainWindow::Layout::work_area_input_panel);
    EXPECT_FALSE(m_app->direct_display_open());
    uint32_t stored = 7;
    ASSERT_TRUE(os::reg_read_dword(MainWindow::maker_key, u"SIPPreference", stored));
    EXPECT_EQ(stored, 1u);
    window.end_text_entry();
    EXPECT_EQ(window.layout(), MainWindow::Layout::full_screen);
    EXPECT_TRUE(m_app->direct_display_open());

    // A setting change that keeps the size only lays the window out again.
    auto size = m_app->screen_size();
    send(platform::WM_SETTINGCHANGE, 224, 0);
    EXPECT_EQ(m_app->screen_size(), size);
    EXPECT_EQ(log().find(u"Application::ResolutionChanged 2"), String::npos);
}

}
