#include "core/Application.h"

#include "core/ApplicationHandler.h"
#include "core/Clock.h"
#include "core/Fatal.h"
#include "core/FrameClient.h"
#include "core/Log.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "core/SingleInstance.h"
#include "display/Display.h"
#include "platform/LocalSocketServer.h"
#include "platform/MessageQueue.h"
#include "platform/WindowApi.h"
#include "skin/FormStack.h"
#include "skin/FormStackClient.h"
#include "skin/KeyCode.h"
#include "notes/CallMonitorImpl.h"

#include <algorithm>
#include <chrono>

using namespace platform;

namespace {

constexpr char16_t maker_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane";
constexpr uint32_t direct_display_pause_ms = 10;

void log_step(int step)
{
    os::get_log() << os::tick_count() << " GameBase " << step << "\n";
}

}

Application::Application(SingleInstance* single_instance)
    : m_dialer([](StringView number) { return notes::CallMonitorImpl::make_call(number); })
{
    m_scheduler = std::make_unique<CActiveScheduler>(main_window_class());
    log_step(0);

    os::reg_read_dword(maker_key, u"SIPPreference", m_sip_preference);
    log_step(1);

    m_capture = std::make_unique<DemoCapture>(capture_archive());
    log_step(2);

    if (find_window(main_window_class()) != 0)
        os::fatal_error(u"instance != 0", u"Application::Application");
    m_window = create_window(main_window_class(), application_name,
        [this](WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            return window_procedure(window, message, wparam, lparam);
        });
    m_display = display::Display::create_for_screen(m_window, application_name);
    m_direct_display_open = m_display != nullptr;
    read_screen_size();
    m_form_stack = std::make_unique<skin::FormStack>();
    m_form_stack->set_screen_size({ m_screen_width, m_screen_height });
    m_stack_client = std::make_unique<skin::FormStackClient>(*m_form_stack);
    m_frame_client = m_stack_client.get();
    m_server = std::make_unique<LocalSocketServer>(SingleInstance::socket_path(main_window_class()), m_window,
        [this](const std::u16string& text) { return hand_over_command(text); });
    if (!m_server->is_listening())
        os::get_log() << "Application::Application() cannot listen on " << SingleInstance::socket_path(main_window_class()) << "\n";
    log_step(3);

    if (single_instance)
        single_instance->release();
    log_step(4);

    set_timer(m_window, frame_timer_id, frame_period_ms);
    // With the direct display open, frames come from the loop itself.
    if (m_direct_display_open)
        kill_timer(m_window, frame_timer_id);
    m_last_frame_tick = os::tick_count();
    log_step(5);

    os::get_log() << "Application::Application() this=" << reinterpret_cast<uintptr_t>(this) << "\n";
    m_dialer.read_numbers();
    invalidate_window(m_window);
}

Application::~Application()
{
    os::get_log() << "Application::~Application()\n";
    m_destroying = true;
    // The window goes first: a hand-over waiting for it is released, so the
    // socket's thread can be stopped.
    destroy_window(m_window);
    m_server.reset();
    m_frame_client = nullptr;
    m_stack_client.reset();
    m_form_stack.reset();
    m_capture.reset();
    m_display.reset();
    m_scheduler.reset();
}

int Application::run()
{
    Message message;
    for (;;) {
        if (m_deactivated || m_call_placed || !m_direct_display_open) {
            if (!get_message(message))
                break;
            dispatch_message(message);
            continue;
        }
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
        bool got = moving ? queue->get_within(message, 0, 0, 0, std::chrono::milliseconds(direct_display_pause_ms))
                          : (queue->get(message, 0, 0, 0), true);
        if (!got)
            continue;
        if (message.message == WM_QUIT)
            break;
        dispatch_message(message);
    }
    return static_cast<int>(message.wparam);
}

double Application::frame_dt(uint32_t last_tick, uint32_t now_tick)
{
    double seconds = static_cast<uint32_t>(now_tick - last_tick) * 0.001;
    return std::clamp(seconds, shortest_frame, longest_frame);
}

bool Application::frame_step()
{
    uint32_t now = os::tick_count();
    double dt = m_capture->active() ? DemoCapture::frame_seconds : frame_dt(m_last_frame_tick, now);
    m_last_frame_tick = now;
    if (m_capture->active()) {
        // Every step is a stored frame, moving or not.
        if (m_frame_client)
            m_frame_client->advance(dt);
        m_store_frame = true;
        paint();
        m_store_frame = false;
        return true;
    }
    if (!m_frame_client || !m_frame_client->advance(dt))
        return false;
    if (m_direct_display_open)
        paint();
    else
        invalidate_window(m_window);
    return true;
}

void Application::open_direct_display()
{
    if (!m_display)
        return;
    m_direct_display_open = true;
    kill_timer(m_window, frame_timer_id);
}

void Application::close_direct_display()
{
    m_direct_display_open = false;
    set_timer(m_window, frame_timer_id, frame_period_ms);
}

void Application::show()
{
    m_minimised = false;
    if (m_display) {
        m_display->show();
        m_display->bring_to_front();
    }
}

void Application::minimise()
{
    m_minimised = true;
    if (m_display)
        m_display->minimise();
}

void Application::post_quit()
{
    post_quit_message(0);
}

intptr_t Application::window_procedure(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Closing the window ends the loop; the destructor's own destroy has
        // no loop left to end.
        if (!m_destroying)
            post_quit_message(0);
        return 0;
    case WM_ACTIVATE:
        on_activate(wparam != WA_INACTIVE);
        return 0;
    case WM_SETTINGCHANGE:
        if (wparam == SETTINGCHANGE_RESET || wparam == 47 || wparam == 224)
            on_resolution_changed();
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // The menu bar owns the soft keys: they come as hot keys, with the
        // virtual key in the high half and bit 12 set on release.
        if (is_soft_key(wparam)) {
            if (message == WM_KEYDOWN && (lparam & (intptr_t(1) << 30)))
                return 0;
            on_hotkey(wparam, static_cast<intptr_t>((wparam << 16) | (message == WM_KEYUP ? 0x1000 : 0)));
            return 0;
        }
        on_key(message, wparam, lparam);
        return 0;
    case WM_HOTKEY:
        on_hotkey(wparam, lparam);
        return 0;
    case WM_CHAR:
        os::get_log() << "WM_CHAR=" << String(1, static_cast<char16_t>(wparam)) << " lParam=" << static_cast<int64_t>(lparam)
                      << " ticks=" << os::tick_count() << "\n";
        if (wparam >= 32 && m_frame_client)
            m_frame_client->on_text(static_cast<char16_t>(wparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_capture->active())
            m_capture->touch(lparam_x(lparam), lparam_y(lparam),
                message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (wparam & 1)));
        if (m_frame_client)
            m_frame_client->on_pointer(message, lparam_x(lparam), lparam_y(lparam));
        return 0;
    case WM_TIMER:
        if (wparam == frame_timer_id && !m_deactivated && !m_call_placed)
            frame_step();
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_HELP:
        if (m_handler)
            m_handler->on_help();
        return 0;
    case WM_CLOSE:
        on_close();
        return 0;
    case WM_COPYDATA:
        return lparam && on_copy_data(*reinterpret_cast<const CopyData*>(lparam)) ? 1 : 0;
    case other_instance_message:
        deliver_command();
        return 0;
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

bool Application::hand_over_command(const String& text)
{
    // Runs on the socket's thread: the text reaches the window as a
    // synchronous WM_COPYDATA on the user-interface thread.
    CopyData data { 0, static_cast<uint32_t>(text.size() * sizeof(char16_t)), text.data() };
    return send_message(m_window, WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data)) == 1;
}

bool Application::on_copy_data(const CopyData& data)
{
    if (data.kind != 0)
        return false;
    String command(static_cast<const char16_t*>(data.data), data.size / sizeof(char16_t));
    if (command == SingleInstance::empty_command)
        command.clear();
    m_commands.push_back(std::move(command));
    post_message(m_window, other_instance_message);
    return true;
}

void Application::deliver_command()
{
    if (m_commands.empty())
        return;
    String command = std::move(m_commands.front());
    m_commands.pop_front();
    if (m_handler)
        m_handler->on_other_instance_started(command);
}

void Application::on_activate(bool active)
{
    if (active) {
        m_deactivated = false;
        m_minimised = false;
        m_call_placed = false;
        if (m_handler)
            m_handler->on_activated();
    } else {
        m_deactivated = true;
        if (m_handler)
            m_handler->on_deactivated();
    }
}

String Application::capture_archive()
{
    return u"/Temp/" + os::expand_path(u"%app_name%") + u".zip";
}

int Application::dpi() const
{
    return m_display ? m_display->dpi() : 96;
}

void Application::read_screen_size()
{
    if (!m_display)
        return;
    auto [width, height] = m_display->size();
    m_screen_width = width;
    m_screen_height = height;
}

void Application::on_resolution_changed()
{
    if (!m_display)
        return;
    auto size = m_display->size();
    if (size != screen_size()) {
        m_screen_width = size.first;
        m_screen_height = size.second;
        os::get_log() << "Application::ResolutionChanged 2\n";
        m_form_stack->set_screen_size({ m_screen_width, m_screen_height });
        if (m_handler)
            m_handler->on_resolution_changed();
    }
    invalidate_window(m_window);
}

void Application::on_key(uint32_t message, uintptr_t virtual_key, intptr_t lparam)
{
    m_call_placed = false;
    auto key = static_cast<uint32_t>(virtual_key);
    os::get_log() << (message == WM_KEYDOWN ? "WM_KEYDOWN = " : "WM_KEYUP = ") << static_cast<int64_t>(key) << "("
                  << skin::key_name(skin::key_code_of_virtual(key)) << ")"
                  << " lParam=" << static_cast<int64_t>(lparam) << " ticks=" << os::tick_count() << "\n";
    bool pressed = message == WM_KEYDOWN;
    bool first_press = pressed && !(lparam & (intptr_t(1) << 30));
    dispatch_key(key, pressed, first_press, true);
}

void Application::on_hotkey(uintptr_t id, intptr_t lparam)
{
    m_call_placed = false;
    auto key = static_cast<uint32_t>((static_cast<uintptr_t>(lparam) >> 16) & 0xFFFF);
    os::get_log() << "WM_HOTKEY = " << static_cast<int64_t>(id) << "(" << skin::key_name(skin::key_code_of_virtual(key)) << ")"
                  << " lParam=" << static_cast<int64_t>(lparam) << " ticks=" << os::tick_count() << "\n";
    bool pressed = !(lparam & 0x1000);
    dispatch_key(key, pressed, pressed, false);
}

void Application::dispatch_key(uint32_t key, bool pressed, bool first_press, bool offer)
{
    if (offer && m_handler && m_handler->offer_key(key, pressed, first_press))
        return;
    // Only first presses dial: releases and auto-repeats would double digits.
    if (first_press && m_dialer.key_pressed(skin::key_code_of_virtual(key)))
        m_call_placed = true;
    if (m_frame_client)
        m_frame_client->on_key(key, pressed, first_press);
}

void Application::on_close()
{
    if (m_handler && !m_handler->may_close())
        return;
    destroy_window(m_window);
}

void Application::paint()
{
    if (!m_display || m_screen_width <= 0 || m_screen_height <= 0)
        return;
    if (m_back_buffer.width() != m_screen_width || m_back_buffer.height() != m_screen_height)
        m_back_buffer = display::BackBuffer(m_screen_width, m_screen_height);
    if (m_frame_client)
        m_frame_client->draw(m_back_buffer);
    if (m_store_frame)
        m_capture->capture(m_back_buffer);
    m_display->present(m_back_buffer);
}
