#include "WidgetTestSupport.h"
#include "skin/WidgetAnimation.h"

#include <gtest/gtest.h>

namespace {

using namespace widgettest;
using skin::RenderSurface;
using skin::Surface16;

constexpr skin::Color red { 248, 0, 0, 255 };
constexpr skin::Color green { 0, 252, 0, 255 };

// A green box sliding in from the right over a red form of 20 x 10.
class AnimationFixture : public ::testing::Test {
protected:
    AnimationFixture()
        : form({ filling(u"color", u"back", { P::colour_value(u"color", red) }),
                   filling(u"color", u"box",
                       { P::colour_value(u"color", green), P::string(u"visibility_animation", u"right") }) },
            { 20, 10 }),
          box(form.get(u"box"))
    {
    }

    // One letter per column of the middle row: r for red, g for green.
    std::string row()
    {
        RenderSurface canvas(Surface16::create(20, 10));
        form.root.paint(canvas, { 0, 0 });
        std::string out;
        for (int x = 0; x < 20; ++x) {
            skin::Pixel p = canvas.surface()->at(x, 5);
            out += p == red.to_565() ? 'r' : p == green.to_565() ? 'g' : '?';
        }
        return out;
    }

    Form form;
    skin::Widget& box;
};

TEST_F(AnimationFixture, HidingSlidesTheSnapshotOutAndShowingSlidesItIn)
{
    ASSERT_NE(dynamic_cast<skin::WidgetAnimation*>(box.animation()), nullptr);
    EXPECT_EQ(row(), "gggggggggggggggggggg");
    box.set_visible(false);
    EXPECT_TRUE(box.animation()->running());
    EXPECT_EQ(row(), "gggggggggggggggggggg"); // t = 1: still in place
    form.root.tick(0.1);
    EXPECT_EQ(row(), "rrrrrrrrrrgggggggggg"); // half way out
    form.root.tick(0.1);
    EXPECT_FALSE(box.animation()->running());
    EXPECT_EQ(row(), "rrrrrrrrrrrrrrrrrrrr");

    box.set_visible(true);
    EXPECT_EQ(row(), "rrrrrrrrrrrrrrrrrrrr"); // t = 0: still outside
    form.root.tick(0.15);
    EXPECT_EQ(row(), "rrrrrggggggggggggggg"); // three quarters in
    form.root.tick(0.1);
    EXPECT_EQ(row(), "gggggggggggggggggggg");
}

TEST_F(AnimationFixture, FlippingBackWhileItRunsReversesIt)
{
    box.set_visible(false);
    form.root.tick(0.15); // a quarter of the way back in view: t = 0.25
    box.set_visible(true);
    auto* animation = dynamic_cast<skin::WidgetAnimation*>(box.animation());
    ASSERT_TRUE(animation->running());
    EXPECT_EQ(animation->transition().direction(), 1);
    EXPECT_NEAR(animation->transition().progress(), 0.25, 1e-9);
    EXPECT_EQ(row(), "rrrrrrrrrrrrrrrggggg");
    form.root.tick(0.15);
    EXPECT_FALSE(animation->running());
    EXPECT_EQ(row(), "gggggggggggggggggggg");
}

}
