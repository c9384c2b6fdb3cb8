/*
 * Uses SDL's clipboard while the shared video subsystem is held, and otherwise the in-process
 * fallback; text crosses as UTF-8, and SDL's allocated copy is freed after conversion.
 */
#include "platform/Clipboard.h"

#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>

namespace platform {

SystemClipboard::SystemClipboard() : m_video(SdlVideo::acquire()) { }

SystemClipboard::~SystemClipboard() = default;

String SystemClipboard::text() const
{
    if (!m_video)
        return m_fallback.text();
    char* utf8 = SDL_GetClipboardText();
    if (!utf8)
        return {};
    String result = text::from_utf8(utf8);
    SDL_free(utf8);
    return result;
}

void SystemClipboard::set_text(StringView text)
{
    if (!m_video) {
        m_fallback.set_text(text);
        return;
    }
    SDL_SetClipboardText(text::to_utf8(text).c_str());
}

}
