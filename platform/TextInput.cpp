/*
 * Both calls do nothing, or report off, until SDL's video subsystem has been initialised.
 */
#include "platform/TextInput.h"

#include <SDL.h>

namespace platform {

void set_text_input(bool on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool text_input_on()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_IsTextInputActive() == SDL_TRUE;
}

}
