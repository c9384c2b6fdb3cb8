/*
 * These tests cover VListWidget through ListFixture, which builds a 100 by 100 list with an "Item"
 * form for its rows. A RowModel listener records activated rows and created items. An injected
 * clock means drag speeds depend only on the times each test sets. Tests feed pointer presses,
 * moves and releases, keys and 40 ms frame steps, then check taps, drags, flings, resistance at
 * the ends, item reuse, model shrinking, keyboard selection and grow sizing.
 */
#include "ListTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace widgettest;
using skin::KeyCode;
using skin::KeyEvent;
using skin::PointerEvent;
using skin::VListWidget;

// A list of 100 x 100 showing five 20-pixel rows, driven with its own clock.
class ListFixture {
public:
    // The extra properties go to the list. The listener is set before the count so that the model
    // supplies the rows.
    explicit ListFixture(int count, std::vector<skin::SkinProperty> more = {})
        : form({ placed(u"vlist", u"list", { 0, 0, 100, 100 }, std::move(more)) }, { 100, 100 },
            { u"12 0 0 0 DejaVu Sans" }, {}, { { u"Item", item_form() } }),
          list(form.get<VListWidget>(u"list")), model(form.skin())
    {
        list.set_listener(&model);
        // The clock reads now through this, so the fixture must stay where it was built.
        list.set_clock([this] { return now; });
        list.set_count(count);
        form.place({ 100, 100 });
    }

    void press(int x, int y) { form.root.pointer(PointerEvent::press({ x, y })); }
    void move(int x, int y) { form.root.pointer_move(PointerEvent::drag({ x, y })); }
    void release(int x, int y) { form.root.pointer(PointerEvent::release({ x, y })); }
    void key(KeyCode code, bool down = true) { form.root.key(KeyEvent { code, down }); }
    // Frame steps of 40 ms until the list stands still (at most limit).
    int settle(int limit = 2000)
    {
        int frames = 0;
        while (list.scroller().moving() && frames < limit) {
            // The clock and the tick advance together, 40 ms each frame.
            now += 40;
            form.root.tick(0.04);
            ++frames;
        }
        return frames;
    }
    // The rows that have an item in view, top to bottom, by their names.
    std::vector<std::string> rows_in_view()
    {
        std::vector<std::string> out;
        for (int row = 0; row < list.count(); ++row)
            if (auto* item = list.item_at(row))
                out.push_back(text::to_utf8(item->id()));
        return out;
    }

    Form form;
    VListWidget& list;
    RowModel model;
    int64_t now { 1000 };
};

TEST(VList, TapActivatesTheRowAndShowsItPressedMeanwhile)
{
    ListFixture f(50);
    EXPECT_EQ(f.rows_in_view(), (std::vector<std::string> { "row0", "row1", "row2", "row3", "row4" }));
    // A press at y 30 falls in row 30 / 20 = 1, which shows pressed ("p").
    f.press(50, 30);
    EXPECT_EQ(state_of(f.list, 1), "p");
    EXPECT_EQ(state_of(f.list, 0), "n");
    f.move(55, 35); // within the 10-pixel slop: still a tap
    f.release(55, 35);
    EXPECT_EQ(f.model.activated, std::vector<int> { 1 });
    EXPECT_EQ(state_of(f.list, 1), "n");

    // Released on another row: no activation.
    f.press(50, 30);
    // Releasing on row 3 instead of row 1 activates nothing.
    f.release(50, 70);
    EXPECT_EQ(f.model.activated, std::vector<int> { 1 });
}

TEST(VList, DragCancelsThePressScrollsAndFlings)
{
    ListFixture f(50);
    f.press(50, 90);
    f.now += 30;
    f.move(50, 85); // within slop: ignored
    EXPECT_DOUBLE_EQ(f.list.scroller().offset(), 0);
    f.now += 30;
    // Once past the slop, the offset follows the whole 20-pixel move, not 20 minus the slop.
    f.move(50, 70); // the drag starts: 20 pixels from the press
    EXPECT_EQ(state_of(f.list, 4), "n");
    EXPECT_DOUBLE_EQ(f.list.scroller().offset(), 20);
    f.now += 40;
    // The offset is now 90 - 40 = 50.
    f.move(50, 40);
    EXPECT_DOUBLE_EQ(f.list.scroller().offset(), 50);
    f.release(50, 40);
    EXPECT_TRUE(f.model.activated.empty());
    EXPECT_GT(f.list.scroller().speed(), 0); // flung on up the list
    EXPECT_LT(f.settle(), 2000);
    EXPECT_GT(f.list.scroller().offset(), 50);
    // The largest offset is 50 rows * 20 - 100 = 900.
    EXPECT_LE(f.list.scroller().offset(), 50 * 20 - 100);
    // The items in view are the rows at the offset.
    int first = static_cast<int>(f.list.scroller().offset()) / 20;
    EXPECT_EQ(f.rows_in_view().front(), "row" + std::to_string(first));
}

TEST(VList, PressOnAMovingListOnlyStopsIt)
{
    ListFixture f(50);
    f.list.scroller().set_speed(800);
    f.press(50, 30);
    EXPECT_EQ(f.list.scroller().speed(), 0);
    // -1 means no row is shown pressed.
    EXPECT_EQ(f.list.pressed_position(), -1);
    f.release(50, 30);
    EXPECT_TRUE(f.model.activated.empty());
}

TEST(VList, LongFlingsReuseAHandfulOfItems)
{
    ListFixture f(10000);
    for (int fling = 0; fling < 20; ++fling) {
        // Each fling drags 90 pixels up within 60 ms.
        f.press(50, 95);
        f.now += 20;
        f.move(50, 60);
        f.now += 40;
        f.move(50, 5);
        f.release(50, 5);
        f.settle();
    }
    EXPECT_GT(f.list.scroller().offset(), 2000);
    // Thousands of rows scroll past, yet no more than 8 items are ever created, because items are
    // reused.
    EXPECT_LE(f.model.created, 8);
    EXPECT_GE(f.rows_in_view().size(), 5u);
    // A sixth row can be partly in view.
    EXPECT_LE(f.rows_in_view().size(), 6u);
}

TEST(VList, ShrinkingModelUnderAFlingEmptyListAndOneItem)
{
    struct Case {
        const char* what;
        int count_after;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        { "fewer rows", 7, { "row2", "row3", "row4", "row5", "row6" } },
        { "one row", 1, { "row0" } },
        { "empty", 0, {} },
    };
    for (const auto& c : cases) {
        ListFixture f(1000);
        // After shrinking to 7 rows, the largest offset is 7 * 20 - 100 = 40, so rows 2 to 6 are
        // in view. With 1 row or none, the offset is 0.
        f.list.scroller().set_offset(5000);
        f.list.scroller().set_speed(1500);
        f.form.root.tick(0.04);
        f.list.set_count(c.count_after);
        EXPECT_LT(f.settle(), 2000) << c.what;
        EXPECT_EQ(f.rows_in_view(), c.rows) << c.what;
        // After settling, a tap at y 10 activates the top row if there is one.
        f.press(50, 10);
        f.release(50, 10);
        EXPECT_EQ(f.model.activated.size(), c.count_after ? 1u : 0u) << c.what;
    }
}

TEST(VList, OneItemPulledPastTheEndsResistsAndReturns)
{
    ListFixture f(1);
    f.press(50, 10);
    // With a single row the largest offset is 0, so pulling down makes the offset negative.
    f.move(50, 30); // 20 down: the drag starts at the top end
    f.move(50, 60);
    f.move(50, 90);
    double pulled = -f.list.scroller().offset();
    EXPECT_GT(pulled, 20);
    EXPECT_LT(pulled, 80); // resisted: the finger moved 80
    f.release(50, 90);
    EXPECT_EQ(f.list.scroller().speed(), 0); // no fling from past an end
    EXPECT_LT(f.settle(), 2000);
    EXPECT_EQ(f.list.scroller().offset(), 0);
    EXPECT_TRUE(f.model.activated.empty());
}

TEST(VList, KeysMoveTheSelectionAndActivate)
{
    ListFixture f(7);
    // The first Down selects row 0 without moving the view.
    f.key(KeyCode::Down);
    EXPECT_EQ(f.list.selected_position(), 0);
    EXPECT_EQ(state_of(f.list, 0), "s");
    // Each Down is released, so the selection steps once per press.
    for (int i = 0; i < 5; ++i) {
        f.key(KeyCode::Down);
        f.key(KeyCode::Down, false);
    }
    EXPECT_EQ(f.list.selected_position(), 5);
    // Row 5 ends at 120, which is 20 past the 100-pixel view.
    EXPECT_EQ(f.list.scroller().offset(), 20); // row 5 brought into view
    f.key(KeyCode::Down);
    // A second Down at the last row, while the key is still held, sets the scroll speed to 200.
    f.key(KeyCode::Down); // at the end: scrolls on
    EXPECT_EQ(f.list.selected_position(), 6);
    EXPECT_EQ(f.list.scroller().speed(), 200);
    f.key(KeyCode::Down, false);
    EXPECT_LE(f.list.scroller().speed(), 200);
    f.key(KeyCode::Enter);
    EXPECT_EQ(f.model.activated, std::vector<int> { 6 });
    f.settle();
    f.press(50, 10); // a pointer event clears the selection
    f.release(50, 10);
    EXPECT_EQ(f.list.selected_position(), -1);
    f.key(KeyCode::Enter); // nothing selected: not the list's
    // Two activations: the earlier Enter on row 6, and the tap at y 10. The last Enter adds none.
    EXPECT_EQ(f.model.activated.size(), 2u);

    ListFixture empty(0);
    // An empty list does not consume Down or Enter.
    EXPECT_FALSE(empty.form.root.key({ KeyCode::Down, true }));
    EXPECT_FALSE(empty.form.root.key({ KeyCode::Enter, true }));
}

TEST(VList, GrowFitsEveryRowAndTheBorders)
{
    ListFixture f(7, { P::integer_value(u"grow", 1), P::point_value(u"scroll_border_min", { 0, 4 }),
                          P::point_value(u"scroll_border_max", { 0, 6 }) });
    // 7 rows * 20 plus borders of 4 and 6 gives 150.
    EXPECT_EQ(f.list.preferred_height().preferred, 7 * 20 + 10);
    // The view starts below the top border.
    EXPECT_EQ(f.list.position_at({ 50, 3 }), -1);
    EXPECT_EQ(f.list.position_at({ 50, 5 }), 0);
    // The view ends at 100 - 6 = 94, so y 95 lies in the bottom border.
    EXPECT_EQ(f.list.position_at({ 50, 95 }), -1);
}

}
