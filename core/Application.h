// The one application object: owns the scheduler, the main window with its
// display and back buffer, and the hand-over socket of later starts; runs the
// message loop and the frame steps of the screens.
//
//   starting --construction--> running --quit message--> run() returns
// The quit message comes from WM_DESTROY (the window was closed), from a
// signal (SIGINT, SIGTERM) or from post_quit().
#pragma once

#include "core/CActiveScheduler.h"
#include "core/DemoCapture.h"
#include "core/EmergencyDialer.h"
#include "core/Singleton.h"
#include "core/Text.h"
#include "display/BackBuffer.h"
#include "platform/WindowMessages.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

class ApplicationHandler;
class FrameClient;
class SingleInstance;

namespace display {
class Display;
}
namespace skin {
class FormStack;
class FormStackClient;
}
namespace platform {
class LocalSocketServer;
}

class Application : public os::Singleton<Application> {
public:
    static constexpr char16_t application_name[] = u"Tellmark";
    static constexpr char16_t class_prefix[] = u"SkinnerClass_";
    static constexpr uint32_t other_instance_message = platform::WM_USER + 34; // 1058
    static constexpr uintptr_t frame_timer_id = 2;
    static constexpr uint32_t frame_period_ms = 40;
    // Range of a frame step's time advance, in seconds.
    static constexpr double shortest_frame = 0.001;
    static constexpr double longest_frame = 0.1;

    // Builds the window; releases the single-instance lock (when given) once
    // the window listens for later starts.
    explicit Application(SingleInstance* single_instance = nullptr);
    ~Application();

    // The message loop; returns the quit message's exit code.
    int run();

    platform::WindowHandle window() const { return m_window; }
    CActiveScheduler& scheduler() { return *m_scheduler; }
    display::Display* display() { return m_display.get(); }
    static String main_window_class() { return String(class_prefix) + application_name; }
    std::pair<int, int> screen_size() const { return { m_screen_width, m_screen_height }; }

    void show();
    void minimise();
    void post_quit();
    // The window is in front: not deactivated, and not minimised by the
    // program since it was last shown or activated.
    bool is_active() const { return !m_deactivated && !m_minimised; }
    // A phone call was placed from the program and no key was pressed since.
    bool call_placed() const { return m_call_placed; }
    void set_call_placed() { m_call_placed = true; }

    // The start-up controller (or a test) takes these slots; nullptr frees them.
    void set_handler(ApplicationHandler* handler) { m_handler = handler; }
    ApplicationHandler* handler() const { return m_handler; }
    void set_frame_client(FrameClient* client) { m_frame_client = client; }
    // The screens' form stack, as large as the window; the frame client
    // until another one is set.
    skin::FormStack& form_stack() { return *m_form_stack; }
    int dpi() const;

    // Frame steps come from the loop while the direct display is open and
    // from window timer 2 while it is closed (text entry with native controls).
    void open_direct_display();
    void close_direct_display();
    bool direct_display_open() const { return m_direct_display_open; }

    // One frame step: advances the screens by the clamped time since the last
    // step and draws what changed. True when the screens are still moving.
    bool frame_step();
    // The soft keys (F1, F2) that the menu bar takes: they arrive as WM_HOTKEY.
    static bool is_soft_key(uintptr_t virtual_key) { return virtual_key == 0x70 || virtual_key == 0x71; }
    EmergencyDialer& dialer() { return m_dialer; }
    // "/Temp/" + the program file's name + ".zip".
    static String capture_archive();
    const DemoCapture& demo_capture() const { return *m_capture; }
    // Seconds between two frame ticks, clamped to [0.001, 0.1]; the tick count
    // wraps.
    static double frame_dt(uint32_t last_tick, uint32_t now_tick);

private:
    intptr_t window_procedure(platform::WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);
    bool on_copy_data(const platform::CopyData& data);
    void deliver_command();
    void on_activate(bool active);
    void on_resolution_changed();
    void on_key(uint32_t message, uintptr_t virtual_key, intptr_t lparam);
    void on_hotkey(uintptr_t id, intptr_t lparam);
    void dispatch_key(uint32_t virtual_key, bool pressed, bool first_press, bool offer);
    void on_close();
    void paint();
    void read_screen_size();
    bool hand_over_command(const String& text);

    std::unique_ptr<CActiveScheduler> m_scheduler;
    platform::WindowHandle m_window { 0 };
    std::unique_ptr<display::Display> m_display;
    display::BackBuffer m_back_buffer;
    std::unique_ptr<platform::LocalSocketServer> m_server;
    std::unique_ptr<skin::FormStack> m_form_stack;
    std::unique_ptr<skin::FormStackClient> m_stack_client;
    ApplicationHandler* m_handler { nullptr };
    FrameClient* m_frame_client { nullptr };
    std::deque<String> m_commands;
    uint32_t m_sip_preference { 0 };
    int m_screen_width { 0 };
    int m_screen_height { 0 };
    bool m_deactivated { false };
    bool m_minimised { false };
    bool m_call_placed { false };
    bool m_direct_display_open { false };
    bool m_destroying { false };
    uint32_t m_last_frame_tick { 0 };
    EmergencyDialer m_dialer;
    std::unique_ptr<DemoCapture> m_capture;
    bool m_store_frame { false };
};
