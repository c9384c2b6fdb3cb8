/*
 * Shows one child at a time and, as a movie, steps to the next child in tick after each frame's
 * delay. load reads the delay of each child and the multinode before tick uses them; set_frame is
 * the one place that changes visibility and restarts the timer. Button reports from the frames go
 * through forward to the multinode's own listener.
 */
#include "skin/MultiNodeWidget.h"

#include "skin/ButtonWidget.h"
#include "skin/Language.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace skin {

double MultiNodeWidget::parse_delay(StringView text, double fallback)
{
    // More than 64 code units, or any one above 127, gives the fallback before parsing.
    if (text.empty() || text.size() > 64)
        return fallback;
    std::string narrow;
    for (char16_t c : text) {
        if (c > 127)
            return fallback;
        narrow.push_back(static_cast<char>(c));
    }
    const char* begin = narrow.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // Trailing spaces and tabs are allowed, and strtod skips leading white space, so " 0.5\t"
    // gives 0.5 while "1s" or "inf" give the fallback.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == begin || (end && *end != 0) || !std::isfinite(value))
        return fallback;
    return value;
}

void MultiNodeWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    m_delay = parse_delay(skin.string_property(record, u"delay"), -1.0);
    m_movie = skin.int_property(record, u"movie", 0) != 0;
    String key = skin.string_property(record, u"text");
    String shown = key.empty() ? String() : Language::text(key);
    m_delays.clear();
    const auto& frames = children();
    for (size_t i = 0; i < frames.size(); ++i) {
        Widget& frame = *frames[i];
        NodeRecord child_record = skin.child(record, static_cast<int>(i));
        // Child i's record supplies frame i's delay; -1 marks a frame without one.
        m_delays.push_back(parse_delay(skin.string_property(child_record, u"delay"), -1.0));
        if (!key.empty())
            frame.set_text_by_id(u"#text", shown);
        if (auto* button = dynamic_cast<ButtonWidget*>(&frame))
            button->set_listener(this);
    }
    // With -1, set_frame(0) differs from the current frame, so every other frame is hidden at
    // load.
    m_frame = -1;
    set_frame(0);
}

double MultiNodeWidget::frame_delay(int index) const
{
    double own = index >= 0 && static_cast<size_t>(index) < m_delays.size() ? m_delays[static_cast<size_t>(index)] : -1.0;
    // A negative own delay defers to the multinode's; a negative result means the frame stays.
    return own >= 0 ? own : m_delay;
}

void MultiNodeWidget::set_frame(int index)
{
    const auto& frames = children();
    if (frames.empty()) {
        m_frame = 0;
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(frames.size()) - 1);
    m_elapsed = 0.0;
    // Picking the current frame only restarts its delay.
    if (index == m_frame)
        return;
    m_frame = index;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (static_cast<int>(i) != index)
            frames[i]->set_visible(false);
    }
    frames[static_cast<size_t>(index)]->set_visible(true);
}

void MultiNodeWidget::tick(double elapsed)
{
    Widget::tick(elapsed);
    if (!m_movie || !shown() || frame_count() < 2)
        return;
    double delay = frame_delay(m_frame);
    if (delay < 0)
        return;
    m_elapsed += elapsed;
    if (m_elapsed >= delay) {
        double left = m_elapsed - delay;
        set_frame((m_frame + 1) % frame_count());
        // Keep what is left over, but never more than the new frame's delay.
        double next = frame_delay(m_frame);
        // Example: delay 0.5 with 0.7 s elapsed leaves 0.2; if the next frame's delay is 0.1, it
        // keeps 0.1 and changes on the next tick.
        m_elapsed = next >= 0 ? std::min(left, next) : 0.0;
    }
}

ButtonListener* MultiNodeWidget::forward() const { return dynamic_cast<ButtonListener*>(listener()); }

void MultiNodeWidget::clicked(ButtonWidget& button, Point point)
{
    if (ButtonListener* l = forward())
        l->clicked(button, point);
}

void MultiNodeWidget::pressed_changed(ButtonWidget& button, Point point, bool cancelled)
{
    if (ButtonListener* l = forward())
        l->pressed_changed(button, point, cancelled);
}

void MultiNodeWidget::dragged(ButtonWidget& button, Point point, Point delta)
{
    if (ButtonListener* l = forward())
        l->dragged(button, point, delta);
}

}
