/*
 * Opens one SDL window for a message window and draws the picture into it in software. present()
 * turns the picture into a scratch buffer when needed, then copies or scales it onto the window
 * surface. It also keeps the picture's size and rotation, which to_picture() uses to map pointer
 * positions back. The window attaches to the shared SdlVideo so its events are routed, and
 * detaches before it is destroyed.
 */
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
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    // Other drivers give -1, so the queue has no display connection to wait on.
    return -1;
}

}

SdlWindow::SdlWindow(WindowHandle target, const std::u16string& title, int width, int height)
    : m_target(target)
    , m_video(SdlVideo::acquire())
{
    // When video or the window cannot start, m_window stays null: is_open() is false, every other
    // call does nothing and nothing is attached.
    if (!m_video)
        return;
    m_window = SDL_CreateWindow(text::to_utf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window)
        return;
    // Pictures go to the window's own surface: drawn in software, they need
    // no renderer, so no GL stack is loaded. Without the hint SDL would back
    // the surface with an accelerated texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a surface nothing could be shown, so the window is closed again.
    if (!SDL_GetWindowSurface(m_window)) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return;
    }
    m_video->attach(SDL_GetWindowID(m_window), this, display_connection(m_window));
}

SdlWindow::~SdlWindow()
{
    // Detached first, so no event is routed to this object once it is gone.
    if (m_window && m_video)
        m_video->detach(SDL_GetWindowID(m_window));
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
    if (!m_window || !pixels || width <= 0 || height <= 0)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target)
        return;
    // Stored unturned, as to_picture() expects them.
    m_texture_width = width;
    m_texture_height = height;
    // Snaps any angle down to a quarter turn: -90 gives 270, 100 gives 90 and 359 gives 270.
    m_rotation = ((rotation % 360) + 360) % 360 / 90 * 90;
    const void* source = pixels;
    int source_width = width, source_height = height, source_pitch = pitch;
    if (m_rotation != 0) {
        // Turned clockwise by the rotation; a quarter turn swaps the sides.
        bool quarter = m_rotation == 90 || m_rotation == 270;
        source_width = quarter ? height : width;
        source_height = quarter ? width : height;
        // The buffer is reused from frame to frame; assign resizes it and zeroes it.
        m_turned.assign(static_cast<size_t>(source_width) * static_cast<size_t>(source_height), 0);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
            for (int x = 0; x < width; ++x) {
                int tx = x, ty = y;
                switch (m_rotation) {
                // In a 4 by 2 picture, pixel (0,0) goes to (1,0) in the 2-wide, 4-tall result, so
                // the top-left corner becomes the top-right one.
                case 90: tx = height - 1 - y; ty = x; break;
                case 180: tx = width - 1 - x; ty = height - 1 - y; break;
                case 270: tx = y; ty = width - 1 - x; break;
                }
                m_turned[static_cast<size_t>(ty) * static_cast<size_t>(source_width) + static_cast<size_t>(tx)] = row[x];
            }
        }
        source = m_turned.data();
        // Two bytes a pixel with no row padding.
        source_pitch = source_width * 2;
    }
    // The surface wraps the pixels without copying them, so it is freed before the buffer can
    // change.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(source), source_width, source_height, 16,
        source_pitch, SDL_PIXELFORMAT_RGB565);
    if (!picture)
        return;
    SDL_Rect whole { 0, 0, target->w, target->h };
    // A picture of the same size is copied as it is; any other size is stretched over the whole
    // window without keeping its aspect ratio.
    if (target->w == source_width && target->h == source_height)
        SDL_BlitSurface(picture, nullptr, target, nullptr);
    else
        SDL_BlitScaled(picture, nullptr, target, &whole);
    SDL_FreeSurface(picture);
    SDL_UpdateWindowSurface(m_window);
}

bool SdlWindow::set_fullscreen(bool on)
{
    // Desktop fullscreen keeps the display mode. The flag changes only when SDL accepts the
    // change.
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
        // Restoring also brings back a minimised window.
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
    // Pixels, not points; on high-DPI screens they differ, and to_picture() works in points
    // because mouse events come in points.
    if (m_window)
        SDL_GetWindowSizeInPixels(m_window, &width, &height);
    return { width, height };
}

std::pair<int, int> SdlWindow::to_picture(int x, int y) const
{
    int points_width = 0, points_height = 0;
    if (m_window)
        SDL_GetWindowSize(m_window, &points_width, &points_height);
    // Before the first picture, positions pass through unchanged.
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
