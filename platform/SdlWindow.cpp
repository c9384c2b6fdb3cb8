#include "platform/SdlWindow.h"

#include "core/Text.h"
#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <algorithm>

namespace platform {

namespace {

// The connection to the X server, so that the message wait wakes for input.
int display_connection(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

}

SdlWindow::SdlWindow(WindowHandle target, const std::u16string& title, int width, int height)
    : m_target(target)
    , m_video(SdlVideo::acquire())
{
    if (!m_video)
        return;
    m_window = SDL_CreateWindow(text::to_utf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window)
        return;
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer)
        return;
    m_video->attach(SDL_GetWindowID(m_window), this, display_connection(m_window));
}

SdlWindow::~SdlWindow()
{
    if (m_window && m_video)
        m_video->detach(SDL_GetWindowID(m_window));
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
}

std::string SdlWindow::driver() const
{
    return m_video ? m_video->driver() : std::string();
}

int SdlWindow::reported_dpi() const
{
    return m_video ? m_video->reported_dpi() : 0;
}

void SdlWindow::present(const uint16_t* pixels, int width, int height, int pitch, int rotation)
{
    if (!m_renderer || !pixels || width <= 0 || height <= 0)
        return;
    if (!m_texture || width != m_texture_width || height != m_texture_height) {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
        m_texture_width = m_texture ? width : 0;
        m_texture_height = m_texture ? height : 0;
        if (!m_texture)
            return;
    }
    m_rotation = ((rotation % 360) + 360) % 360 / 90 * 90;
    SDL_UpdateTexture(m_texture, nullptr, pixels, pitch);
    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(m_renderer, &output_width, &output_height);
    // Turned a quarter, the picture's width runs along the window's height.
    bool quarter = m_rotation == 90 || m_rotation == 270;
    int shown_width = quarter ? output_height : output_width;
    int shown_height = quarter ? output_width : output_height;
    SDL_Rect target { (output_width - shown_width) / 2, (output_height - shown_height) / 2, shown_width, shown_height };
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopyEx(m_renderer, m_texture, nullptr, &target, m_rotation, nullptr, SDL_FLIP_NONE);
    SDL_RenderPresent(m_renderer);
}

bool SdlWindow::set_fullscreen(bool on)
{
    if (!m_window || SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    m_fullscreen = on;
    return true;
}

bool SdlWindow::is_fullscreen() const
{
    return m_fullscreen;
}

void SdlWindow::show()
{
    if (m_window) {
        SDL_ShowWindow(m_window);
        SDL_RestoreWindow(m_window);
    }
}

void SdlWindow::minimise()
{
    if (m_window)
        SDL_MinimizeWindow(m_window);
}

void SdlWindow::raise()
{
    if (m_window)
        SDL_RaiseWindow(m_window);
}

std::pair<int, int> SdlWindow::size() const
{
    int width = 0, height = 0;
    if (m_renderer)
        SDL_GetRendererOutputSize(m_renderer, &width, &height);
    return { width, height };
}

std::pair<int, int> SdlWindow::to_picture(int x, int y) const
{
    int points_width = 0, points_height = 0;
    if (m_window)
        SDL_GetWindowSize(m_window, &points_width, &points_height);
    if (points_width <= 0 || points_height <= 0 || m_texture_width <= 0 || m_texture_height <= 0)
        return { x, y };
    // Position across the window as a fraction, then undo the turn.
    double across = (x + 0.5) / points_width, down = (y + 0.5) / points_height;
    double u = across, v = down;
    switch (m_rotation) {
    case 90: u = down; v = 1 - across; break;
    case 180: u = 1 - across; v = 1 - down; break;
    case 270: u = 1 - down; v = across; break;
    }
    int px = std::clamp(static_cast<int>(u * m_texture_width), 0, m_texture_width - 1);
    int py = std::clamp(static_cast<int>(v * m_texture_height), 0, m_texture_height - 1);
    return { px, py };
}

}
