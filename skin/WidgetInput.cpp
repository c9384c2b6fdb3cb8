// The base widget's share of input routing.
//
// Pointer presses and releases in a container:
//
//   capture held by a child   the child gets the event and the container
//                             takes it; a release or cancel drops the capture
//                             first
//   no capture                children from last to first (topmost first)
//                             that hit, are shown and usable; the first that
//                             takes it ends the search, and takes the capture
//                             when the event is a press
//   nobody took it            not taken
// Moves go only down the capture chain. Keys go to the shown children in
// order until one takes them.
#include "skin/Widget.h"

namespace skin {

bool Widget::hit_test(Point point) const { return rect().contains(point); }

bool Widget::pointer(const PointerEvent& event)
{
    if (Widget* captured = m_captured_child) {
        if (!event.down || event.cancel)
            m_captured_child = nullptr;
        captured->pointer(event);
        return true;
    }
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        Widget* child = it->get();
        if (!child->hit_test(event.point) || !child->shown() || !child->usable())
            continue;
        if (child->pointer(event)) {
            if (event.down && !event.cancel)
                m_captured_child = child;
            return true;
        }
    }
    return false;
}

bool Widget::pointer_move(const PointerEvent& event)
{
    if (!m_captured_child)
        return false;
    return m_captured_child->pointer_move(event);
}

bool Widget::key(const KeyEvent& event)
{
    for (auto& child : m_children) {
        if (!child->visible())
            continue;
        if (child->key(event))
            return true;
    }
    return false;
}

void Widget::release_capture()
{
    if (Widget* captured = m_captured_child) {
        m_captured_child = nullptr;
        captured->pointer(PointerEvent {});
    }
}

}
