// The display access layer: a display for the main window that shows the
// 16-bit back buffer in the window at the screen's orientation, switches full
// screen and reports the orientation. Built on an SDL window with an RGB565
// texture; headless runs get SDL's offscreen driver.
#pragma once

#include "core/Text.h"
#include "display/BackBuffer.h"
#include "platform/WindowMessages.h"

#include <memory>
#include <string>
#include <utility>

namespace platform {
class SdlWindow;
}

namespace display {

class Display {
public:
    static constexpr const char* layer_name = "Tellmark display layer (SDL2, RGB565)";
    static constexpr const char* layer_version = "1.0";

    // Opens the window standing for the message window, width x height pixels,
    // at orientation degrees (0, 90, 180, 270); logs the layer's banner.
    // Nothing when no window can be opened.
    static std::unique_ptr<Display> create(platform::WindowHandle window, StringView title, int width, int height,
        int orientation);
    // The same for the screen of ScreenMetrics: default size grown for the
    // reported dots per inch, or the size and dots per inch given by the
    // environment.
    static std::unique_ptr<Display> create_for_screen(platform::WindowHandle window, StringView title);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Shows the buffer turned by the orientation.
    void present(const BackBuffer& buffer);
    bool set_full_screen(bool on);
    bool is_full_screen() const;
    int orientation() const { return m_orientation; }
    void set_orientation(int degrees);
    // The screen: the window's drawable size in pixels.
    std::pair<int, int> size() const;
    // Dots per inch of the screen (as chosen at creation).
    int dpi() const { return m_dpi; }
    std::string driver() const;

    void show();
    void minimise();
    void bring_to_front();

private:
    explicit Display(std::unique_ptr<platform::SdlWindow> window, int orientation);

    std::unique_ptr<platform::SdlWindow> m_window;
    int m_orientation { 0 };
    int m_dpi { 96 };
};

}
