/*
 * Opens the platform window that stands for the screen and forwards presenting, full screen,
 * showing and raising to it. create logs the layer banner with the window's driver.
 * create_for_screen first takes size and dots per inch from ScreenMetrics. The display keeps a
 * quarter-turn orientation and passes it with each presented buffer.
 */
#include "display/Display.h"

#include "core/Log.h"
#include "display/ScreenMetrics.h"
#include "platform/SdlVideo.h"
#include "platform/SdlWindow.h"

namespace display {

namespace {

int normalised(int degrees)
{
    // Wraps negatives too, then rounds down to a quarter turn: -100 gives 260, then 180.
    return ((degrees % 360) + 360) % 360 / 90 * 90;
}

}

std::unique_ptr<Display> Display::create(platform::WindowHandle window, StringView title, int width, int height,
    int orientation)
{
    auto sdl_window = std::make_unique<platform::SdlWindow>(window, String(title), width, height);
    // When no window opens, the window is dropped here and callers get null.
    if (!sdl_window->is_open()) {
        os::get_log() << "Display: no window could be opened\n";
        return nullptr;
    }
    os::get_log() << layer_name << " " << layer_version << " driver=" << sdl_window->driver() << "\n";
    return std::unique_ptr<Display>(new Display(std::move(sdl_window), orientation));
}

std::unique_ptr<Display> Display::create_for_screen(platform::WindowHandle window, StringView title)
{
    // Keeps SDL running between asking for the dots per inch and opening the window.
    auto video = platform::SdlVideo::acquire();
    // Without video, 0 lets ScreenMetrics fall back to its default or the environment.
    auto metrics = ScreenMetrics::from_environment(video ? video->reported_dpi() : 0);
    auto display = create(window, title, metrics.width, metrics.height, 0);
    // create leaves the default 96, so the chosen value is set only on success.
    if (display)
        display->m_dpi = metrics.dpi;
    return display;
}

Display::Display(std::unique_ptr<platform::SdlWindow> window, int orientation)
    : m_window(std::move(window))
    , m_orientation(normalised(orientation))
{
}

Display::~Display() = default;

void Display::present(const BackBuffer& buffer)
{
    // An empty buffer passes a null pixel pointer with zero width, height and pitch.
    m_window->present(buffer.pixels(), buffer.width(), buffer.height(), buffer.pitch(), m_orientation);
}

bool Display::set_full_screen(bool on)
{
    return m_window->set_fullscreen(on);
}

bool Display::is_full_screen() const
{
    return m_window->is_fullscreen();
}

void Display::set_orientation(int degrees)
{
    m_orientation = normalised(degrees);
}

std::pair<int, int> Display::size() const
{
    auto [width, height] = m_window->size();
    // Turned a quarter, the screen's width runs along the window's height.
    if (m_orientation == 90 || m_orientation == 270)
        return { height, width };
    return { width, height };
}


std::string Display::driver() const
{
    return m_window->driver();
}

void Display::show()
{
    m_window->show();
}

void Display::minimise()
{
    m_window->minimise();
}

void Display::bring_to_front()
{
    m_window->raise();
}

}
