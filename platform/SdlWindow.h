// A top-level SDL window standing for one message window: shows a 16-bit
// 5-6-5 picture through a streaming RGB565 texture, scaled to the window and
// turned by the screen orientation, and maps pointer positions back into the
// picture. Its events arrive as that window's messages (see SdlVideo).
#pragma once

#include "platform/WindowMessages.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <string>
#include <utility>

struct SDL_Window;

namespace platform {

class SdlVideo;

class SdlWindow {
public:
    // Opens a visible window of width x height pixels; is_open() tells.
    SdlWindow(WindowHandle target, const std::u16string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool is_open() const { return m_window != nullptr; }
    WindowHandle target() const { return m_target; }
    std::string driver() const;
    int reported_dpi() const;

    // Shows the picture (pitch in bytes) turned clockwise by rotation degrees
    // (0, 90, 180 or 270). Nothing happens for an empty picture.
    void present(const uint16_t* pixels, int width, int height, int pitch, int rotation);
    bool set_fullscreen(bool on);
    bool is_fullscreen() const;
    void show();
    void minimise();
    void raise();
    // Size of the drawable area in pixels.
    std::pair<int, int> size() const;
    // A pointer position in window coordinates as a position in the last
    // picture shown.
    std::pair<int, int> to_picture(int x, int y) const;

private:
    WindowHandle m_target;
    std::shared_ptr<SdlVideo> m_video;
    SDL_Window* m_window { nullptr };
    // The last picture's size, and a scratch copy for turned pictures.
    int m_texture_width { 0 };
    int m_texture_height { 0 };
    std::vector<uint16_t> m_turned;
    int m_rotation { 0 };
    bool m_fullscreen { false };
};

}
