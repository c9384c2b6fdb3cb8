// "text": one font, one colour, aligned in its rectangle. "text" is a
// language key (its text, or the key itself, is shown); "wrap" breaks lines
// at spaces and line feeds to the widget's width; with "wrap" and
// "ellipsis" a line that would be cut at the bottom is left out and "…" is
// drawn at the bottom instead. "grow" makes the text's size its preferred
// size (the minimum too with "grow_min"), so a change of text lays the form
// out again; without it a change only repaints.
//
// "halign": "LEFT", "CENTER", "RIGHT", "JUSTIFY" (drawn as left); "valign":
// "TOP", "VCENTER", "BOTTOM"; anything else gives the centre.
#pragma once

#include "skin/Color.h"
#include "skin/FontRep.h"
#include "skin/LineBreaker.h"
#include "skin/Widget.h"

#include <memory>
#include <optional>
#include <vector>

namespace skin {

HorizontalAlign parse_horizontal_align(StringView name);
VerticalAlign parse_vertical_align(StringView name);

class TextWidget : public Widget {
public:
    static constexpr char16_t ellipsis_character = u'\x2026';

    void load(const Properties& skin, NodeRecord record) override;

    // The shown text (already translated).
    const String& text() const { return m_text; }
    virtual void set_text(StringView text);
    void set_color(Color colour);
    Color color() const { return m_color; }
    void set_font(std::shared_ptr<FontRep> font);
    const std::shared_ptr<FontRep>& font() const { return m_font; }

    bool wraps() const { return m_wrap; }
    bool grows() const { return m_grow; }
    void set_wrap(bool wrap);
    void set_ellipsis(bool ellipsis);
    void set_alignment(HorizontalAlign horizontal, VerticalAlign vertical);

    // The lines at the current width.
    const std::vector<TextLine>& lines();
    int line_height() const { return m_font ? m_font->height() : 0; }

    void set_text_by_id(StringView id, StringView text) override;

protected:
    void draw(RenderSurface& canvas, Point origin) override;
    void compute_preferred(Axis axis, PreferredPair& pair) override;
    // Draws what text() would show; an edit shows stars or its own text.
    virtual StringView drawn_text() const { return m_text; }
    // Forgets measurements and line breaks of the drawn text.
    void text_changed();
    const TextExtent& measured();
    // The vertical position of the first line's top inside the rectangle.
    int block_top(int line_count) const;

    String m_text;
    std::shared_ptr<FontRep> m_font;
    Color m_color { 0, 0, 0, 255 };
    HorizontalAlign m_halign { HorizontalAlign::center };
    VerticalAlign m_valign { VerticalAlign::center };
    bool m_wrap { false };
    bool m_ellipsis { false };
    bool m_grow { false };
    bool m_grow_min { false };

private:
    std::optional<TextExtent> m_extent;
    std::vector<TextLine> m_lines;
    int m_lines_width { -1 };
};

}
