/*
 * Builds the scheduler first, then the main window and the form stack, and tears them down in
 * reverse order with the scheduler last. run() handles pending messages first; while the direct
 * display is open and the window active, it takes a frame step between messages. frame_step
 * advances the frame client by the clamped time since the last step, then paints at once or
 * invalidates the window.
 */
#include "core/Application.h"

#include "core/Clock.h"
#include "core/Fatal.h"
#include "core/FrameClient.h"
#include "core/Log.h"
#include "core/Path.h"
#include "core/SingleInstance.h"
#include "platform/MessageQueue.h"
#include "platform/WindowApi.h"
#include "skin/FormStack.h"
#include "skin/FormStackClient.h"

#include <algorithm>
#include <chrono>

using namespace platform;

namespace {

// The longest wait for a message between frame steps while the screens move.
constexpr uint32_t direct_display_pause_ms = 10;

// Writes a tick-stamped start-up step (0 to 5) to the log.
void log_step(int step)
{
    os::get_log() << os::tick_count() << " GameBase " << step << "\n";
}

}

String Application::capture_archive()
{
    return u"/Temp/" + os::expand_path(u"%app_name%") + u".zip";
}

Application::Application(SingleInstance* single_instance)
{
    m_scheduler = std::make_unique<CActiveScheduler>(main_window_class());
    log_step(0);
    log_step(1);

    // A window of this class already open means another instance is running, so start-up stops
    // fatally.
    if (find_window(main_window_class()) != 0)
        os::fatal_error(u"instance != 0", u"Application::Application");
    m_main_window = std::make_unique<MainWindow>(*this, main_window_class(), application_name, capture_archive());
    log_step(2);
    auto [width, height] = m_main_window->screen_size();
    m_form_stack = std::make_unique<skin::FormStack>();
    m_form_stack->set_screen_size({ width, height });
    m_stack_client = std::make_unique<skin::FormStackClient>(*m_form_stack);
    m_frame_client = m_stack_client.get();
    m_main_window->listen(SingleInstance::socket_path(main_window_class()));
    log_step(3);

    if (single_instance)
        single_instance->release();
    log_step(4);

    m_main_window->start_frames();
    // Later frame steps measure their time from this tick.
    m_last_frame_tick = os::tick_count();
    log_step(5);

    os::get_log() << "Application::Application() this=" << reinterpret_cast<uintptr_t>(this) << "\n";
}

Application::~Application()
{
    os::get_log() << "Application::~Application()\n";
    m_main_window->destroy();
    m_frame_client = nullptr;
    m_handler = nullptr;
    m_main_window.reset();
    m_stack_client.reset();
    m_form_stack.reset();
    m_scheduler.reset();
}

int Application::run()
{
    Message message;
    for (;;) {
        // When the window is deactivated, a call was placed or the direct display is closed, the
        // loop only blocks in get_message. A false return ends the loop.
        if (m_main_window->deactivated() || m_main_window->call_placed() || !m_main_window->direct_display_open()) {
            if (!get_message(message))
                break;
            dispatch_message(message);
            continue;
        }
        // Pending messages are dispatched before any frame, so a frame never delays waiting input.
        if (peek_message(message)) {
            if (message.message == WM_QUIT)
                break;
            dispatch_message(message);
            continue;
        }
        // Nothing waiting: a frame. While the screens move the loop comes
        // back within 10 ms; when they are still it waits for the next message.
        bool moving = frame_step();
        auto queue = MessageQueue::current();
        // A timeout makes got false, and the loop goes back for another frame step.
        bool got = moving ? queue->get_within(message, 0, 0, 0, std::chrono::milliseconds(direct_display_pause_ms))
                          : (queue->get(message, 0, 0, 0), true);
        if (!got)
            continue;
        if (message.message == WM_QUIT)
            break;
        dispatch_message(message);
    }
    // The exit code is the quit message's wparam; post_quit posts 0.
    return static_cast<int>(message.wparam);
}

double Application::frame_dt(uint32_t last_tick, uint32_t now_tick)
{
    // The unsigned difference survives wraparound: a last tick of 0xFFFFFFF0 and a now tick of
    // 0x10 give 32 ms, or 0.032 s. A gap of 0 ms clamps to 0.001 s and 500 ms clamps to 0.1 s.
    double seconds = static_cast<uint32_t>(now_tick - last_tick) * 0.001;
    return std::clamp(seconds, shortest_frame, longest_frame);
}

bool Application::frame_step()
{
    uint32_t now = os::tick_count();
    bool capturing = m_main_window->capturing();
    double dt = capturing ? DemoCapture::frame_seconds : frame_dt(m_last_frame_tick, now);
    m_last_frame_tick = now;
    if (capturing) {
        // Every step is a stored frame, moving or not.
        if (m_frame_client)
            m_frame_client->advance(dt);
        m_main_window->paint(true);
        return true;
    }
    // With no frame client, or nothing moving, nothing is drawn and the loop will block for the
    // next message.
    if (!m_frame_client || !m_frame_client->advance(dt))
        return false;
    // With the direct display closed, the drawing comes later from the window's paint message.
    if (m_main_window->direct_display_open())
        m_main_window->paint();
    else
        invalidate_window(m_main_window->handle());
    return true;
}

void Application::screen_resized()
{
    auto [width, height] = m_main_window->screen_size();
    m_form_stack->set_screen_size({ width, height });
}

void Application::post_quit()
{
    post_quit_message(0);
}
