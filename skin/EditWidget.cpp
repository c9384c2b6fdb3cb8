/*
 * Keeps a TextEntry (text, caret, selection) and mirrors its real and shown text into the
 * TextWidget base, which lays out and measures the shown text. Pointer presses make the widget the
 * host's field and place the caret, and moves while selecting stretch the selection. While a host
 * holds it, the host passes keys and characters through entry_key and entry_character. Every
 * change to the entry goes through entry_changed, which repaints and tells the EditListener only
 * when the entry's revision moved. Drawing maps text indices to shown indices and uses the
 * measured per-unit extents for the selection, the caret and horizontal scrolling.
 */
#include "skin/EditWidget.h"

#include "skin/Painter.h"
#include "skin/TextEntryHost.h"

#include <algorithm>

namespace skin {

EditWidget::~EditWidget()
{
    // Ends entry while this widget is still the host's field, so that the host is told before the
    // widget goes away.
    if (m_host)
        m_host->end(*this);
}

void EditWidget::load(const Properties& skin, NodeRecord record)
{
    TextWidget::load(skin, record);
    m_background = skin.color_property(record, u"background_color", Color { 0, 0, 0, 255 });
    m_entry.set_multi_line(m_wrap);
    // The text loaded by TextWidget goes through the entry and is read back, so the widget keeps
    // whatever text the entry holds.
    m_entry.set_text(m_text);
    m_text = m_entry.text();
    m_shown = m_entry.shown_text();
    // text_changed comes after m_shown is set, because drawn_text returns m_shown.
    text_changed();
}

EditListener* EditWidget::edit_listener() const { return dynamic_cast<EditListener*>(listener()); }

void EditWidget::set_text(StringView text)
{
    if (m_entry.text() == text)
        return;
    unsigned before = m_entry.revision();
    m_entry.set_text(text);
    entry_changed(before);
}

void EditWidget::entry_changed(unsigned revision_before)
{
    String shown = m_entry.shown_text();
    // Only a change of revision counts as a text change; caret or selection moves alone repaint
    // without telling the listener.
    bool text_differs = m_entry.revision() != revision_before;
    if (shown != m_shown) {
        m_shown = std::move(shown);
        text_changed();
        // A growing widget may need a new size for the new shown text, so its layout is redone.
        if (m_grow)
            invalidate_layout();
    }
    m_text = m_entry.text();
    keep_caret_in_view();
    mark_repaint();
    if (text_differs) {
        if (EditListener* l = edit_listener())
            l->text_changed(*this);
    }
}

void EditWidget::set_password(bool password)
{
    if (password == m_entry.password())
        return;
    // The shown text changes (stars or the real text) but the revision is not compared, so the
    // listener hears nothing.
    m_entry.set_password(password);
    m_shown = m_entry.shown_text();
    text_changed();
    mark_repaint();
}

void EditWidget::set_selection(int start, int end)
{
    m_entry.set_selection(start, end);
    keep_caret_in_view();
    mark_repaint();
}

void EditWidget::entry_started(TextEntryHost& host)
{
    m_host = &host;
    m_entry.set_clipboard(&host.clipboard());
    mark_repaint();
}

void EditWidget::entry_ended()
{
    m_host = nullptr;
    m_entry.set_clipboard(nullptr);
    m_selecting = false;
    mark_repaint();
    if (EditListener* l = edit_listener())
        l->entry_ended(*this);
}

bool EditWidget::entry_key(const KeyEvent& event)
{
    // Snapshot of revision, caret and selection, so that entry_changed runs only when the key
    // really changed something.
    const unsigned before = m_entry.revision();
    const int caret = m_entry.caret();
    const int start = m_entry.selection_start();
    const int end = m_entry.selection_end();
    if (m_entry.key(event)) {
        if (m_entry.revision() != before || m_entry.caret() != caret || m_entry.selection_start() != start
            || m_entry.selection_end() != end)
            entry_changed(before);
        return true;
    }
    // Keys that type characters: the character arrives on its own.
    auto code = static_cast<int>(event.code);
    // Relies on KeyCode's order: letters and digits lie between A and Digit9, and the punctuation
    // between Plus and Slash. These keys are taken even when the entry ignored them, because their
    // character arrives through entry_character.
    bool typing = (code >= static_cast<int>(KeyCode::A) && code <= static_cast<int>(KeyCode::Digit9))
        || event.code == KeyCode::Space || event.code == KeyCode::Star || event.code == KeyCode::Hash
        || (code >= static_cast<int>(KeyCode::Plus) && code <= static_cast<int>(KeyCode::Slash));
    return typing;
}

bool EditWidget::entry_character(char16_t character)
{
    unsigned before = m_entry.revision();
    if (!m_entry.type(character))
        return false;
    entry_changed(before);
    return true;
}

bool EditWidget::pointer(const PointerEvent& event)
{
    if (event.down && !event.cancel) {
        // A press starts entry only when a host exists and holds another field; with no host the
        // caret is still placed here.
        if (TextEntryHost* host = TextEntryHost::current(); host && host->entry() != this)
            host->start(*this);
        int at = position_at(event.point);
        // A press collapses the selection to the pressed position and begins a drag selection.
        m_entry.set_selection(at, at);
        m_selecting = true;
        keep_caret_in_view();
        mark_repaint();
        return true;
    }
    // A release or cancel ends the drag; it is reported as handled only when a drag was under way.
    bool was = m_selecting;
    m_selecting = false;
    return was;
}

bool EditWidget::pointer_move(const PointerEvent& event)
{
    if (!m_selecting)
        return false;
    // The anchor is the end of the selection away from the caret. For example, with [2, 5) and the
    // caret at 5 the anchor is 2, and dragging to 1 gives set_selection(2, 1).
    int anchor = m_entry.caret() == m_entry.selection_end() ? m_entry.selection_start() : m_entry.selection_end();
    int at = position_at(event.point);
    if (at != m_entry.caret()) {
        m_entry.set_selection(anchor, at);
        keep_caret_in_view();
        mark_repaint();
    }
    return true;
}

void EditWidget::layout_vertical()
{
    TextWidget::layout_vertical();
    // The host is told after the base has placed the widget, so it sees the new position.
    if (m_host)
        m_host->placed(*this);
}

void EditWidget::shown_changed(bool shown)
{
    TextWidget::shown_changed(shown);
    if (!shown && m_host)
        m_host->end(*this);
}

int EditWidget::extent_before(int shown_index)
{
    const auto& extents = measured().extents;
    if (shown_index <= 0 || extents.empty())
        return 0;
    // extents[i] is the width up to and including unit i, so the width before n units is extents[n
    // - 1]. For example, index 3 reads extents[2]. The index is held to the extents' size.
    size_t i = std::min(static_cast<size_t>(shown_index), extents.size()) - 1;
    return extents[i];
}

int EditWidget::line_left(const TextLine& line)
{
    int width = extent_before(line.end) - extent_before(line.start);
    // A single line wider than the widget ignores the alignment and is moved left by the scroll;
    // justify falls to the default (left).
    if (!m_wrap && width > size().width)
        return -m_scroll;
    switch (m_halign) {
    case HorizontalAlign::center:
        return (size().width - width) / 2;
    case HorizontalAlign::right:
        return size().width - width;
    default:
        return 0;
    }
}

void EditWidget::keep_caret_in_view()
{
    if (m_wrap) {
        m_scroll = 0;
        return;
    }
    int width = size().width;
    int total = extent_before(static_cast<int>(m_shown.size()));
    if (total <= width) {
        m_scroll = 0;
        return;
    }
    int caret_x = extent_before(m_entry.shown_index(m_entry.caret()));
    // Keeps caret_x inside the window [m_scroll, m_scroll + width - 1]. For example, with width
    // 100, total 300, caret_x 150 and scroll 0, the scroll becomes 51 and the caret is drawn at
    // column 99.
    if (caret_x - m_scroll > width - 1)
        m_scroll = caret_x - width + 1;
    if (caret_x - m_scroll < 0)
        m_scroll = caret_x;
    // The upper limit total - width + 1 leaves one column after the last character for the caret
    // at the end.
    m_scroll = std::clamp(m_scroll, 0, std::max(0, total - width + 1));
}

int EditWidget::position_at(Point point)
{
    const auto& all = lines();
    if (all.empty())
        return 0;
    int h = std::max(1, line_height());
    int top = position().y + block_top(static_cast<int>(all.size()));
    // The row is held to the existing lines, so points above or below the block land on the first
    // or the last line.
    int row = std::clamp((point.y - top) / h, 0, static_cast<int>(all.size()) - 1);
    const TextLine& line = all[static_cast<size_t>(row)];
    // Converts x to the same frame as the extents: relative to the line's left end, plus the
    // extent before the line's first index.
    int x = point.x - position().x - line_left(line) + extent_before(line.start);
    // The shown index whose boundary is nearest to x.
    int best = line.start;
    for (int i = line.start; i <= line.end; ++i) {
        // Strict comparison: on a tie the earlier boundary wins.
        if (std::abs(extent_before(i) - x) < std::abs(extent_before(best) - x))
            best = i;
    }
    // Back from a shown index to a text index (they differ for a password
    // holding surrogate pairs).
    int index = 0;
    // Gives the first text index whose shown index reaches best.
    while (index < static_cast<int>(m_entry.text().size()) && m_entry.shown_index(index) < best)
        ++index;
    return index;
}

void EditWidget::draw(RenderSurface& canvas, Point origin)
{
    Rect area { origin, size() };
    if (area.empty())
        return;
    fill(canvas, area, m_background);
    const auto& all = lines();
    const int h = line_height();
    // Without a font only the background and the children are drawn.
    if (!m_font) {
        paint_children(canvas, origin);
        return;
    }
    ClipScope clip(canvas, area);
    int y = origin.y + block_top(static_cast<int>(all.size()));
    int selection_start = m_entry.shown_index(m_entry.selection_start());
    int selection_end = m_entry.shown_index(m_entry.selection_end());
    int caret = m_entry.shown_index(m_entry.caret());
    const StringView shown = m_shown;
    for (const TextLine& line : all) {
        int left = origin.x + line_left(line);
        int base = extent_before(line.start);
        // One pixel wider than the text, so that nothing of the last glyph is cut.
        Rect row { left, y, extent_before(line.end) - base + 1, h };
        m_font->draw_text(canvas, row, line.of(shown), m_color, HorizontalAlign::left, VerticalAlign::top, false);
        if (m_host) {
            // The selection is the part of [selection_start, selection_end) that lies on this
            // line; it is drawn only while entering.
            int from = std::max(selection_start, line.start);
            int to = std::min(selection_end, line.end);
            if (from < to) {
                // The selection: text colour behind, the text again in the
                // background colour, cut to the selected part.
                Rect box { left + extent_before(from) - base, y, extent_before(to) - extent_before(from), h };
                fill(canvas, box, m_color);
                ClipScope selected(canvas, box);
                m_font->draw_text(canvas, row, line.of(shown), m_background, HorizontalAlign::left,
                    VerticalAlign::top, false);
            }
        }
        y += h;
    }
    if (m_host) {
        // The caret, on the line that holds it (the last for the end).
        int y_line = origin.y + block_top(static_cast<int>(all.size()));
        const TextLine* holder = nullptr;
        for (const TextLine& line : all) {
            // A caret on the boundary between two lines goes to the earlier line, because the
            // search stops at the first match.
            if (caret >= line.start && caret <= line.end) {
                holder = &line;
                break;
            }
            y_line += h;
        }
        int left = origin.x;
        int x = left;
        if (holder)
            x = left + line_left(*holder) + extent_before(caret) - extent_before(holder->start);
        else
            y_line = origin.y + block_top(1);
        int caret_width = std::max(1, h / 16);
        // The width is a sixteenth of the line height and at least 1. x is held so that the caret
        // stays inside the right edge.
        fill(canvas, Rect { std::min(x, area.right() - caret_width), y_line, caret_width, std::max(h, 1) }, m_color);
    }
    paint_children(canvas, origin);
}

}
