/*
 * Lays out and paints text made of runs that differ in font and colour. measure() joins all runs
 * into one plain string with extents that add up across runs, and caches them until the runs
 * change. lines() breaks that string at the current width and caches the lines for that width.
 * draw() and compute_preferred() both work from these caches. A run without a font adds no width
 * and no height.
 */
#include "skin/RichTextWidget.h"

#include "skin/Language.h"
#include "skin/TextWidget.h"

#include <algorithm>

namespace skin {

void RichTextWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    m_font = skin.font_property(record, u"font", nullptr);
    m_color = skin.color_property(record, u"color", Color { 0, 0, 0, 255 });
    m_grow = skin.int_property(record, u"grow", 0) != 0;
    m_wrap = skin.int_property(record, u"wrap", 0) != 0;
    m_halign = parse_horizontal_align(skin.string_property(record, u"halign"));
    m_valign = parse_vertical_align(skin.string_property(record, u"valign"));
    m_runs.clear();
    String key = skin.string_property(record, u"text");
    if (!key.empty())
        m_runs.push_back({ Language::text(key), m_font, m_color });
    // Loading may change fonts and text, so the extents are rebuilt on their next use.
    m_measured = false;
}

void RichTextWidget::set_runs(std::vector<TextRun> runs)
{
    // TextRun equality compares text, font pointer and colour; identical runs skip the relayout
    // and the repaint.
    if (runs == m_runs)
        return;
    m_runs = std::move(runs);
    m_measured = false;
    // Only a growing widget's preferred size depends on its text, so only then must layout run
    // again.
    if (m_grow)
        invalidate_layout();
    mark_repaint();
}

String RichTextWidget::plain_text() const
{
    String out;
    for (const auto& run : m_runs)
        out += run.text;
    return out;
}

void RichTextWidget::measure()
{
    if (m_measured)
        return;
    m_plain.clear();
    m_extents.clear();
    m_run_starts.clear();
    int offset = 0;
    for (const auto& run : m_runs) {
        m_run_starts.push_back(static_cast<int>(m_plain.size()));
        m_plain += run.text;
        std::vector<int> extents = run.font ? run.font->measure(run.text, -1, true).extents : std::vector<int> {};
        // The font's extents are padded or trimmed to one per code unit, repeating the last value
        // (or 0 for a run without a font), so every index of m_plain has an entry in m_extents.
        extents.resize(run.text.size(), extents.empty() ? 0 : extents.back());
        // Adding the running total makes extents count from the start of m_plain. For example,
        // runs "ab" (5, 10) and "c" (4) give 5, 10, 14.
        for (int e : extents)
            m_extents.push_back(offset + e);
        offset = m_extents.empty() ? 0 : m_extents.back();
    }
    m_measured = true;
    // New extents make the wrapped lines stale. The value -1 never equals a real width, so lines()
    // rebuilds them.
    m_lines_width = -1;
}

int RichTextWidget::run_at(int index) const
{
    // Finds the last run starting at or before index. With starts 0, 2, 2, 5 and index 3,
    // upper_bound points at 5 and the result is run 2; the empty run 1 is skipped. With no runs
    // the result is -1.
    auto it = std::upper_bound(m_run_starts.begin(), m_run_starts.end(), index);
    return static_cast<int>(it - m_run_starts.begin()) - 1;
}

const std::vector<RichTextWidget::Line>& RichTextWidget::lines()
{
    measure();
    int width = size().width;
    if (m_lines_width == width)
        return m_lines;
    m_lines.clear();
    auto spans = m_wrap ? LineBreaker::wrap(m_plain, m_extents, width) : LineBreaker::single(m_plain);
    for (const TextLine& span : spans) {
        Line line { span, 0, 0, 0 };
        int before = span.start > 0 ? m_extents[static_cast<size_t>(span.start - 1)] : 0;
        // A line's width is the difference of the cumulative extents across its span. For span
        // 3..7 with extents[2] = 30 and extents[6] = 75, the width is 45.
        line.width = span.end > span.start ? m_extents[static_cast<size_t>(span.end - 1)] - before : 0;
        int descent = 0;
        // Every run that has code units on the line (or the run the line
        // starts in, for an empty line) sets its height.
        int first = run_at(span.start);
        int last = span.end > span.start ? run_at(span.end - 1) : first;
        // first is -1 when there are no runs, hence the clamp to 0.
        for (int r = std::max(first, 0); r <= last && r < static_cast<int>(m_runs.size()); ++r) {
            const auto& font = m_runs[static_cast<size_t>(r)].font;
            if (!font)
                continue;
            line.ascent = std::max(line.ascent, font->ascent());
            descent = std::max(descent, font->descent());
        }
        // The tallest ascent and the deepest descent may come from different runs, so the line can
        // be taller than any single font.
        line.height = line.ascent + descent;
        m_lines.push_back(line);
    }
    m_lines_width = width;
    return m_lines;
}

void RichTextWidget::compute_preferred(Axis axis, PreferredPair& pair)
{
    Widget::compute_preferred(axis, pair);
    if (!m_grow)
        return;
    int extent = 0;
    if (axis == Axis::horizontal) {
        measure();
        // The preferred width is the whole text laid end to end, whether or not wrapping is on.
        extent = m_extents.empty() ? 0 : m_extents.back();
    } else {
        // The preferred height is the sum of the lines at the current width.
        for (const Line& line : lines())
            extent += line.height;
    }
    pair.preferred = std::max(pair.preferred, extent);
}

void RichTextWidget::draw(RenderSurface& canvas, Point origin)
{
    Rect area { origin, size() };
    const auto& all = lines();
    if (!area.empty() && !all.empty()) {
        ClipScope clip(canvas, area);
        int block = 0;
        for (const Line& line : all)
            block += line.height;
        int y = origin.y;
        if (m_valign == VerticalAlign::center)
            y += (area.height - block) / 2;
        else if (m_valign == VerticalAlign::bottom)
            y += area.height - block;
        for (const Line& line : all) {
            if (y >= area.bottom())
                break;
            int x = origin.x;
            if (m_halign == HorizontalAlign::center)
                x += (area.width - line.width) / 2;
            else if (m_halign == HorizontalAlign::right)
                x += area.width - line.width;
            // Subtracting the extent before the line start makes each piece's x relative to the
            // line's own left edge.
            int line_start_extent = line.span.start > 0 ? m_extents[static_cast<size_t>(line.span.start - 1)] : 0;
            // One piece per run on the line, each drawn left-aligned at its
            // own offset with its top placed so the baselines meet.
            int index = line.span.start;
            while (index < line.span.end) {
                int r = run_at(index);
                const TextRun& run = m_runs[static_cast<size_t>(r)];
                int run_end = m_run_starts[static_cast<size_t>(r)] + static_cast<int>(run.text.size());
                int piece_end = std::min(run_end, line.span.end);
                if (run.font) {
                    int before = index > 0 ? m_extents[static_cast<size_t>(index - 1)] : 0;
                    int piece_width = m_extents[static_cast<size_t>(piece_end - 1)] - before;
                    // Placing the top at the line ascent minus the run ascent puts every run's
                    // baseline at the same y.
                    Rect piece { x + before - line_start_extent, y + line.ascent - run.font->ascent(),
                        piece_width + 1, run.font->height() };
                    StringView text = StringView(m_plain).substr(static_cast<size_t>(index),
                        static_cast<size_t>(piece_end - index));
                    run.font->draw_text(canvas, piece, text, run.color, HorizontalAlign::left, VerticalAlign::top,
                        false);
                }
                // Taking the max with index + 1 guarantees the loop advances.
                index = std::max(piece_end, index + 1);
            }
            y += line.height;
        }
    }
    // Children are painted after the text, so they appear above it.
    paint_children(canvas, origin);
}

}
