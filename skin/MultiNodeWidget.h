// "multinode": its children are frames of which one is shown at a time,
// the first at start. With "movie" set, frames follow one another while the
// multinode is shown: each stays for its own "delay" (seconds, a decimal
// number on the frame), or the multinode's "delay" when the frame has none,
// and the last is followed by the first. A frame with no delay at all (or a
// negative one) stays until a screen picks another. At most one frame
// changes per frame step, so a delay of 0 cannot spin.
//
// "text" (a language key) goes to every frame's "#text" descendants. A frame
// that is a button reports to the multinode, which passes the reports on to
// its own listener when that is a button listener (a button with several
// looks, such as play and pause).
#pragma once

#include "skin/ButtonListener.h"
#include "skin/Widget.h"

#include <vector>

namespace skin {

class MultiNodeWidget : public Widget, public ButtonListener {
public:
    void load(const Properties& skin, NodeRecord record) override;
    void tick(double elapsed) override;

    int frame_count() const { return static_cast<int>(children().size()); }
    int frame() const { return m_frame; }
    // Shows frame index (held to the frames there are) and restarts its delay.
    void set_frame(int index);
    bool movie() const { return m_movie; }
    void set_movie(bool movie) { m_movie = movie; }
    double frame_delay(int index) const;

    // Parses a decimal number of seconds; fallback for an empty, malformed
    // or non-finite one.
    static double parse_delay(StringView text, double fallback);

    void clicked(ButtonWidget& button, Point point) override;
    void pressed_changed(ButtonWidget& button, Point point, bool cancelled) override;
    void dragged(ButtonWidget& button, Point point, Point delta) override;

private:
    ButtonListener* forward() const;

    std::vector<double> m_delays;
    double m_delay { -1.0 };
    double m_elapsed { 0.0 };
    int m_frame { 0 };
    bool m_movie { false };
};

}
