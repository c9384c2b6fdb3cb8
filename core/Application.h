// The one application object: owns the scheduler, the main window and the
// screens' form stack; runs the message loop and the frame steps.
//
//   starting --construction--> running --quit message--> run() returns
// The quit message comes from WM_DESTROY (the window was closed), from a
// signal (SIGINT, SIGTERM), from post_quit() or from a failed start.
#pragma once

#include "core/CActiveScheduler.h"
#include "core/MainWindow.h"
#include "core/Singleton.h"
#include "core/Text.h"

#include <cstdint>
#include <memory>
#include <utility>

class ApplicationHandler;
class FrameClient;
class SingleInstance;

namespace skin {
class FormStack;
class FormStackClient;
}

class Application : public os::Singleton<Application> {
public:
    static constexpr char16_t application_name[] = u"Tellmark";
    static constexpr char16_t class_prefix[] = u"SkinnerClass_";
    static constexpr uint32_t other_instance_message = MainWindow::other_instance_message;
    static constexpr uintptr_t frame_timer_id = MainWindow::frame_timer_id;
    static constexpr uint32_t frame_period_ms = MainWindow::frame_period_ms;
    // Range of a frame step's time advance, in seconds.
    static constexpr double shortest_frame = 0.001;
    static constexpr double longest_frame = 0.1;

    // Builds the window; releases the single-instance lock (when given) once
    // the window listens for later starts.
    explicit Application(SingleInstance* single_instance = nullptr);
    ~Application();

    // The message loop; returns the quit message's exit code.
    int run();

    MainWindow& main_window() { return *m_main_window; }
    platform::WindowHandle window() const { return m_main_window->handle(); }
    CActiveScheduler& scheduler() { return *m_scheduler; }
    display::Display* display() { return m_main_window->display(); }
    static String main_window_class() { return String(class_prefix) + application_name; }
    std::pair<int, int> screen_size() const { return m_main_window->screen_size(); }
    int dpi() const { return m_main_window->dpi(); }

    void show() { m_main_window->show(); }
    void minimise() { m_main_window->minimise(); }
    void post_quit();
    // The window is in front: not deactivated, and not minimised by the
    // program since it was last shown or activated.
    bool is_active() const { return m_main_window->is_active(); }
    // A phone call was placed from the program and no key was pressed since.
    bool call_placed() const { return m_main_window->call_placed(); }
    void set_call_placed() { m_main_window->set_call_placed(); }

    // The start-up controller (or a test) takes these slots; nullptr frees them.
    void set_handler(ApplicationHandler* handler) { m_handler = handler; }
    ApplicationHandler* handler() const { return m_handler; }
    void set_frame_client(FrameClient* client) { m_frame_client = client; }
    FrameClient* frame_client() const { return m_frame_client; }
    // The screens' form stack, as large as the window; the frame client
    // until another one is set.
    skin::FormStack& form_stack() { return *m_form_stack; }
    // The window changed size: the form stack follows.
    void screen_resized();

    // Frame steps come from the loop while the direct display is open and
    // from window timer 2 while it is closed (text entry).
    void open_direct_display() { m_main_window->open_direct_display(); }
    void close_direct_display() { m_main_window->close_direct_display(); }
    bool direct_display_open() const { return m_main_window->direct_display_open(); }

    // One frame step: advances the screens by the clamped time since the last
    // step (0.04 s in demo capture) and draws what changed. True when the
    // screens are still moving (always while capturing).
    bool frame_step();
    // Seconds between two frame ticks, clamped to [0.001, 0.1]; the tick count
    // wraps.
    static double frame_dt(uint32_t last_tick, uint32_t now_tick);
    // "/Temp/" + the program file's name + ".zip".
    static String capture_archive();

private:
    std::unique_ptr<CActiveScheduler> m_scheduler;
    std::unique_ptr<MainWindow> m_main_window;
    std::unique_ptr<skin::FormStack> m_form_stack;
    std::unique_ptr<skin::FormStackClient> m_stack_client;
    ApplicationHandler* m_handler { nullptr };
    FrameClient* m_frame_client { nullptr };
    uint32_t m_last_frame_tick { 0 };
};
