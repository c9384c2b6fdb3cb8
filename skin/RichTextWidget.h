// "richtext": text made of runs, each with its own text, font and colour
// (the main list shows the part of a name that matched the keypad filter in
// another colour). Loading makes one run of the translated "text" with the
// widget's "font" and "color"; screens replace the runs. "wrap", "grow",
// "halign" and "valign" work as for "text". Runs of several fonts on one
// line share its baseline; the line is as high as its tallest run.
#pragma once

#include "skin/Color.h"
#include "skin/FontRep.h"
#include "skin/LineBreaker.h"
#include "skin/Widget.h"

#include <memory>
#include <vector>

namespace skin {

struct TextRun {
    String text;
    std::shared_ptr<FontRep> font;
    Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class RichTextWidget : public Widget {
public:
    void load(const Properties& skin, NodeRecord record) override;

    const std::vector<TextRun>& runs() const { return m_runs; }
    void set_runs(std::vector<TextRun> runs);
    // The widget's own font and colour, for screens that build runs.
    const std::shared_ptr<FontRep>& font() const { return m_font; }
    Color color() const { return m_color; }
    // All runs' texts one after another.
    String plain_text() const;

    struct Line {
        TextLine span; // code units of plain_text()
        int width { 0 };
        int ascent { 0 };
        int height { 0 };
    };
    const std::vector<Line>& lines();

protected:
    void draw(RenderSurface& canvas, Point origin) override;
    void compute_preferred(Axis axis, PreferredPair& pair) override;

private:
    void measure();
    int run_at(int index) const;

    std::vector<TextRun> m_runs;
    std::shared_ptr<FontRep> m_font;
    Color m_color { 0, 0, 0, 255 };
    HorizontalAlign m_halign { HorizontalAlign::center };
    VerticalAlign m_valign { VerticalAlign::center };
    bool m_wrap { false };
    bool m_grow { false };

    bool m_measured { false };
    String m_plain;
    std::vector<int> m_extents; // across all runs
    std::vector<int> m_run_starts; // first code unit of each run in m_plain
    std::vector<Line> m_lines;
    int m_lines_width { -1 };
};

}
