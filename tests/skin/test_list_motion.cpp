/*
 * Tests pointer velocity and list scrolling motion. VelocityTracker takes (position, time in ms)
 * samples and reports pixels per second over the samples it keeps. ListScroller is set up with
 * set_view, set_content_height and set_offset, then driven by drag, fling, tick, set_stylus_down
 * and reveal, with offset and speed read back. The scroller tests use a 100-high view over 400 of
 * content, so the offset runs from 0 to 300. Loops of tick are capped so a scroller that never
 * settles fails instead of hanging.
 */
#include "skin/ListScroller.h"
#include "skin/VelocityTracker.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

TEST(VelocityTracker, MeasuresOverTheKeptSpan)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int64_t>> samples; // y, time
        double velocity;
    };
    // In "upwards" the position moves from 300 to 100 in 100 ms, giving -2000. In "old samples
    // dropped" the tracker keeps 100 at 60 ms through 120 at 260 ms, which is 20 in 0.2 s, giving
    // 100. Spans under 50 ms give 0.
    const Case cases[] = {
        { "no samples", {}, 0.0 },
        { "one sample", { { 10, 0 } }, 0.0 },
        { "span under 50 ms", { { 0, 0 }, { 40, 49 } }, 0.0 },
        { "span of 50 ms", { { 0, 0 }, { 50, 50 } }, 1000.0 },
        { "upwards", { { 300, 0 }, { 200, 50 }, { 100, 100 } }, -2000.0 },
        // The first sample is 260 ms older than the newest: dropped.
        { "old samples dropped", { { 0, 0 }, { 100, 60 }, { 110, 160 }, { 120, 260 } }, 100.0 },
        // Everything but the newest is too old: no span left.
        { "long pause", { { 0, 0 }, { 500, 400 } }, 0.0 },
        // A clock that stepped back counts as no time passing.
        { "clock back", { { 0, 100 }, { 30, 50 } }, 0.0 },
    };
    for (const auto& c : cases) {
        VelocityTracker tracker;
        // Only y varies, so the x velocity must stay 0 in every case.
        for (auto [y, t] : c.samples)
            tracker.add({ 0, y }, t);
        EXPECT_DOUBLE_EQ(tracker.velocity().y, c.velocity) << c.what;
        EXPECT_DOUBLE_EQ(tracker.velocity().x, 0.0) << c.what;
    }
}

// A list whose view is 100 high over 400 of content (offsets 0 ... 300).
ListScroller make_scroller(double offset = 0.0)
{
    ListScroller s;
    s.set_view(100, 100);
    s.set_content_height(400);
    s.set_offset(offset);
    return s;
}

TEST(ListScroller, DragResistsMoreTheFurtherItIsPulledPastAnEnd)
{
    struct Case {
        const char* what;
        double offset;
        double dy;
        double after;
    };
    // dy is the finger's movement, and the offset moves the opposite way. Past an end the cases
    // fit a factor of 1 - overshoot / 50, half the view's height: at 25 past, a drag of 20 moves
    // 10; at 50 past, nothing moves; pulling back from -25 is halved too.
    const Case cases[] = {
        { "inside, finger up", 100, -30, 130 },
        { "inside, finger down", 100, 30, 70 },
        { "at the top, pulled down: no resistance yet", 0, 20, -20 },
        { "25 past the top: half", -25, 20, -35 },
        { "50 past the top: stuck", -50, 20, -50 },
        { "beyond half the height: stuck", -80, 20, -80 },
        { "25 past the bottom: half", 325, -20, 335 },
        { "pulled back from past the top", -25, -20, -15 },
    };
    for (const auto& c : cases) {
        ListScroller s = make_scroller(c.offset);
        s.drag(c.dy);
        EXPECT_DOUBLE_EQ(s.offset(), c.after) << c.what;
    }
}

TEST(ListScroller, FlingSpeedIsTheNegatedPointerVelocityHeldTo2000)
{
    struct Case {
        double offset;
        double vy;
        double speed;
    };
    // Speed is -vy held to ±2000, and an offset already past an end gives no fling.
    const Case cases[] = {
        { 100, -500, 500 }, { 100, 800, -800 }, { 100, -9000, 2000 }, { 100, 9000, -2000 },
        { -10, -500, 0 }, // already past the top
        { 310, 500, 0 }, // already past the bottom
    };
    for (const auto& c : cases) {
        ListScroller s = make_scroller(c.offset);
        s.fling(c.vy);
        EXPECT_DOUBLE_EQ(s.speed(), c.speed) << c.offset << " " << c.vy;
    }
}

TEST(ListScroller, SpeedDecaysTowardZeroFiveTimesFasterWhileTheStylusIsDown)
{
    ListScroller s = make_scroller(100);
    s.set_speed(100);
    s.tick(0.1); // moves 10, loses (200 + 9) x 0.1
    EXPECT_DOUBLE_EQ(s.offset(), 110);
    EXPECT_DOUBLE_EQ(s.speed(), 100 - 20.9);

    ListScroller down = make_scroller(100);
    down.set_speed(-100);
    down.set_stylus_down(true);
    down.tick(0.05); // loses 5 x (209 x 0.05) = 52.25
    EXPECT_DOUBLE_EQ(down.speed(), -100 + 52.25);

    ListScroller slow = make_scroller(100);
    slow.set_speed(2);
    // The loss over 0.5 s exceeds the speed of 2, so the speed stops at 0 instead of reversing,
    // and moving() turns false.
    slow.tick(0.5); // would cross 0
    EXPECT_DOUBLE_EQ(slow.speed(), 0);
    EXPECT_FALSE(slow.moving());
}

TEST(ListScroller, PastAnEndTheSpeedIsBrakedAndTheListReturns)
{
    ListScroller s = make_scroller(290);
    s.fling(-2000); // towards the bottom at full speed
    int frames = 0;
    double furthest = 0;
    // The list starts 10 short of the end at speed 2000, so it must overshoot 300 and then settle
    // exactly on it.
    while (s.moving() && frames < 1000) {
        s.tick(0.04);
        furthest = std::max(furthest, s.offset());
        ++frames;
    }
    EXPECT_LT(frames, 1000);
    EXPECT_GT(furthest, 300); // it did go past the end
    EXPECT_DOUBLE_EQ(s.offset(), 300); // and came back exactly to the end
}

TEST(ListScroller, ReturnsAt400PixelsPerSecondOnlyWithTheStylusUp)
{
    ListScroller s = make_scroller(-40);
    s.set_stylus_down(true);
    EXPECT_FALSE(s.tick(0.05));
    EXPECT_DOUBLE_EQ(s.offset(), -40);
    s.set_stylus_down(false);
    // With the stylus up, 0.05 s at 400 pixels per second closes 20 of the 40; the next 0.1 s
    // would close 40 but stops at 0.
    s.tick(0.05);
    EXPECT_DOUBLE_EQ(s.offset(), -20);
    s.tick(0.1); // does not overshoot the end
    EXPECT_DOUBLE_EQ(s.offset(), 0);
}

TEST(ListScroller, ContentShrinkingUnderAFlingEndsAtTheNewEnd)
{
    struct Case {
        const char* what;
        int content;
        double end;
    };
    const Case cases[] = {
        { "shorter content", 250, 150 },
        { "one item", 30, 0 },
        { "empty list", 0, 0 },
    };
    for (const auto& c : cases) {
        ListScroller s = make_scroller(280);
        s.fling(-1500);
        s.tick(0.04);
        // The end becomes the content height minus the view's 100, held at 0: 250 gives 150, while
        // 30 and 0 both give 0.
        s.set_content_height(c.content);
        int frames = 0;
        while (s.moving() && frames < 1000) {
            s.tick(0.04);
            ++frames;
        }
        EXPECT_LT(frames, 1000) << c.what;
        EXPECT_DOUBLE_EQ(s.offset(), c.end) << c.what;
    }
}

TEST(ListScroller, RevealScrollsTheLeast)
{
    struct Case {
        double offset;
        int top;
        int height;
        double after;
    };
    // For an item below, its bottom at 210 goes to the view's bottom, giving offset 110; an item
    // at 390 would need 310, which is held to 300.
    const Case cases[] = {
        { 100, 120, 20, 100 }, // already in view
        { 100, 80, 20, 80 }, // above: its top at the top
        { 100, 190, 20, 110 }, // below: its bottom at the bottom
        { 100, 390, 20, 300 }, // held to the end
    };
    for (const auto& c : cases) {
        ListScroller s = make_scroller(c.offset);
        s.reveal(c.top, c.height);
        EXPECT_DOUBLE_EQ(s.offset(), c.after) << c.top;
    }
}

}
}
