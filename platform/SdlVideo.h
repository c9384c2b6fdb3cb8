// SDL's video subsystem for the user-interface thread: started with the first
// SDL window and stopped with the last, and an event source on that thread's
// queue that turns SDL events of each window into the window messages of the
// message window it stands for (touch and mouse, keys with virtual-key codes,
// text as WM_CHAR, focus as WM_ACTIVATE, size changes as a resolution change,
// exposure as WM_PAINT, closing as WM_CLOSE).
//
// Without DISPLAY or WAYLAND_DISPLAY (and no SDL_VIDEODRIVER chosen) SDL's
// offscreen driver is used, so the program also runs headless.
#pragma once

#include "platform/EventSource.h"
#include "platform/WindowMessages.h"

#include <map>
#include <memory>
#include <string>

union SDL_Event;

namespace platform {

class MessageQueue;
class SdlWindow;

class SdlVideo final : public EventSource {
public:
    // The running subsystem, started on first use; nothing when SDL cannot
    // start any video driver.
    static std::shared_ptr<SdlVideo> acquire();
    ~SdlVideo() override;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    const std::string& driver() const { return m_driver; }
    // Dots per inch SDL reports for the first display, 0 when it reports none.
    int reported_dpi() const;

    // descriptor: the connection to the display server to wait on, or -1.
    void attach(uint32_t sdl_window_id, SdlWindow* window, int descriptor);
    void detach(uint32_t sdl_window_id);

    int descriptor() const override { return m_descriptor; }
    void pump() override;

    // Virtual-key code of an SDL key code; 0 for keys without one.
    static uint32_t virtual_key(int32_t sdl_key);

private:
    SdlVideo() = default;
    void translate(const SDL_Event& event);
    SdlWindow* window_of(uint32_t sdl_window_id) const;

    std::string m_driver;
    std::shared_ptr<MessageQueue> m_queue;
    std::map<uint32_t, SdlWindow*> m_windows;
    int m_descriptor { -1 };
    bool m_left_down { false };
};

}
