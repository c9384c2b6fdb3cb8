/*
 * Tests of FormStack, which keeps built skin forms on a stack over a 20 x 10 screen. show_form
 * pushes a form, either as an overlay that dims a snapshot of the form below or with a slide
 * transition that tick advances, and close_form pops it again. The fixture records every shown and
 * closing event in heard, and frame paints one frame and returns the brightness that was in effect
 * before it. Only the top form receives pointer and key events. FormStackClient turns window
 * messages into those events and drives advance and draw.
 */
#include "WidgetTestSupport.h"
#include "platform/WindowMessages.h"
#include "skin/FormStack.h"
#include "skin/FormStackClient.h"
#include "skin/Painter.h"

#include <gtest/gtest.h>

namespace {

using namespace widgettest;
using skin::Color;
using skin::FormStack;
using skin::Pixel;
using skin::RenderSurface;
using skin::Surface16;
using skin::Widget;

constexpr Color red { 248, 0, 0, 255 };
constexpr Color blue { 0, 0, 248, 255 };
constexpr Color green { 0, 252, 0, 255 };

// Three forms on a 20 x 10 screen: "FormA" all red, "FormB" all blue and
// sliding in from the right, and the overlay "Dialog": a green box at
// (5, 2) 10 x 6 with nothing around it.
class StackFixture : public ::testing::Test, public skin::FormStackListener {
protected:
    // All three forms must load and build or the test stops. The screen size matches the 20 x 10
    // surface painted into, and registering the fixture as listener routes every shown and closing
    // event into heard.
    void SetUp() override
    {
        skin::SkinSource source;
        source.nodes.push_back({ u"FormA",
            node({ P::string(u"id", u"a") }, { filling(u"color", u"fill", { P::colour_value(u"color", red) }),
                placed(u"button", u"button", { 0, 0, 20, 10 }) }) });
        source.nodes.push_back({ u"FormB",
            node({ P::string(u"id", u"b"), P::string(u"visibility_animation", u"right") },
                { filling(u"color", u"fill", { P::colour_value(u"color", blue) }) }) });
        source.nodes.push_back({ u"Dialog",
            node({ P::string(u"id", u"dialog") },
                { placed(u"color", u"box", { 5, 2, 10, 6 }, { P::colour_value(u"color", green) }) }) });
        ASSERT_TRUE(skintest::load(m_skin, source, m_resources));
        ASSERT_TRUE(a.build_form(m_skin, u"FormA"));
        ASSERT_TRUE(b.build_form(m_skin, u"FormB"));
        ASSERT_TRUE(dialog.build_form(m_skin, u"Dialog"));
        stack.set_screen_size({ 20, 10 });
        stack.set_listener(this);
    }

    void form_shown(Widget& form) override { heard.push_back("shown " + text::to_utf8(form.id())); }
    void form_closing(Widget& form) override { heard.push_back("closing " + text::to_utf8(form.id())); }

    // Paints a frame and returns the brightness it was painted at.
    int frame()
    {
        int at = stack.brightness();
        stack.paint(screen);
        return at;
    }
    Pixel pixel(int x, int y) const { return screen.surface()->at(x, y); }
    // The expected dimmed colour comes from the brightness operator itself: out starts as a copy
    // of p and straight overwrites it for one pixel.
    static Pixel dimmed(Color c, int brightness)
    {
        Pixel p = c.to_565();
        Pixel out = p;
        skin::make_brightness_op(brightness)->straight(&out, &p, 1);
        return out;
    }

    skintest::MemoryResources m_resources;
    skin::Properties m_skin;
    Widget a, b, dialog;
    FormStack stack;
    RenderSurface screen { Surface16::create(20, 10) };
    std::vector<std::string> heard;
};

// Showing Dialog as an overlay hides FormA but keeps a snapshot of it. While needs_paint reports
// work, the brightness falls by 16 per frame from 256 to 128, nine frames, and then holds. Closing
// drops the snapshot and climbs back by 16, going from 224 straight to 256.
TEST_F(StackFixture, OverlayDarkensTheFormBelowOverNineFramesAndClosingBrightensIt)
{
    stack.show_form(a, false, false);
    frame();
    EXPECT_EQ(pixel(0, 0), red.to_565());
    stack.show_form(dialog, true, false);
    EXPECT_FALSE(a.visible()); // hidden, yet still seen as the snapshot
    EXPECT_TRUE(stack.has_snapshot());

    std::vector<int> fading;
    // The cap of 20 frames stops the loop if the stack never settles.
    while (stack.needs_paint(false) && fading.size() < 20)
        fading.push_back(frame());
    EXPECT_EQ(fading, (std::vector<int> { 256, 240, 224, 208, 192, 176, 160, 144, 128 }));
    EXPECT_EQ(pixel(0, 0), dimmed(red, 128));
    EXPECT_EQ(pixel(7, 4), green.to_565()); // the dialog itself is not darkened
    frame();
    EXPECT_EQ(stack.brightness(), 128);

    EXPECT_TRUE(stack.close_form(dialog, false));
    EXPECT_TRUE(a.visible());
    EXPECT_FALSE(stack.has_snapshot());
    std::vector<int> brightening;
    while (stack.needs_paint(false) && brightening.size() < 20)
        brightening.push_back(frame());
    // The last step is painted too, so the screen ends at full brightness.
    EXPECT_EQ(brightening, (std::vector<int> { 128, 144, 160, 176, 192, 208, 224, 256 }));
    EXPECT_EQ(stack.brightness(), 256);
    frame();
    EXPECT_EQ(pixel(7, 4), red.to_565());
    EXPECT_EQ(heard, (std::vector<std::string> { "shown a", "shown dialog", "closing dialog" }));
}

// close_form returns false for a form that is not on the stack. For a form below the top it
// returns true and removes the form without any transition, even though animation was asked for.
// That form is hidden and the top stays visible.
TEST_F(StackFixture, ClosingAFormBelowTheTopOrOneNotThere)
{
    stack.show_form(a, false, false);
    stack.show_form(b, false, false);
    EXPECT_FALSE(stack.close_form(dialog, true)); // not on the stack: nothing changes
    EXPECT_EQ(stack.depth(), 2u);
    EXPECT_TRUE(b.visible());

    EXPECT_TRUE(stack.close_form(a, true)); // below the top: removed silently
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_EQ(stack.top(), &b);
    EXPECT_EQ(stack.transition(), nullptr);
    EXPECT_FALSE(a.visible());
    EXPECT_TRUE(b.visible());
}

// Half the slide passes in 0.1 seconds, so the whole slide lasts 0.2. At half way FormB covers
// columns 10 and up, while the snapshot of FormA still fills columns 0 to 9. Direction 1 marks a
// form coming in. A second tick of 0.1 ends the slide and drops the transition.
TEST_F(StackFixture, AnimatedFormSlidesInOverTheSnapshotOfTheFormBelow)
{
    stack.show_form(a, false, false);
    stack.show_form(b, false, true);
    ASSERT_NE(stack.transition(), nullptr);
    EXPECT_EQ(stack.transition()->direction(), 1);
    stack.tick(0.1); // half way: shifted by half the width
    frame();
    EXPECT_EQ(pixel(9, 5), red.to_565());
    EXPECT_EQ(pixel(10, 5), blue.to_565());
    stack.tick(0.1);
    EXPECT_EQ(stack.transition(), nullptr);
    frame();
    EXPECT_EQ(pixel(0, 0), blue.to_565());
}

TEST_F(StackFixture, ShowingAFormWhileItIsLeavingTurnsTheMotionRound)
{
    stack.show_form(a, false, false);
    stack.show_form(b, false, true);
    // 0.12 of 0.2 seconds gives progress 0.6.
    stack.tick(0.12); // t = 0.6 on the way in
    const skin::Transition* in = stack.transition();
    ASSERT_NE(in, nullptr);

    // The same transition object is kept: its direction flips and its progress stays. Visibility
    // swaps at once, so a shows and b hides while b slides out.
    EXPECT_TRUE(stack.close_form(b, true)); // closing while coming in: reversed
    EXPECT_EQ(stack.transition(), in);
    EXPECT_EQ(stack.transition()->direction(), -1);
    EXPECT_NEAR(stack.transition()->progress(), 0.6, 1e-9);
    EXPECT_TRUE(a.visible());
    EXPECT_FALSE(b.visible());

    // On the way out progress falls. 0.04 seconds is 0.2 of the slide, so 0.6 becomes 0.4.
    stack.tick(0.04); // t = 0.4 on the way out
    stack.show_form(b, false, true); // shown again while leaving: reversed again
    EXPECT_EQ(stack.transition(), in);
    EXPECT_EQ(stack.transition()->direction(), 1);
    EXPECT_NEAR(stack.transition()->progress(), 0.4, 1e-9);
    EXPECT_EQ(stack.top(), &b);
    EXPECT_TRUE(b.visible());
    EXPECT_FALSE(a.visible());
    while (stack.transition())
        stack.tick(0.04);
    frame();
    EXPECT_EQ(pixel(0, 0), blue.to_565());
}

// Closing FormB with animation runs the slide backwards from progress 1. After 0.15 seconds
// progress is 0.25, so FormB starts at x = 20 × (1 - 0.25) = 15: column 14 shows FormA and column
// 15 shows FormB. When the slide ends, the snapshot is released too.
TEST_F(StackFixture, ClosingAnAnimatedFormSlidesItOutOverTheFormBelow)
{
    stack.show_form(a, false, false);
    stack.show_form(b, false, false);
    EXPECT_TRUE(stack.close_form(b, true));
    ASSERT_NE(stack.transition(), nullptr);
    EXPECT_EQ(stack.transition()->direction(), -1);
    stack.tick(0.15); // t = 0.25: three quarters of the way out
    frame();
    EXPECT_EQ(pixel(14, 5), red.to_565());
    EXPECT_EQ(pixel(15, 5), blue.to_565());
    stack.tick(0.1);
    EXPECT_EQ(stack.transition(), nullptr);
    EXPECT_FALSE(stack.has_snapshot());
}

// With the overlay on top, a press at (1, 1), outside Dialog's green box, is not handled and
// FormA's button hears nothing. After the close, press and release reach the button, and it
// reports a click.
TEST_F(StackFixture, OnlyTheTopFormGetsInput)
{
    ButtonLog log;
    a.find(u"button")->set_listener(&log);
    stack.show_form(a, false, false);
    stack.show_form(dialog, true, false);
    EXPECT_FALSE(stack.pointer(skin::PointerEvent::press({ 1, 1 })));
    EXPECT_TRUE(log.lines.empty());
    stack.close_form(dialog, false);
    EXPECT_TRUE(stack.pointer(skin::PointerEvent::press({ 1, 1 })));
    EXPECT_TRUE(stack.pointer(skin::PointerEvent::release({ 1, 1 })));
    EXPECT_EQ(log.lines.back(), "button clicked 1,1");
}

// With no form, paint fills the screen with the background colour. tick does nothing, and pointer
// and key return false. An animated show followed by an animated close of the same form succeeds
// and empties the stack.
TEST_F(StackFixture, EmptyStackPaintsTheBackground)
{
    stack.set_background({ 0, 0, 248, 255 });
    frame();
    EXPECT_EQ(pixel(3, 3), blue.to_565());
    stack.tick(0.04);
    EXPECT_FALSE(stack.pointer(skin::PointerEvent::press({ 1, 1 })));
    EXPECT_FALSE(stack.key({ skin::KeyCode::Enter, true }));
    stack.show_form(a, false, true);
    EXPECT_TRUE(stack.close_form(a, true));
    EXPECT_EQ(stack.depth(), 0u);
}

}

namespace {

// A move with no button down is ignored. A button down gives a drag by 0,0 and then down. A move
// gives a drag by the distance from the press, and button up gives up and then clicked. Losing
// capture cancels the gesture with "up 0,0 cancelled", and the later button up produces nothing.
TEST_F(StackFixture, WindowMessagesReachTheTopFormAsEvents)
{
    ButtonLog log;
    a.find(u"button")->set_listener(&log);
    stack.show_form(a, false, false);
    skin::FormStackClient client(stack);
    client.on_pointer(platform::WM_MOUSEMOVE, 3, 3); // no stylus down: nothing
    client.on_pointer(platform::WM_LBUTTONDOWN, 2, 2);
    client.on_pointer(platform::WM_MOUSEMOVE, 4, 3);
    client.on_pointer(platform::WM_LBUTTONUP, 4, 3);
    client.on_pointer(platform::WM_LBUTTONDOWN, 2, 2);
    client.on_pointer(platform::WM_CAPTURECHANGED, 0, 0); // the gesture is lost
    client.on_pointer(platform::WM_LBUTTONUP, 2, 2); // no second release
    EXPECT_EQ(log.lines, (std::vector<std::string> { "button dragged 2,2 by 0,0", "button down 2,2",
                             "button dragged 4,3 by 2,1", "button up 4,3", "button clicked 4,3",
                             "button dragged 2,2 by 0,0", "button down 2,2", "button up 0,0 cancelled" }));

    // advance reports work to draw, and draw paints the stack into the back buffer, where FormA's
    // red shows.
    display::BackBuffer buffer(20, 10);
    EXPECT_TRUE(client.advance(0.04));
    client.draw(buffer);
    EXPECT_EQ(buffer.row(5)[5], red.to_565());
}

}
