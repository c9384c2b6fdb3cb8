/*
 * Reads a text widget's settings from skin properties, sizes it for layout when grow is set, and
 * draws its lines inside its rectangle. The measurement and the line breaks are cached;
 * text_changed clears both, and measured and lines rebuild them on demand for compute_preferred
 * and draw.
 */
#include "skin/TextWidget.h"

#include "skin/Language.h"

namespace skin {

HorizontalAlign parse_horizontal_align(StringView name)
{
    if (name == u"LEFT")
        return HorizontalAlign::left;
    if (name == u"RIGHT")
        return HorizontalAlign::right;
    if (name == u"JUSTIFY")
        return HorizontalAlign::justify;
    // Any unknown name, the empty one included, centres the text; the same holds vertically.
    return HorizontalAlign::center;
}

VerticalAlign parse_vertical_align(StringView name)
{
    if (name == u"TOP")
        return VerticalAlign::top;
    if (name == u"BOTTOM")
        return VerticalAlign::bottom;
    return VerticalAlign::center;
}

void TextWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    String key = skin.string_property(record, u"text");
    // An empty key leaves the text empty without asking Language.
    m_text = key.empty() ? String() : Language::text(key);
    m_font = skin.font_property(record, u"font", nullptr);
    m_grow = skin.int_property(record, u"grow", 0) != 0;
    m_grow_min = skin.int_property(record, u"grow_min", 0) != 0;
    m_wrap = skin.int_property(record, u"wrap", 0) != 0;
    m_ellipsis = skin.int_property(record, u"ellipsis", 0) != 0;
    m_color = skin.color_property(record, u"color", Color { 0, 0, 0, 255 });
    m_halign = parse_horizontal_align(skin.string_property(record, u"halign"));
    m_valign = parse_vertical_align(skin.string_property(record, u"valign"));
    text_changed();
}

void TextWidget::set_text(StringView text)
{
    if (m_text == text)
        return;
    m_text = String(text);
    text_changed();
    // Only a growing widget's size depends on its text, so only then is layout redone.
    if (m_grow)
        invalidate_layout();
    mark_repaint();
}

void TextWidget::text_changed()
{
    m_extent.reset();
    m_lines.clear();
    // -1 matches no real width, so the next lines() call breaks the text again.
    m_lines_width = -1;
}

void TextWidget::set_color(Color colour)
{
    if (m_color == colour)
        return;
    m_color = colour;
    mark_repaint();
}

void TextWidget::set_font(std::shared_ptr<FontRep> font)
{
    if (m_font == font)
        return;
    m_font = std::move(font);
    text_changed();
    if (m_grow)
        invalidate_layout();
    mark_repaint();
}

void TextWidget::set_wrap(bool wrap)
{
    // Clears the line cache even when the value is unchanged, and never asks for a new layout.
    m_wrap = wrap;
    text_changed();
    mark_repaint();
}

void TextWidget::set_ellipsis(bool ellipsis)
{
    m_ellipsis = ellipsis;
    mark_repaint();
}

void TextWidget::set_alignment(HorizontalAlign horizontal, VerticalAlign vertical)
{
    m_halign = horizontal;
    m_valign = vertical;
    mark_repaint();
}

void TextWidget::set_text_by_id(StringView id, StringView text)
{
    if (this->id() == id)
        set_text(text);
    Widget::set_text_by_id(id, text);
}

const TextExtent& TextWidget::measured()
{
    if (!m_extent) {
        if (m_font)
            m_extent = m_font->measure(drawn_text(), -1, true);
        else
            m_extent = TextExtent {};
    }
    return *m_extent;
}

const std::vector<TextLine>& TextWidget::lines()
{
    int width = size().width;
    // Breaks are redone when the width changed since the last call, or when the cache is empty but
    // there is text; without wrap the width is recorded but unused.
    if (m_lines_width != width || (m_lines.empty() && !drawn_text().empty())) {
        m_lines = m_wrap ? LineBreaker::wrap(drawn_text(), measured().extents, width) : LineBreaker::single(drawn_text());
        m_lines_width = width;
    }
    return m_lines;
}

void TextWidget::compute_preferred(Axis axis, PreferredPair& pair)
{
    Widget::compute_preferred(axis, pair);
    if (!m_grow)
        return;
    // Horizontally the whole text's measured width counts, vertically the line count times the
    // font height: 3 lines of a 14-pixel font ask for 42.
    int extent = axis == Axis::horizontal ? measured().width : static_cast<int>(lines().size()) * line_height();
    pair.preferred = std::max(pair.preferred, extent);
    if (m_grow_min)
        pair.minimum = std::max(pair.minimum, extent);
}

int TextWidget::block_top(int line_count) const
{
    int block = line_count * line_height();
    switch (m_valign) {
    case VerticalAlign::top:
        return 0;
    case VerticalAlign::bottom:
        return size().height - block;
    case VerticalAlign::center:
        break;
    }
    // Centre halves the free space with integer division: a 50-pixel rectangle holding two
    // 12-pixel lines starts at 13. For bottom and centre, a block taller than the rectangle gets a
    // negative top.
    return (size().height - block) / 2;
}

void TextWidget::draw(RenderSurface& canvas, Point origin)
{
    Rect area { origin, size() };
    if (m_font && !area.empty() && !drawn_text().empty()) {
        ClipScope clip(canvas, area);
        if (!canvas.clip().empty()) {
            const auto& all = lines();
            const int h = line_height();
            const StringView shown = drawn_text();
            int y = origin.y + block_top(static_cast<int>(all.size()));
            const bool whole_lines = m_wrap && m_ellipsis;
            size_t drawn = 0;
            for (const TextLine& line : all) {
                // With wrap and ellipsis a line that would only partly fit also stops the loop: in
                // a 50-pixel top-aligned rectangle with 12-pixel lines, the lines at 0, 12, 24 and
                // 36 are drawn and the one at 48 is not.
                if (y >= area.bottom() || (whole_lines && y + h > area.bottom()))
                    break;
                m_font->draw_text(canvas, Rect { origin.x, y, area.width, h }, line.of(shown), m_color, m_halign,
                    VerticalAlign::top, m_ellipsis);
                y += h;
                ++drawn;
            }
            // Some lines were left out, so the ellipsis character alone is drawn in the bottom
            // line-height band.
            if (whole_lines && drawn < all.size()) {
                const char16_t mark[] = { ellipsis_character, 0 };
                m_font->draw_text(canvas, Rect { origin.x, area.bottom() - h, area.width, h }, mark, m_color,
                    m_halign, VerticalAlign::top, false);
            }
        }
    }
    paint_children(canvas, origin);
}

}
