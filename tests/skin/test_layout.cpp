// Layout: the nine scale modes on both axes, preferred pairs and their
// caches, and the sharing rules of the tables.
#include "skin/ScaleMode.h"

#include "skin/ProgressWidget.h"
#include "skin/TableWidget.h"
#include "skin/Widget.h"

#include <gtest/gtest.h>

namespace {

using skin::Axis;
using skin::Point;
using skin::PreferredPair;
using skin::Rect;
using skin::ScaleMode;
using skin::Widget;

// A widget that reports a fixed preferred pair on each axis and counts how
// often it was asked to compute one.
class FixedPair : public Widget {
public:
    FixedPair(PreferredPair width, PreferredPair height) : m_width(width), m_height(height) { }
    int computed { 0 };

protected:
    // Counts every call so tests can tell a cached pair from a recomputed one. The horizontal axis
    // gets the width pair and the vertical axis the height pair.
    void compute_preferred(Axis axis, PreferredPair& pair) override
    {
        ++computed;
        pair = axis == Axis::horizontal ? m_width : m_height;
    }

private:
    PreferredPair m_width;
    PreferredPair m_height;
};

// Creates a W, hands ownership to parent and returns the raw pointer, which stays valid while
// parent holds the child.
template<typename W, typename... Args>
W* add(Widget& parent, Args&&... args)
{
    auto owned = std::make_unique<W>(std::forward<Args>(args)...);
    W* w = owned.get();
    parent.add_child(std::move(owned));
    return w;
}

// Horizontal goes first, because a new width drops the cached height pair, as
// CachedUntilTheTreeOrTheWidthChanges shows.
void place(Widget& root, Rect r)
{
    root.place_horizontal(r.x, r.width);
    root.place_vertical(r.y, r.height);
}

// Only the exact upper-case names match. Lower case, a trailing space, a cut or extended name and
// the empty string all fall back to BOTH_SIDE.
TEST(ScaleModeNames, MatchExactly)
{
    const struct {
        const char16_t* text;
        ScaleMode mode;
    } cases[] = {
        { u"MIN_SIDE", ScaleMode::MIN_SIDE },
        { u"BOTH_SIDE", ScaleMode::BOTH_SIDE },
        { u"MAX_SIDE", ScaleMode::MAX_SIDE },
        { u"RATIO", ScaleMode::RATIO },
        { u"CENTER", ScaleMode::CENTER },
        { u"MIN_SIDE_NO_SIZE", ScaleMode::MIN_SIDE_NO_SIZE },
        { u"MAX_SIDE_NO_SIZE", ScaleMode::MAX_SIDE_NO_SIZE },
        { u"BOTH_SIDE_NO_SIZE", ScaleMode::BOTH_SIDE_NO_SIZE },
        { u"CENTER_NO_SIZE", ScaleMode::CENTER_NO_SIZE },
        { u"center", ScaleMode::BOTH_SIDE },
        { u"CENTER ", ScaleMode::BOTH_SIDE },
        { u"MIN_SIDE_NO_SIZ", ScaleMode::BOTH_SIDE },
        { u"MAX_SIDEX", ScaleMode::BOTH_SIDE },
        { u"", ScaleMode::BOTH_SIDE },
    };
    for (const auto& c : cases)
        EXPECT_EQ(skin::parse_scale_mode(c.text), c.mode) << text::to_utf8(c.text);
}

// One child of design size (40, 30) with margins (5, 3) before and (7, 2)
// after, in a parent at (100, 200) of 100 x 80 (and 20 x 10 for the tight cases).
TEST(FreePlacement, EveryModeOnEveryAxis)
{
    const struct {
        ScaleMode mode;
        Rect wide;  // in 100 x 80
        Rect tight; // in 20 x 10
    } cases[] = {
        { ScaleMode::MIN_SIDE, { 105, 203, 40, 30 }, { 105, 203, 15, 7 } },
        { ScaleMode::BOTH_SIDE, { 105, 203, 88, 75 }, { 105, 203, 8, 5 } },
        { ScaleMode::MAX_SIDE, { 153, 248, 40, 30 }, { 100, 200, 13, 8 } },
        { ScaleMode::RATIO, { 105, 203, 40, 30 }, { 105, 203, 8, 5 } },
        { ScaleMode::CENTER, { 129, 225, 40, 30 }, { 105, 203, 8, 5 } },
        { ScaleMode::MIN_SIDE_NO_SIZE, { 105, 203, 40, 30 }, { 105, 203, 40, 30 } },
        { ScaleMode::MAX_SIDE_NO_SIZE, { 153, 248, 40, 30 }, { 100, 200, 40, 30 } },
        { ScaleMode::BOTH_SIDE_NO_SIZE, { 105, 203, 88, 75 }, { 105, 203, 8, 5 } },
        { ScaleMode::CENTER_NO_SIZE, { 129, 225, 40, 30 }, { 105, 203, 40, 30 } },
    };
    // In 100 x 80, BOTH_SIDE fills between the margins: 100 - 5 - 7 = 88 by 80 - 3 - 2 = 75.
    // MAX_SIDE keeps 40 x 30 against the trailing margin: x = 100 + 100 - 7 - 40 = 153, y = 200 +
    // 80 - 2 - 30 = 248. CENTER centres 40 x 30 between the margins: x = 105 + (88 - 40) / 2 =
    // 129, y = 203 + (75 - 30) / 2 = 225, rounded down.
    for (const auto& c : cases) {
        // In 20 x 10, BOTH_SIDE, RATIO, CENTER and BOTH_SIDE_NO_SIZE shrink to 8 x 5 between the
        // margins. MIN_SIDE keeps only the leading margin: 20 - 5 = 15 by 10 - 3 = 7. MAX_SIDE
        // drops the leading margin and becomes 13 x 8 at the parent's corner. The other NO_SIZE
        // modes keep 40 x 30 and overflow.
        for (bool tight : { false, true }) {
            Widget root;
            Widget* child = add<Widget>(root);
            child->set_borders({ 5, 3 }, { 40, 30 }, { 7, 2 });
            child->set_anchor(Axis::horizontal, c.mode);
            child->set_anchor(Axis::vertical, c.mode);
            place(root, tight ? Rect { 100, 200, 20, 10 } : Rect { 100, 200, 100, 80 });
            EXPECT_EQ(child->rect(), tight ? c.tight : c.wide) << skin::scale_mode_name(c.mode) << " tight=" << tight;
        }
    }
}

// axis_size gives the size, and axis_offset places that size relative to the parent's start.
// CENTER shrinks 60 to a room of 50 at 0; in 80 it centres, (80 - 60) / 2 = 10. BOTH_SIDE with
// margins larger than the room gives size 0 at the leading margin. MAX_SIDE with 90 + 20 over 100
// shrinks to 80 at 0.
TEST(FreePlacement, RulesOfOneAxis)
{
    const struct {
        ScaleMode mode;
        int leading, preferred, trailing, room, size, offset;
    } cases[] = {
        { ScaleMode::MAX_SIDE, 5, 40, 7, 100, 40, 53 },
        { ScaleMode::CENTER, 0, 60, 0, 50, 50, 0 },
        { ScaleMode::CENTER, 0, 60, 0, 80, 60, 10 },
        { ScaleMode::BOTH_SIDE, 30, 10, 30, 50, 0, 30 },
        { ScaleMode::CENTER, 3, 10, 0, 14, 10, 3 },
        { ScaleMode::MAX_SIDE, 0, 90, 20, 100, 80, 0 },
    };
    for (const auto& c : cases) {
        int size = skin::axis_size(c.mode, c.leading, c.preferred, c.trailing, c.room);
        EXPECT_EQ(size, c.size) << skin::scale_mode_name(c.mode) << " room " << c.room;
        EXPECT_EQ(skin::axis_offset(c.mode, c.leading, size, c.trailing, c.room), c.offset)
            << skin::scale_mode_name(c.mode) << " room " << c.room;
    }
}

// Both anchors of b are NO_SIZE, so its 500s are ignored. On height, a gives 5 and root's design
// height of 10 is larger, hence { 10, 10 }. The design width of 20 is below what a requires.
TEST(PreferredSize, ChildrenRaiseItAndNoSizeModesDoNot)
{
    Widget root;
    root.set_borders({}, { 20, 10 }, {});
    Widget* a = add<FixedPair>(root, PreferredPair { 50, 30 }, PreferredPair { 5, 5 });
    a->set_borders({ 2, 0 }, {}, { 3, 0 });
    Widget* b = add<FixedPair>(root, PreferredPair { 500, 500 }, PreferredPair { 500, 500 });
    b->set_anchor(Axis::horizontal, ScaleMode::CENTER_NO_SIZE);
    b->set_anchor(Axis::vertical, ScaleMode::MAX_SIDE_NO_SIZE);
    // Width: required 2 + 50 + 3 = 55, minimum 30 + 55 - 50 = 35.
    EXPECT_EQ(root.preferred_width(), (PreferredPair { 55, 35 }));
    EXPECT_EQ(root.preferred_height(), (PreferredPair { 10, 10 }));
}

// The first layout fills the leaf's pairs. Asking again for either pair, or for the parent's width
// pair, must not call compute_preferred.
TEST(PreferredSize, CachedUntilTheTreeOrTheWidthChanges)
{
    Widget root;
    auto* leaf = add<FixedPair>(root, PreferredPair { 10, 10 }, PreferredPair { 10, 10 });
    place(root, { 0, 0, 100, 100 });
    const int after_first_layout = leaf->computed;
    leaf->preferred_width();
    leaf->preferred_height();
    root.preferred_width();
    EXPECT_EQ(leaf->computed, after_first_layout) << "cached pairs are reused";

    leaf->place_horizontal(0, 50);
    leaf->place_vertical(0, 50);
    leaf->preferred_width();
    leaf->preferred_height();
    EXPECT_EQ(leaf->computed, after_first_layout + 1) << "a new width drops only the height pair";

    add<Widget>(*leaf);
    leaf->preferred_width();
    leaf->preferred_height();
    EXPECT_EQ(leaf->computed, after_first_layout + 3) << "a new child drops both";
}

// extent is the table's size along its axis, and each cell uses its pair on both axes. Ratios and
// margins default to 0 past the end of their vectors. expected is read only for visible cells.
struct TableCase {
    const char* name;
    int extent;
    std::vector<PreferredPair> pairs;
    std::vector<int> ratios;
    std::vector<int> margins; // leading = trailing = margin
    std::vector<bool> visible;
    std::vector<std::pair<int, int>> expected; // offset from the table's start, size
};

// Lays the table out once at 33 x 33 and hides the listed cells. It then lays out again at the
// case's extent along the axis and 20 across. Visible cells are checked against expected; hidden
// cells must keep their first span along the axis.
void run_table(Axis axis, const TableCase& c)
{
    auto table = std::make_unique<skin::TableWidget>(axis);
    skin::TableWidget& t = *table;
    Widget root;
    root.add_child(std::move(table));
    std::vector<FixedPair*> cells;
    for (size_t i = 0; i < c.pairs.size(); ++i) {
        auto* cell = add<FixedPair>(t, c.pairs[i], c.pairs[i]);
        cell->set_table_ratio(i < c.ratios.size() ? c.ratios[i] : 0);
        int m = i < c.margins.size() ? c.margins[i] : 0;
        cell->set_borders({ m, m }, {}, { m, m });
        cells.push_back(cell);
    }
    // A first layout at another size, so hidden cells have a rectangle to keep.
    place(root, { 7, 9, 33, 33 });
    std::vector<Rect> before;
    for (auto* cell : cells)
        before.push_back(cell->rect());
    for (size_t i = 0; i < c.visible.size(); ++i)
        cells[i]->set_visible(c.visible[i]);
    place(root, axis == Axis::horizontal ? Rect { 7, 9, c.extent, 20 } : Rect { 7, 9, 20, c.extent });
    for (size_t i = 0; i < cells.size(); ++i) {
        const Rect r = cells[i]->rect();
        if (i < c.visible.size() && !c.visible[i]) {
            // Along the table's axis; across it every child is placed.
            if (axis == Axis::horizontal)
                EXPECT_EQ(std::make_pair(r.x, r.width), std::make_pair(before[i].x, before[i].width)) << c.name;
            else
                EXPECT_EQ(std::make_pair(r.y, r.height), std::make_pair(before[i].y, before[i].height)) << c.name;
            continue;
        }
        // The table sits at (7, 9), so offsets are taken relative to its start.
        const int start = axis == Axis::horizontal ? r.x - 7 : r.y - 9;
        const int size = axis == Axis::horizontal ? r.width : r.height;
        EXPECT_EQ(std::make_pair(start, size), c.expected[i]) << c.name << " cell " << i;
    }
}

// The pairs { preferred, minimum } sum to 90 and 50. At 100 each cell gets 30 and 10 is left over,
// unless ratios take it: 1, 0, 1 give 5 each, and 1, 2, 0 split the 10 as 3 and 7. At 40, below
// the minimums, sizes follow the minimums: 40 × 10 / 50 = 8, and 24. At 70, the 20 above the
// minimums goes evenly to the cells still below preferred.
TEST(TableSharing, AlongEitherAxis)
{
    const std::vector<PreferredPair> three { { 30, 10 }, { 30, 30 }, { 30, 10 } };
    // At 71 the first cell stops at its preferred 12 and passes the rest of its share on, giving
    // 29 and 30. Margins 2, 0, 5 on both sides take 14 first, which leaves 28 for each outer cell,
    // and every offset includes the margins before it: 2, 32, 67. Margins that use all 20 leave
    // every cell empty at the start.
    const TableCase cases[] = {
        { "room for all: preferred sizes, the rest empty", 100, three, {}, {}, {}, { { 0, 30 }, { 30, 30 }, { 60, 30 } } },
        { "ratios share the extra room", 100, three, { 1, 0, 1 }, {}, {}, { { 0, 35 }, { 35, 30 }, { 65, 35 } } },
        { "minimums do not fit: shares by minimum", 40, three, {}, {}, {}, { { 0, 8 }, { 8, 24 }, { 32, 8 } } },
        { "between minimum and preferred: even shares", 70, three, {}, {}, {}, { { 0, 20 }, { 20, 30 }, { 50, 20 } } },
        { "an excess is passed on", 71, { { 12, 10 }, { 40, 10 }, { 40, 10 } }, {}, {}, {},
            { { 0, 12 }, { 12, 29 }, { 41, 30 } } },
        { "uneven ratios", 100, three, { 1, 2, 0 }, {}, {}, { { 0, 33 }, { 33, 37 }, { 70, 30 } } },
        { "margins are taken first", 100, three, {}, { 2, 0, 5 }, {}, { { 2, 28 }, { 32, 30 }, { 67, 28 } } },
        { "no room after margins: all empty at the start", 20, three, {}, { 5, 0, 5 }, {}, { { 0, 0 }, { 0, 0 }, { 0, 0 } } },
        { "hidden cells take no room and stay", 60, three, {}, {}, { true, false, true }, { { 0, 30 }, {}, { 30, 30 } } },
    };
    for (Axis axis : { Axis::horizontal, Axis::vertical })
        for (const auto& c : cases)
            run_table(axis, c);
}

TEST(TableSharing, PreferredPairAlongAndAcross)
{
    skin::TableWidget table(Axis::vertical);
    table.set_borders({}, { 0, 50 }, {});
    auto* a = add<FixedPair>(table, PreferredPair { 40, 20 }, PreferredPair { 30, 10 });
    a->set_borders({ 0, 2 }, {}, { 0, 3 });
    add<FixedPair>(table, PreferredPair { 60, 60 }, PreferredPair { 25, 25 });
    auto* hidden = add<FixedPair>(table, PreferredPair { 99, 99 }, PreferredPair { 99, 99 });
    hidden->set_visible(false);
    // Along: R = 2 + 30 + 3 + 25 = 60, D = 20; design 50 is below.
    EXPECT_EQ(table.preferred_height(), (PreferredPair { 60, 40 }));
    // Across: the plain rule, hidden children too.
    EXPECT_EQ(table.preferred_width(), (PreferredPair { 99, 99 }));
}

// The "#line" child takes the value's share of the bar between its margins: 0.5 × (100 - 2 - 2) =
// 48 at x 12, and height 12 - 2 = 10 at y 21. A negative value gives 0, and a huge value stops at
// MIN_SIDE's 100 - 2 = 98. The MAX_SIDE child stays at the right end. position_fraction measures
// over the bar's width from its left edge, unclamped: (35 - 10) / 100 = 0.25 and (0 - 10) / 100 =
// -0.1.
TEST(ProgressLine, TakesItsShareOfTheBar)
{
    skin::ProgressWidget bar;
    auto* line = add<Widget>(bar);
    line->set_id(u"#line");
    line->set_borders({ 2, 1 }, { 0, 0 }, { 2, 1 });
    line->set_anchor(Axis::horizontal, ScaleMode::MIN_SIDE);
    auto* other = add<Widget>(bar);
    other->set_borders({}, { 10, 4 }, {});
    other->set_anchor(Axis::horizontal, ScaleMode::MAX_SIDE);
    place(bar, { 10, 20, 100, 12 });
    bar.set_value(0.5);
    EXPECT_EQ(line->rect(), (Rect { 12, 21, 48, 10 }));
    EXPECT_EQ(other->rect(), (Rect { 100, 20, 10, 12 }));
    bar.set_value(1.0);
    EXPECT_EQ(line->rect(), (Rect { 12, 21, 96, 10 }));
    bar.set_value(-0.5);
    EXPECT_EQ(line->rect(), (Rect { 12, 21, 0, 10 }));
    bar.set_value(1e12);
    EXPECT_EQ(line->rect(), (Rect { 12, 21, 98, 10 })) << "a value far above 1: as large as MIN_SIDE allows";
    EXPECT_DOUBLE_EQ(bar.position_fraction({ 35, 0 }), 0.25);
    EXPECT_DOUBLE_EQ(bar.position_fraction({ 0, 0 }), -0.1);
}

}
