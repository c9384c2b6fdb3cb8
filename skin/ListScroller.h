// The scrolling motion of a vertical list: the scroll offset over content
// taller than the view, dragging with resistance past the ends, flings that
// slow down, and the pull back to an end after the content was pulled past
// it. Offsets grow as the content moves up; 0 shows the top.
//
//   still --drag--> dragging --release--> flinging --speed 0--> still
//     ^                |                     | (past an end, stylus up)
//     |                +-- release, past end +--> returning --at end--> still
//
//   drag(dy)           dragging: moves by -dy, scaled down past an end
//   fling(vy)          speed = -vy held to +-2000 px/s; 0 when past an end
//   tick(dt)           moves by speed, slows it; returns to an end at 400 px/s
//   stop()             speed 0 (a press on a moving list)
// Content or view sizes may change at any time (a model that changes under
// a fling): the offset is then simply past an end and returns.
#pragma once

namespace skin {

class ListScroller {
public:
    static constexpr double max_fling_speed = 2000.0;
    static constexpr double return_speed = 400.0;

    // The view's height (the list inside its scroll borders) and the
    // list's full height, which scales the resistance past the ends.
    void set_view(int view_height, int list_height);
    void set_content_height(int height);

    double offset() const { return m_offset; }
    void set_offset(double offset) { m_offset = offset; }
    double speed() const { return m_speed; }
    void set_speed(double speed) { m_speed = speed; }
    void set_stylus_down(bool down) { m_stylus_down = down; }
    bool stylus_down() const { return m_stylus_down; }

    double max_offset() const;
    // How far the content is pulled past the nearer end (0 inside).
    double overscroll() const;
    // True while it moves by itself (a fling or a return to an end).
    bool moving() const;

    // The pointer moved by dy pixels while dragging.
    void drag(double dy);
    // The pointer was released with vertical velocity vy (pixels/second).
    void fling(double vy);
    void stop() { m_speed = 0.0; }
    // Advances by dt seconds; true when the offset changed.
    bool tick(double dt);
    // Scrolls the least so that [top, top + height) of the content is in view.
    void reveal(int top, int height);

private:
    int m_view_height { 0 };
    int m_list_height { 0 };
    int m_content_height { 0 };
    double m_offset { 0.0 };
    double m_speed { 0.0 };
    bool m_stylus_down { false };
};

}
