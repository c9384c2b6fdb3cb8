/*
 * Adapts the frame client's calls to the form stack. advance ticks the stack and reports whether a
 * frame is needed. draw wraps the back buffer and paints into it, and the input callbacks turn
 * window messages into stack events.
 */
#include "skin/FormStackClient.h"

#include "platform/WindowMessages.h"
#include "skin/KeyCode.h"
#include "skin/Surface16.h"

namespace skin {

bool FormStackClient::advance(double dt)
{
    m_stack.tick(dt);
    // use_previous also counts the request that caused the previous paint.
    return m_stack.needs_paint(true);
}

void FormStackClient::draw(display::BackBuffer& buffer)
{
    if (buffer.empty())
        return;
    // The screen size follows the buffer on every draw; set_screen_size ignores an unchanged size.
    m_stack.set_screen_size({ buffer.width(), buffer.height() });
    RenderSurface target(Surface16::wrap(buffer.row(0), buffer.width(), buffer.height(), buffer.pitch()));
    m_stack.paint(target);
}

// m_down pairs moves, releases and cancels with a press, so without an earlier press they are
// ignored.
void FormStackClient::on_pointer(uint32_t message, int x, int y)
{
    Point point { x, y };
    switch (message) {
    case platform::WM_LBUTTONDOWN:
        m_down = true;
        m_stack.pointer(PointerEvent::press(point));
        break;
    case platform::WM_MOUSEMOVE:
        if (m_down)
            m_stack.pointer_move(PointerEvent::drag(point));
        break;
    case platform::WM_LBUTTONUP:
        if (m_down) {
            m_down = false;
            m_stack.pointer(PointerEvent::release(point));
        }
        break;
    case platform::WM_CAPTURECHANGED:
        if (m_down) {
            m_down = false;
            m_stack.pointer(PointerEvent::cancelled(point));
        }
        break;
    default:
        break;
    }
}

void FormStackClient::on_key(uint32_t virtual_key, bool pressed, bool)
{
    KeyCode code = key_code_of_virtual(virtual_key);
    // Virtual keys that the table leaves as None are not passed on.
    if (code != KeyCode::None)
        m_stack.key({ code, pressed });
}

void FormStackClient::on_text(char16_t character) { m_stack.character(character); }

}
