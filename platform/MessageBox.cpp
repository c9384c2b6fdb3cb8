/*
 * Logs the message, then tries an SDL error box with no parent window, and falls back to standard
 * error when no display is named or SDL returns nonzero.
 */
#include "platform/MessageBox.h"

#include "core/Log.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The offscreen and dummy drivers have no one to show a box to.
bool can_show_box()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A SDL_VIDEODRIVER naming one of these wins over any display variable that is set.
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy"))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}

void show_message_box(StringView text, StringView caption)
{
    os::get_log() << "MessageBox: " << caption << ": " << text << "\n";
    // Converted once, and used by both the SDL box and the fallback.
    std::string narrow_text = text::to_utf8(text);
    std::string narrow_caption = text::to_utf8(caption);
    if (can_show_box()
        && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, narrow_caption.c_str(), narrow_text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", narrow_caption.c_str(), narrow_text.c_str());
}

}
