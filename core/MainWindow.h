// The program's one full-screen window: turns its messages (keys, hot keys,
// typed characters, touch, activation, size changes, timers, painting,
// close requests, commands of later starts) into calls on the Application's
// handler and frame client; lays itself out around the shell's bars and the
// input panel; runs text entry; dials emergency numbers; captures demo frames.
//
// Screen layout (after creation, activation, resolution change and the start
// and end of text entry):
//
//   layout                 chosen when                 effect
//   full_screen            no text entry               covers the screen, no
//                                                      bars, input panel down
//   work_area_input_panel  a text-entry field is on    input-panel state stored
//                                                      as "SIPPreference" and
//                                                      applied
//   work_area_menu_bar     a screen asks for it        menu bar at the bottom
//                          (set_layout_wish)
// The shell's menu bar and task bar are 0 pixels high here, so every layout
// shows the whole back buffer.
#pragma once

#include "core/DemoCapture.h"
#include "core/EmergencyDialer.h"
#include "core/Text.h"
#include "display/BackBuffer.h"
#include "platform/WindowMessages.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

class Application;

namespace display {
class Display;
}
namespace platform {
class LocalSocketServer;
class SystemClipboard;
}

class MainWindow {
public:
    static constexpr uint32_t other_instance_message = platform::WM_USER + 34; // 1058
    static constexpr uintptr_t frame_timer_id = 2;
    static constexpr uint32_t frame_period_ms = 40;
    static constexpr uintptr_t soft_key_left = 0x70; // F1
    static constexpr uintptr_t soft_key_right = 0x71; // F2
    static constexpr int menu_bar_height = 0;
    static constexpr char16_t maker_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane";

    enum class Layout { full_screen, work_area_input_panel, work_area_menu_bar };

    // Creates the window and its display; capture_archive names the demo
    // capture's zip (used only when the marker picture exists).
    MainWindow(Application& application, StringView window_class, StringView title, StringView capture_archive);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Starts listening for later starts (after the window exists).
    void listen(const std::string& socket_path);
    void start_frames();
    void destroy();

    platform::WindowHandle handle() const { return m_window; }
    display::Display* display() { return m_display.get(); }
    std::pair<int, int> screen_size() const { return { m_screen_width, m_screen_height }; }
    int dpi() const;

    void show();
    void minimise();
    bool is_active() const { return !m_deactivated && !m_minimised; }
    bool deactivated() const { return m_deactivated; }
    bool call_placed() const { return m_call_placed; }
    void set_call_placed() { m_call_placed = true; }

    void open_direct_display();
    void close_direct_display();
    bool direct_display_open() const { return m_direct_display_open; }

    // Draws the frame client into the back buffer and shows it; with
    // store_frame the demo capture keeps it.
    void paint(bool store_frame = false);
    bool capturing() const { return m_capture->active(); }
    const DemoCapture& demo_capture() const { return *m_capture; }

    Layout layout() const { return m_layout; }
    void set_layout_wish(bool menu_bar) { m_menu_bar_wish = menu_bar; apply_screen_layout(); }
    void apply_screen_layout();
    uint32_t sip_preference() const { return m_sip_preference; }
    // Text entry over the skin's own edit fields: frames from the window
    // timer, the platform's text input on, the work-area layout.
    void begin_text_entry();
    void end_text_entry();
    bool in_text_entry() const { return m_text_entry; }

    static bool is_soft_key(uintptr_t virtual_key) { return virtual_key == soft_key_left || virtual_key == soft_key_right; }
    EmergencyDialer& dialer() { return m_dialer; }

    intptr_t window_procedure(platform::WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);

private:
    class TextEntry;

    bool on_copy_data(const platform::CopyData& data);
    void deliver_command();
    void on_activate(bool active);
    void on_resolution_changed();
    void on_key(uint32_t message, uintptr_t virtual_key, intptr_t lparam);
    void on_hotkey(uintptr_t id, intptr_t lparam);
    void dispatch_key(uint32_t virtual_key, bool pressed, bool first_press, bool offer);
    void on_close();
    void read_screen_size();
    bool hand_over_command(const String& text);
    void store_sip_state();

    Application& m_application;
    platform::WindowHandle m_window { 0 };
    std::unique_ptr<display::Display> m_display;
    display::BackBuffer m_back_buffer;
    std::unique_ptr<platform::LocalSocketServer> m_server;
    std::unique_ptr<DemoCapture> m_capture;
    std::unique_ptr<platform::SystemClipboard> m_clipboard;
    std::unique_ptr<TextEntry> m_text_entry_host;
    EmergencyDialer m_dialer;
    std::deque<String> m_commands;
    Layout m_layout { Layout::full_screen };
    uint32_t m_sip_preference { 0 };
    int m_screen_width { 0 };
    int m_screen_height { 0 };
    bool m_deactivated { false };
    bool m_minimised { false };
    bool m_call_placed { false };
    bool m_direct_display_open { false };
    bool m_destroying { false };
    bool m_text_entry { false };
    bool m_menu_bar_wish { false };
};
