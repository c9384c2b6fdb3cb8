/*
 * Starts SDL video once and shares it among all SDL windows, then turns SDL events into window
 * messages. acquire() hands out the single running instance, registers it as an event source on
 * the calling thread's current MessageQueue, and the last owner's release stops video again.
 * Windows enter through attach(), which records the window under its SDL id and the display
 * connection to wait on. When the queue calls pump(), SDL's events are drained and translate()
 * posts each event to the target of the window it names; events for windows that are not attached
 * are dropped.
 */
#include "platform/SdlVideo.h"

#include "core/Text.h"
#include "platform/MessageQueue.h"
#include "platform/SdlWindow.h"
#include "platform/WindowApi.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Uses the offscreen driver when no display variable is set and no driver was chosen. If the
// chosen driver fails to start, offscreen is forced with override priority and tried once more, so
// false means both attempts failed.
bool start_video()
{
    // SDL installs no signal handlers of its own, so SIGINT and SIGTERM stay with the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL otherwise disables the screensaver while video runs.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    bool headless = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (headless && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    // A display named but not reachable: still run, unseen.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}

// The weak_ptr returns the running instance while any window still owns it. Once the last owner
// lets go, the next call starts video afresh. The static mutex makes concurrent first calls start
// video only once.
std::shared_ptr<SdlVideo> SdlVideo::acquire()
{
    static std::mutex mutex;
    static std::weak_ptr<SdlVideo> running;
    std::lock_guard lock(mutex);
    if (auto video = running.lock())
        return video;
    if (!start_video())
        return nullptr;
    // Plain new, because make_shared cannot reach the private constructor.
    std::shared_ptr<SdlVideo> video(new SdlVideo);
    const char* driver = SDL_GetCurrentVideoDriver();
    video->m_driver = driver ? driver : "";
    video->m_queue = MessageQueue::current();
    video->m_queue->add_source(video.get());
    running = video;
    return video;
}

// Runs when the last shared owner is gone. The source is removed from the queue before video
// quits, so pump() is not called on a stopped subsystem.
SdlVideo::~SdlVideo()
{
    m_queue->remove_source(this);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlVideo::reported_dpi() const
{
    float diagonal = 0, horizontal = 0, vertical = 0;
    // A nonzero return means SDL has no value. The horizontal figure is rounded, so 95.6 gives 96.
    if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0 || horizontal <= 0)
        return 0;
    return static_cast<int>(horizontal + 0.5f);
}

void SdlVideo::attach(uint32_t sdl_window_id, SdlWindow* window, int descriptor)
{
    // Each attach with a descriptor of 0 or more replaces the kept one. The wake ends a wait in
    // progress so the queue can take up the new descriptor.
    m_windows[sdl_window_id] = window;
    if (descriptor >= 0)
        m_descriptor = descriptor;
    m_queue->wake();
}

void SdlVideo::detach(uint32_t sdl_window_id)
{
    m_windows.erase(sdl_window_id);
}

SdlWindow* SdlVideo::window_of(uint32_t sdl_window_id) const
{
    auto found = m_windows.find(sdl_window_id);
    return found == m_windows.end() ? nullptr : found->second;
}

// SDL_PumpEvents gathers pending system events; they are then taken out in batches of 32 until
// SDL's queue is empty.
void SdlVideo::pump()
{
    SDL_PumpEvents();
    SDL_Event events[32];
    for (;;) {
        int count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0)
            return;
        for (int i = 0; i < count; ++i)
            translate(events[i]);
    }
}

void SdlVideo::translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: {
        auto* window = window_of(event.window.windowID);
        if (!window)
            return;
        auto target = window->target();
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            post_message(target, WM_ACTIVATE, WA_ACTIVE);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            post_message(target, WM_ACTIVATE, WA_INACTIVE);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A size change is passed on as a resolution change, not as WM_SIZE.
            post_message(target, WM_SETTINGCHANGE, SETTINGCHANGE_RESET);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            invalidate_window(target);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            post_message(target, WM_CLOSE);
            break;
        }
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        auto* window = window_of(event.button.windowID);
        if (!window || event.button.button != SDL_BUTTON_LEFT)
            return;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Kept so that later motion events carry MK_LBUTTON while the button is held.
        m_left_down = down;
        // Drags that leave the window still end with a button-up here.
        SDL_CaptureMouse(down ? SDL_TRUE : SDL_FALSE);
        // Window points become picture pixels, with the screen rotation undone.
        auto [x, y] = window->to_picture(event.button.x, event.button.y);
        post_message(window->target(), down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, make_lparam(x, y));
        return;
    }
    case SDL_MOUSEMOTION: {
        auto* window = window_of(event.motion.windowID);
        if (!window)
            return;
        auto [x, y] = window->to_picture(event.motion.x, event.motion.y);
        post_message(window->target(), WM_MOUSEMOVE, m_left_down ? MK_LBUTTON : 0, make_lparam(x, y));
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        auto* window = window_of(event.key.windowID);
        // Keys without a virtual-key code are dropped, both down and up.
        uint32_t key = virtual_key(event.key.keysym.sym);
        if (!window || key == 0)
            return;
        bool down = event.type == SDL_KEYDOWN;
        // Repeat count 1, scan code in bits 16-23, bit 30 "was down", bit 31 "going up".
        uint32_t lparam = 1 | (static_cast<uint32_t>(event.key.keysym.scancode) & 0xFF) << 16;
        if (!down)
            lparam |= 3u << 30;
        else if (event.key.repeat)
            lparam |= 1u << 30;
        post_message(window->target(), down ? WM_KEYDOWN : WM_KEYUP, key, static_cast<intptr_t>(lparam));
        // Keys that type a control character, as the platform's key translation gives them.
        if (down && (key == vk::BACK || key == vk::TAB || key == vk::RETURN || key == vk::ESCAPE))
            post_message(window->target(), WM_CHAR, key, static_cast<intptr_t>(lparam));
        return;
    }
    case SDL_TEXTINPUT: {
        auto* window = window_of(event.text.windowID);
        if (!window)
            return;
        // Each UTF-16 unit is posted on its own, so a character outside the basic plane arrives as
        // two WM_CHAR messages; the lparam is a repeat count of 1.
        for (char16_t unit : text::from_utf8(event.text.text))
            post_message(window->target(), WM_CHAR, unit, 1);
        return;
    }
    default:
        return;
    }
}

// The ranges rely on SDL's letter, digit and F-key codes being consecutive, so SDLK_c gives KEY_A
// + 2 and SDLK_F3 gives F1 + 2.
uint32_t SdlVideo::virtual_key(int32_t sdl_key)
{
    if (sdl_key >= SDLK_a && sdl_key <= SDLK_z)
        return vk::KEY_A + static_cast<uint32_t>(sdl_key - SDLK_a);
    if (sdl_key >= SDLK_0 && sdl_key <= SDLK_9)
        return vk::KEY_0 + static_cast<uint32_t>(sdl_key - SDLK_0);
    if (sdl_key >= SDLK_F1 && sdl_key <= SDLK_F12)
        return vk::F1 + static_cast<uint32_t>(sdl_key - SDLK_F1);
    // Keypad 1 to 9 become NUMPAD0 + 1 to + 9, so SDLK_KP_5 gives NUMPAD0 + 5; keypad 0 is in the
    // switch below.
    if (sdl_key >= SDLK_KP_1 && sdl_key <= SDLK_KP_9)
        return vk::NUMPAD0 + 1 + static_cast<uint32_t>(sdl_key - SDLK_KP_1);
    switch (sdl_key) {
    case SDLK_BACKSPACE: return vk::BACK;
    case SDLK_TAB: return vk::TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vk::RETURN;
    // Left and right modifiers share one code.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return vk::MENU;
    case SDLK_ESCAPE: return vk::ESCAPE;
    case SDLK_SPACE: return vk::SPACE;
    case SDLK_PAGEUP: return vk::PRIOR;
    case SDLK_PAGEDOWN: return vk::NEXT;
    case SDLK_END: return vk::END;
    case SDLK_HOME: return vk::HOME;
    case SDLK_LEFT: return vk::LEFT;
    case SDLK_UP: return vk::UP;
    case SDLK_RIGHT: return vk::RIGHT;
    case SDLK_DOWN: return vk::DOWN;
    case SDLK_INSERT: return vk::INSERT;
    case SDLK_DELETE: return vk::DELETE_KEY;
    case SDLK_KP_0: return vk::NUMPAD0;
    case SDLK_KP_MULTIPLY: return vk::MULTIPLY;
    case SDLK_KP_PLUS: return vk::ADD;
    case SDLK_KP_MINUS: return vk::SUBTRACT;
    case SDLK_KP_PERIOD: return vk::DECIMAL;
    case SDLK_KP_DIVIDE: return vk::DIVIDE;
    default: return 0;
    }
}

}
