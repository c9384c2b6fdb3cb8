/*
 * These tests cover Transition objects made by name, which animate a widget being shown or hidden.
 * Once started, a progress value moves toward 1 for a show or toward 0 for a hide. It takes 0.2 /
 * speed seconds and can be reversed midway. Painting uses a foreground snapshot that is slid,
 * scaled or flipped into the widget's rectangle, with an optional background copied first. A small
 * paint_frame helper prints the resulting pixels as hex rows.
 */
#include "skin/Transition.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

TEST(Transition, NamesAndSpeeds)
{
    struct Case {
        const char16_t* name;
        bool made;
        double speed;
    };
    // Names are case-sensitive. pop and flip run at half speed.
    const Case cases[] = {
        { u"scale", true, 1.0 }, { u"pop", true, 0.5 }, { u"right", true, 1.0 }, { u"bottom", true, 1.0 },
        { u"left", true, 1.0 }, { u"top", true, 1.0 }, { u"flip", true, 0.5 },
        { u"Scale", false, 0 }, { u"", false, 0 }, { u"fade", false, 0 },
    };
    for (const auto& c : cases) {
        auto a = Transition::create(c.name);
        ASSERT_EQ(a != nullptr, c.made) << text::to_utf8(c.name);
        if (a) {
            EXPECT_EQ(a->speed(), c.speed) << text::to_utf8(c.name);
        }
    }
}

TEST(Transition, ShowTakesAFifthOfASecondOverSpeed)
{
    struct Case {
        const char16_t* name;
        int direction;
        double dt;
        int ticks_to_finish;
    };
    // Ticks needed = 0.2 / speed / dt, rounded up. That gives scale 0.2 / 0.04 = 5, pop 0.4 / 0.04
    // = 10 and flip 0.4 / 0.1 = 4. left finishes within one 0.5 tick.
    const Case cases[] = {
        { u"scale", +1, 0.04, 5 }, { u"scale", -1, 0.04, 5 }, { u"pop", +1, 0.04, 10 },
        { u"flip", -1, 0.1, 4 }, { u"left", +1, 0.5, 1 },
    };
    for (const auto& c : cases) {
        auto a = Transition::create(c.name);
        a->start(c.direction);
        a->set_foreground(Surface16::create(2, 2));
        int ticks = 0;
        bool finished = false;
        while (!finished && ticks < 100) {
            // tick returns true on the step that finishes.
            finished = a->tick(c.dt);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks_to_finish) << text::to_utf8(c.name);
        // A show ends at 1 and a hide ends at 0.
        EXPECT_EQ(a->progress(), c.direction > 0 ? 1.0 : 0.0);
        EXPECT_FALSE(a->running());
        EXPECT_EQ(a->foreground(), nullptr); // snapshots freed when finished
    }
}

TEST(Transition, ReverseRunsBackFromWhereItIs)
{
    auto a = Transition::create(u"scale");
    a->start(-1);
    // A hide starts from 1, and 0.08 of its 0.2 seconds removes 0.4, leaving 0.6.
    a->tick(0.08); // t = 0.6
    EXPECT_NEAR(a->progress(), 0.6, 1e-9);
    // After reverse, progress climbs from 0.6. One tick of 0.04 gives 0.8, and the next finishes
    // at 1.
    a->reverse();
    EXPECT_FALSE(a->tick(0.04));
    EXPECT_NEAR(a->progress(), 0.8, 1e-9);
    EXPECT_TRUE(a->tick(0.04));
    EXPECT_EQ(a->progress(), 1.0);
}

TEST(Transition, PopRisesOvershootsAndSettles)
{
    // pop_scale runs from 0 to 1 and rises above 1.05 somewhere in between.
    EXPECT_NEAR(Transition::pop_scale(0.0), 0.0, 1e-12);
    EXPECT_NEAR(Transition::pop_scale(1.0), 1.0, 1e-12);
    double highest = 0;
    for (int i = 0; i <= 100; ++i)
        highest = std::max(highest, Transition::pop_scale(i / 100.0));
    EXPECT_GT(highest, 1.05);
}

// A 4 x 2 snapshot of distinct pixels painted into an 8 x 4 target of 0x1111
// with the widget's rectangle at (2, 1) 4 x 2, at progress t of a show.
std::vector<std::string> paint_frame(const char16_t* name, double t)
{
    auto a = Transition::create(name);
    a->start(+1);
    auto snapshot = Surface16::create(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            snapshot->set(x, y, static_cast<Pixel>(0xA0 + 0x10 * y + x));
    // The key pixel is skipped when painting, so B3 never shows.
    snapshot->set(3, 1, key_pixel); // transparent in the snapshot
    a->set_foreground(std::move(snapshot));
    // t / (5 * speed) seconds is the fraction t of the 0.2 / speed run. For example, pop at t =
    // 0.5 ticks 0.2 of its 0.4 seconds.
    a->tick(t / (5 * a->speed()));
    EXPECT_TRUE(t == 0.0 || a->running());
    RenderSurface target(Surface16::create(8, 4));
    target.surface()->clear(0x1111);
    a->paint(target, Rect { 2, 1, 4, 2 });
    std::vector<std::string> rows;
    for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            Pixel p = target.surface()->at(x, y);
            char cell[8];
            // Each cell prints the pixel's low byte, or 00 where the target still holds 0x1111.
            // The snapshot rows therefore read A0..A3 and B0..B2.
            std::snprintf(cell, sizeof cell, "%s%02X", x ? " " : "", p == 0x1111 ? 0 : p & 0xFF);
            row += cell;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Transition, SlidesAreShiftedAndCutAtTheWidget)
{
    // t = 0.5: shifted by half the width (2) or height (1).
    EXPECT_EQ(paint_frame(u"right", 0.5), (std::vector<std::string> {
        "00 00 00 00 00 00 00 00",
        "00 00 00 00 A0 A1 00 00",
        "00 00 00 00 B0 B1 00 00",
        "00 00 00 00 00 00 00 00",
    }));
    // Sliding left by 2 cuts A0 and A1 at x 2. B3 is the key pixel.
    EXPECT_EQ(paint_frame(u"left", 0.5), (std::vector<std::string> {
        "00 00 00 00 00 00 00 00",
        "00 00 A2 A3 00 00 00 00",
        "00 00 B2 00 00 00 00 00",
        "00 00 00 00 00 00 00 00",
    }));
    // Shifting up by 1 puts the B row at y 1, and the A row falls outside the widget.
    EXPECT_EQ(paint_frame(u"top", 0.5), (std::vector<std::string> {
        "00 00 00 00 00 00 00 00",
        "00 00 B0 B1 B2 00 00 00",
        "00 00 00 00 00 00 00 00",
        "00 00 00 00 00 00 00 00",
    }));
    // Shown: in place, the key pixel leaves what was there.
    EXPECT_EQ(paint_frame(u"bottom", 0.999), (std::vector<std::string> {
        "00 00 00 00 00 00 00 00",
        "00 00 A0 A1 A2 A3 00 00",
        "00 00 B0 B1 B2 00 00 00",
        "00 00 00 00 00 00 00 00",
    }));
}

TEST(Transition, ScaleAndFlipStayInsideTheWidgetAndCoverItWhenShown)
{
    // For scale, pop and flip, progress 0 draws nothing and progress near 1 matches the snapshot.
    // In between, nothing is drawn outside columns 2..5 or rows 1..2.
    for (const char16_t* name : { u"scale", u"pop", u"flip" }) {
        // Hidden end: nothing drawn.
        auto hidden = paint_frame(name, 0.0);
        for (const auto& row : hidden)
            EXPECT_EQ(row, "00 00 00 00 00 00 00 00") << text::to_utf8(name);
        auto shown = paint_frame(name, 0.999);
        EXPECT_EQ(shown[1], "00 00 A0 A1 A2 A3 00 00") << text::to_utf8(name);
        EXPECT_EQ(shown[2], "00 00 B0 B1 B2 00 00 00") << text::to_utf8(name);
        for (double t : { 0.25, 0.5, 0.75 }) {
            auto frame = paint_frame(name, t);
            EXPECT_EQ(frame[0], "00 00 00 00 00 00 00 00") << text::to_utf8(name) << t;
            EXPECT_EQ(frame[3], "00 00 00 00 00 00 00 00") << text::to_utf8(name) << t;
            for (int y = 1; y < 3; ++y)
                EXPECT_EQ(frame[y].substr(0, 6) + frame[y].substr(18), "00 00 00 00") << text::to_utf8(name) << t;
        }
    }
}

TEST(Transition, BackgroundSnapshotIsCopiedFirst)
{
    auto a = Transition::create(u"scale");
    a->start(+1);
    auto background = Surface16::create(2, 2);
    background->clear(0x2222);
    a->set_background(std::move(background));
    RenderSurface target(Surface16::create(4, 4));
    // No tick has run, yet the background already fills the widget's rectangle. The pixels outside
    // it stay 0.
    a->paint(target, Rect { 1, 1, 2, 2 });
    EXPECT_EQ(target.surface()->at(1, 1), 0x2222);
    EXPECT_EQ(target.surface()->at(2, 2), 0x2222);
    EXPECT_EQ(target.surface()->at(0, 0), 0);
    EXPECT_EQ(target.surface()->at(3, 3), 0);
}

}
}
