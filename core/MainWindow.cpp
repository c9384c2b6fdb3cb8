/*
 * Connects the platform window to the Application: the window procedure routes each message to a
 * method that calls the Application's handler and frame client. Frames come from a window timer
 * that runs only while the direct display is closed. Timer frames are skipped while the window is
 * deactivated or a call was just placed. Commands of later starts arrive on the socket thread,
 * cross to the window thread as a synchronous copy-data message, are queued, and are delivered
 * from a posted message. Text entry closes the direct display and switches the layout and the
 * input panel.
 */
#include "core/MainWindow.h"

#include "core/Application.h"
#include "core/ApplicationHandler.h"
#include "core/Clock.h"
#include "core/FrameClient.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/SingleInstance.h"
#include "display/Display.h"
#include "notes/CallMonitorImpl.h"
#include "platform/Clipboard.h"
#include "platform/LocalSocketServer.h"
#include "platform/TextInput.h"
#include "platform/WindowApi.h"
#include "skin/KeyCode.h"
#include "skin/TextEntryHost.h"

using namespace platform;

// The process's text-entry host: while an edit field takes the typed text
// the window is in text-entry mode.
class MainWindow::TextEntry : public skin::TextEntryHost {
public:
    TextEntry(MainWindow& window, platform::Clipboard& clipboard)
        : TextEntryHost(clipboard)
        , m_window(window)
    {
    }

protected:
    // The start and end of an edit field's entry switch the whole window in and out of text-entry
    // mode.
    void on_started(skin::EditWidget&) override { m_window.begin_text_entry(); }
    void on_ended(skin::EditWidget&) override { m_window.end_text_entry(); }

private:
    MainWindow& m_window;
};

// Order matters here. The procedure lambda captures this, the display is made for the finished
// window, and the screen size is read from that display. The text-entry host needs the clipboard
// made just before it. The direct display counts as open whenever a display could be created.
MainWindow::MainWindow(Application& application, StringView window_class, StringView title, StringView capture_archive)
    : m_application(application)
    , m_dialer([](StringView number) { return notes::CallMonitorImpl::make_call(number); })
{
    os::reg_read_dword(maker_key, u"SIPPreference", m_sip_preference);
    m_capture = std::make_unique<DemoCapture>(capture_archive);
    m_window = create_window(String(window_class), String(title),
        [this](WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            return window_procedure(window, message, wparam, lparam);
        });
    m_display = display::Display::create_for_screen(m_window, title);
    m_direct_display_open = m_display != nullptr;
    read_screen_size();
    m_clipboard = std::make_unique<SystemClipboard>();
    m_text_entry_host = std::make_unique<TextEntry>(*this, *m_clipboard);
    // Typed text is wanted only while a text-entry field is on.
    set_text_input(false);
    apply_screen_layout();
}

MainWindow::~MainWindow()
{
    destroy();
    m_server.reset();
    m_text_entry_host.reset();
    m_capture.reset();
    m_display.reset();
}

void MainWindow::destroy()
{
    // A second call, e.g. from the destructor after destroy was already called, does nothing.
    if (m_destroying)
        return;
    m_destroying = true;
    // The window goes first: a hand-over waiting for it is released, so the
    // socket's thread can be stopped.
    destroy_window(m_window);
}

void MainWindow::listen(const std::string& socket_path)
{
    m_server = std::make_unique<LocalSocketServer>(socket_path, m_window,
        [this](const std::u16string& text) { return hand_over_command(text); });
    if (!m_server->is_listening())
        os::get_log() << "Application::Application() cannot listen on " << socket_path << "\n";
}

void MainWindow::start_frames()
{
    set_timer(m_window, frame_timer_id, frame_period_ms);
    // With the direct display open, frames come from the loop itself.
    if (m_direct_display_open)
        kill_timer(m_window, frame_timer_id);
    m_dialer.read_numbers();
    invalidate_window(m_window);
}

int MainWindow::dpi() const
{
    return m_display ? m_display->dpi() : 96;
}

void MainWindow::open_direct_display()
{
    // Without a display the timer stays the frame source.
    if (!m_display)
        return;
    m_direct_display_open = true;
    kill_timer(m_window, frame_timer_id);
}

void MainWindow::close_direct_display()
{
    m_direct_display_open = false;
    set_timer(m_window, frame_timer_id, frame_period_ms);
}

void MainWindow::show()
{
    m_minimised = false;
    if (m_display) {
        m_display->show();
        m_display->bring_to_front();
    }
}

void MainWindow::minimise()
{
    m_minimised = true;
    if (m_display)
        m_display->minimise();
}

// The preference mirrors whether text input is on right now. It is written to the registry each
// time, so the constructor finds it at the next start.
void MainWindow::store_sip_state()
{
    m_sip_preference = text_input_on() ? 1 : 0;
    os::reg_write_dword(maker_key, u"SIPPreference", m_sip_preference);
}

void MainWindow::apply_screen_layout()
{
    // Text entry outranks a screen's wish for the menu bar: with both set, the input-panel layout
    // wins.
    Layout layout = m_text_entry ? Layout::work_area_input_panel
        : m_menu_bar_wish        ? Layout::work_area_menu_bar
                                 : Layout::full_screen;
    // Stores the current panel state and applies it again. In begin_text_entry the input was just
    // switched on, so the stored preference becomes 1 and the panel stays up.
    if (layout == Layout::work_area_input_panel) {
        store_sip_state();
        set_text_input(m_sip_preference != 0);
    }
    // Only a change is logged, e.g. "MainWindow::layout 1" for the input-panel layout.
    if (layout != m_layout)
        os::get_log() << "MainWindow::layout " << static_cast<int>(layout) << "\n";
    m_layout = layout;
}

void MainWindow::begin_text_entry()
{
    // A second begin without an end is ignored, so the direct display is not closed twice.
    if (m_text_entry)
        return;
    m_text_entry = true;
    close_direct_display();
    // The edit field has the focus: the input panel comes up for it.
    set_text_input(true);
    apply_screen_layout();
}

void MainWindow::end_text_entry()
{
    if (!m_text_entry)
        return;
    m_text_entry = false;
    // The state is stored before the input is switched off, so the registry keeps the panel as the
    // user left it.
    store_sip_state();
    set_text_input(false);
    open_direct_display();
    apply_screen_layout();
}

intptr_t MainWindow::window_procedure(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    FrameClient* client = m_application.frame_client();
    ApplicationHandler* handler = m_application.handler();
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
            // Auto-repeats of a held soft key (bit 30 set on key-down) are dropped, so each press
            // reaches on_hotkey once.
            if (message == WM_KEYDOWN && (lparam & (intptr_t(1) << 30)))
                return 0;
            // E.g. releasing F1 (0x70) builds 0x701000, which on_hotkey reads back as key 0x70,
            // not pressed.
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
        if (wparam >= 32 && client)
            client->on_text(static_cast<char16_t>(wparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // While capturing, each touch is recorded with whether the finger is down: a press, or a
        // move with the left button held.
        if (m_capture->active())
            m_capture->touch(lparam_x(lparam), lparam_y(lparam),
                message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (wparam & MK_LBUTTON)));
        if (client)
            client->on_pointer(message, lparam_x(lparam), lparam_y(lparam));
        return 0;
    case WM_TIMER:
        // Frames pause while the window is deactivated or a call was just placed, until the next
        // key, hot key or activation clears that.
        if (wparam == frame_timer_id && !m_deactivated && !m_call_placed)
            m_application.frame_step();
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_HELP:
        if (handler)
            handler->on_help();
        return 0;
    case WM_CLOSE:
        on_close();
        return 0;
    case WM_COPYDATA:
        // Returning 1 tells the sender the command was taken; a null lparam is refused with 0.
        return lparam && on_copy_data(*reinterpret_cast<const CopyData*>(lparam)) ? 1 : 0;
    case other_instance_message:
        deliver_command();
        return 0;
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

bool MainWindow::hand_over_command(const String& text)
{
    // Runs on the socket's thread: the text reaches the window as a
    // synchronous WM_COPYDATA on the user-interface thread.
    CopyData data { 0, static_cast<uint32_t>(text.size() * sizeof(char16_t)), text.data() };
    // The text stays alive for the whole call, because the send returns only after on_copy_data
    // has copied it out.
    return send_message(m_window, WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data)) == 1;
}

bool MainWindow::on_copy_data(const CopyData& data)
{
    if (data.kind != 0)
        return false;
    // The size is in bytes, so 10 bytes give 5 characters.
    String command(static_cast<const char16_t*>(data.data), data.size / sizeof(char16_t));
    // The empty-command marker turns into an empty string for the handler.
    if (command == SingleInstance::empty_command)
        command.clear();
    m_commands.push_back(std::move(command));
    // Delivery waits for a posted message, so the sending socket thread is released before the
    // handler runs.
    post_message(m_window, other_instance_message);
    return true;
}

void MainWindow::deliver_command()
{
    // Each posted message takes one queued command, in arrival order; an empty queue does nothing.
    if (m_commands.empty())
        return;
    String command = std::move(m_commands.front());
    m_commands.pop_front();
    if (auto* handler = m_application.handler())
        handler->on_other_instance_started(command);
}

void MainWindow::on_activate(bool active)
{
    auto* handler = m_application.handler();
    if (active) {
        // The layout is applied before the handler hears of activation. Clearing the three flags
        // lets timer frames resume.
        apply_screen_layout();
        m_deactivated = false;
        m_minimised = false;
        m_call_placed = false;
        if (handler)
            handler->on_activated();
    } else {
        m_deactivated = true;
        if (handler)
            handler->on_deactivated();
    }
}

void MainWindow::read_screen_size()
{
    if (!m_display)
        return;
    auto [width, height] = m_display->size();
    m_screen_width = width;
    m_screen_height = height;
}

void MainWindow::on_resolution_changed()
{
    if (!m_display)
        return;
    auto size = m_display->size();
    // Only a real change resizes the Application and tells the handler; the layout and a repaint
    // follow either way.
    if (size != screen_size()) {
        m_screen_width = size.first;
        m_screen_height = size.second;
        os::get_log() << "Application::ResolutionChanged 2\n";
        m_application.screen_resized();
        if (auto* handler = m_application.handler())
            handler->on_resolution_changed();
    }
    apply_screen_layout();
    invalidate_window(m_window);
}

void MainWindow::on_key(uint32_t message, uintptr_t virtual_key, intptr_t lparam)
{
    m_call_placed = false;
    auto key = static_cast<uint32_t>(virtual_key);
    os::get_log() << (message == WM_KEYDOWN ? "WM_KEYDOWN = " : "WM_KEYUP = ") << static_cast<int64_t>(key) << "("
                  << skin::key_name(skin::key_code_of_virtual(key)) << ")"
                  << " lParam=" << static_cast<int64_t>(lparam) << " ticks=" << os::tick_count() << "\n";
    bool pressed = message == WM_KEYDOWN;
    // Bit 30 of lparam marks an auto-repeat, so only the first key-down of a held key counts as a
    // first press.
    bool first_press = pressed && !(lparam & (intptr_t(1) << 30));
    dispatch_key(key, pressed, first_press, true);
}

void MainWindow::on_hotkey(uintptr_t id, intptr_t lparam)
{
    m_call_placed = false;
    // The key sits in bits 16 to 31 of lparam and bit 12 marks a release, the form
    // window_procedure builds for soft keys.
    auto key = static_cast<uint32_t>((static_cast<uintptr_t>(lparam) >> 16) & 0xFFFF);
    os::get_log() << "WM_HOTKEY = " << static_cast<int64_t>(id) << "(" << skin::key_name(skin::key_code_of_virtual(key)) << ")"
                  << " lParam=" << static_cast<int64_t>(lparam) << " ticks=" << os::tick_count() << "\n";
    bool pressed = !(lparam & 0x1000);
    // A hot key press always counts as a first press, and hot keys are never offered to the
    // handler.
    dispatch_key(key, pressed, pressed, false);
}

void MainWindow::dispatch_key(uint32_t key, bool pressed, bool first_press, bool offer)
{
    auto* handler = m_application.handler();
    // A handler that takes the key ends it here: neither the dialer nor the frame client sees it.
    if (offer && handler && handler->offer_key(key, pressed, first_press))
        return;
    // Only first presses dial: releases and auto-repeats would double digits.
    if (first_press && m_dialer.key_pressed(skin::key_code_of_virtual(key)))
        m_call_placed = true;
    if (auto* client = m_application.frame_client())
        client->on_key(key, pressed, first_press);
}

void MainWindow::on_close()
{
    auto* handler = m_application.handler();
    // The handler may refuse to close; otherwise the destroyed window's WM_DESTROY ends the loop.
    if (handler && !handler->may_close())
        return;
    destroy_window(m_window);
}

void MainWindow::paint(bool store_frame)
{
    // Nothing is drawn without a display or before a positive screen size is known.
    if (!m_display || m_screen_width <= 0 || m_screen_height <= 0)
        return;
    // The back buffer is made again only when the screen size differs from its own.
    if (m_back_buffer.width() != m_screen_width || m_back_buffer.height() != m_screen_height)
        m_back_buffer = display::BackBuffer(m_screen_width, m_screen_height);
    if (auto* client = m_application.frame_client())
        client->draw(m_back_buffer);
    // The capture keeps the finished picture, drawn just before it is shown.
    if (store_frame)
        m_capture->capture(m_back_buffer);
    m_display->present(m_back_buffer);
}
