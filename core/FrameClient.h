// What the Application's frame steps and window input drive: the screens
// (the form stack). Until it is given one, the loop runs with nothing to draw.
#pragma once

#include "display/BackBuffer.h"

#include <cstdint>

class FrameClient {
public:
    virtual ~FrameClient() = default;
    // Advances animations by dt seconds; true when the screen must be drawn
    // again (then frame steps keep coming while the direct display is open).
    virtual bool advance(double dt) = 0;
    virtual void draw(display::BackBuffer& buffer) = 0;
    // Touch: WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP or WM_CAPTURECHANGED
    // at a position in the back buffer.
    virtual void on_pointer(uint32_t message, int x, int y)
    {
        (void)message;
        (void)x;
        (void)y;
    }
    virtual void on_key(uint32_t virtual_key, bool pressed, bool first_press)
    {
        (void)virtual_key;
        (void)pressed;
        (void)first_press;
    }
    // Characters from 32 up typed on the keyboard.
    virtual void on_text(char16_t character) { (void)character; }
};
