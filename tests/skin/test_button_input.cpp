/*
 * Drives the buttons of a two-button form through scripted pointer and key steps, and checks what
 * one shared ButtonLog hears and in what order. Each table case builds a fresh Form from
 * two_buttons, hangs the log on both buttons, and replays its Steps through run, which sends each
 * step to the form's root or changes enabled or visible state. The remaining tests cover three
 * more things: how bind_key names map to key codes, which state picture is visible as pressing,
 * latching and enabling change, and which visible child takes a bound key.
 */
#include "WidgetTestSupport.h"
#include "skin/InputEvent.h"
#include "skin/KeyCode.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace widgettest;
using skin::ButtonWidget;
using skin::KeyCode;
using skin::KeyEvent;
using skin::PointerEvent;
using skin::Rect;

// Two buttons: "a" at (10, 10) 30 x 30 and "b" at (30, 30) 30 x 30, which
// overlaps "a" and comes later in the child order. "a" is bound to the left
// soft key. Each has its three state pictures.
std::vector<skin::SkinNodeSource> two_buttons(StringView bind_a = u"SOFT_LEFT")
{
    // Called once per button, so each button gets its own list of #normal, #pressed and #disabled
    // children, the ids the state-picture test looks up.
    auto states = [] {
        return std::vector<skin::SkinNodeSource> { filling(u"node", u"#normal"), filling(u"node", u"#pressed"),
            filling(u"node", u"#disabled") };
    };
    // Only "a" gets the bind_key property. "b" is placed second, and the overlap case relies on
    // that order. The overlap is the square from 30,30 to 40,40.
    return { placed(u"button", u"a", { 10, 10, 30, 30 }, { P::string(u"bind_key", bind_a) }, states()),
        placed(u"button", u"b", { 30, 30, 30, 30 }, {}, states()) };
}

// One scripted action. x and y matter only to the pointer kinds and virtual_key only to the key
// kinds; disable_a and hide_all use none of them.
struct Step {
    enum Kind { press, move, release, cancel, key_down, key_up, disable_a, hide_all } kind;
    int x { 0 };
    int y { 0 };
    uint32_t virtual_key { 0 };
};

// Applies the steps strictly in order. Moves go through pointer_move, while press, release and
// cancel all go through pointer.
void run(Form& form, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::press:
            form.root.pointer(PointerEvent::press({ s.x, s.y }));
            break;
        case Step::move:
            form.root.pointer_move(PointerEvent::drag({ s.x, s.y }));
            break;
        case Step::release:
            form.root.pointer(PointerEvent::release({ s.x, s.y }));
            break;
        case Step::cancel:
            form.root.pointer(PointerEvent::cancelled({ s.x, s.y }));
            break;
        case Step::key_down:
        case Step::key_up:
            // Both key kinds share this case: the virtual key is translated through
            // key_code_of_virtual, and the bool is true only for key_down.
            form.root.key(KeyEvent { skin::key_code_of_virtual(s.virtual_key), s.kind == Step::key_down });
            break;
        case Step::disable_a:
            // disable_a targets button "a" itself. hide_all instead hides the root, so that case
            // tests an ancestor vanishing mid-press.
            form.get(u"a").set_enabled(false);
            break;
        case Step::hide_all:
            form.root.set_visible(false);
            break;
        }
    }
}

TEST(ButtonInput, PointerAndKeyEventsReportAsTheTableSays)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> heard;
    };
    // Every press first reports a zero drag at the press point, then down. Later drags report
    // movement since the previous report: from 15,15 to 18,20 is 3,5, then to 20,19 is 2,-1. A
    // release inside "a" (10 to 40 on each axis) adds clicked; 90,90 is outside, so only up is
    // heard. The bound key presses at a's centre, 10 + 30 / 2 = 25.
    const Case cases[] = {
        { "tap",
            { { Step::press, 15, 15 }, { Step::release, 16, 17 } },
            { "a dragged 15,15 by 0,0", "a down 15,15", "a up 16,17", "a clicked 16,17" } },
        { "drag reports movement since the last report",
            { { Step::press, 15, 15 }, { Step::move, 18, 20 }, { Step::move, 20, 19 }, { Step::release, 20, 19 } },
            { "a dragged 15,15 by 0,0", "a down 15,15", "a dragged 18,20 by 3,5", "a dragged 20,19 by 2,-1",
                "a up 20,19", "a clicked 20,19" } },
        { "release outside: capture kept, no click",
            { { Step::press, 15, 15 }, { Step::move, 90, 90 }, { Step::release, 90, 90 } },
            { "a dragged 15,15 by 0,0", "a down 15,15", "a dragged 90,90 by 75,75", "a up 90,90" } },
        { "overlap: the later child takes the press",
            { { Step::press, 35, 35 }, { Step::release, 35, 35 } },
            { "b dragged 35,35 by 0,0", "b down 35,35", "b up 35,35", "b clicked 35,35" } },
        { "cancel: no click",
            { { Step::press, 15, 15 }, { Step::cancel, 15, 15 } },
            { "a dragged 15,15 by 0,0", "a down 15,15", "a up 15,15 cancelled" } },
        { "disabled while pressed: cancelled, no click",
            { { Step::press, 15, 15 }, { Step::disable_a }, { Step::release, 15, 15 } },
            { "a dragged 15,15 by 0,0", "a down 15,15", "a up 15,15 cancelled" } },
        { "a disabled button passes the press to the one below",
            { { Step::disable_a }, { Step::press, 35, 35 }, { Step::release, 35, 35 } },
            { "b dragged 35,35 by 0,0", "b down 35,35", "b up 35,35", "b clicked 35,35" } },
        { "a disabled button's own area takes nothing",
            { { Step::disable_a }, { Step::press, 15, 15 }, { Step::release, 15, 15 } }, {} },
        { "press on nothing",
            { { Step::press, 80, 5 }, { Step::release, 80, 5 } }, {} },
        { "bound key from virtual key 112 presses at the centre, no inside test",
            { { Step::key_down, 0, 0, 112 }, { Step::key_up, 0, 0, 112 } },
            { "a dragged 25,25 by 0,0", "a down 25,25", "a up 25,25", "a clicked 25,25" } },
        { "other keys are not taken",
            { { Step::key_down, 0, 0, 113 }, { Step::key_up, 0, 0, 113 } }, {} },
        { "hidden while pressed: a release that does not click",
            { { Step::press, 15, 15 }, { Step::hide_all }, { Step::release, 15, 15 } },
            { "a dragged 15,15 by 0,0", "a down 15,15", "a up 0,0" } },
    };
    // A fresh form and log per case keep pressed, disabled or hidden state from leaking between
    // cases.
    for (const auto& c : cases) {
        Form form(two_buttons());
        ButtonLog log;
        // One log serves both buttons, so each line carries the button id and the order across
        // buttons is checked too.
        form.get(u"a").set_listener(&log);
        form.get(u"b").set_listener(&log);
        run(form, c.steps);
        EXPECT_EQ(log.lines, c.heard) << c.what;
    }
}

// Binding names are matched exactly: "SOFT_LEFT" binds but "soft_left" does not, and unknown or
// empty names give KeyCode::None.
TEST(ButtonInput, KeyBindingNames)
{
    struct Case {
        const char16_t* bind;
        KeyCode code;
    };
    const Case cases[] = {
        { u"SOFT_LEFT", KeyCode::SoftLeft }, { u"#", KeyCode::Hash }, { u"soft_left", KeyCode::None },
        { u"NoSuchKey", KeyCode::None }, { u"", KeyCode::None },
    };
    for (const auto& c : cases) {
        Form form(two_buttons(c.bind));
        auto& a = form.get<ButtonWidget>(u"a");
        EXPECT_EQ(a.bound_key(), c.code) << text::to_utf8(c.bind);
        if (c.code == KeyCode::None) {
            // A button bound to nothing takes no key at all, not even None.
            EXPECT_FALSE(form.root.key({ KeyCode::None, true }));
        }
    }
}

// The shown string has one digit each for #normal, #pressed and #disabled, 1 when visible.
TEST(ButtonInput, StatePictureFollowsPressedAndEnabled)
{
    Form form(two_buttons());
    auto& a = form.get<ButtonWidget>(u"a");
    auto shown = [&] {
        std::string out;
        for (const char16_t* id : { u"#normal", u"#pressed", u"#disabled" })
            out += a.find(id)->visible() ? "1" : "0";
        return out;
    };
    EXPECT_EQ(shown(), "100");
    form.root.pointer(PointerEvent::press({ 15, 15 }));
    EXPECT_EQ(shown(), "010");
    form.root.pointer(PointerEvent::release({ 15, 15 }));
    EXPECT_EQ(shown(), "100");
    // Latching keeps the pressed picture with no pointer down.
    a.set_latched(true);
    EXPECT_EQ(shown(), "010");
    form.root.set_enabled(false); // an ancestor disabled
    EXPECT_EQ(shown(), "001");
    form.root.set_enabled(true);
    // Re-enabling the ancestor brings back the pressed picture, so the latch survived the disabled
    // spell.
    EXPECT_EQ(shown(), "010");
}

// Only #normal exists, so pressing and disabling both leave it as the state child and keep it
// visible.
TEST(ButtonInput, MissingStatePicturesFallBackToNormal)
{
    Form form({ placed(u"button", u"a", { 0, 0, 20, 20 }, {}, { filling(u"node", u"#normal") }) });
    auto& a = form.get<ButtonWidget>(u"a");
    form.root.pointer(PointerEvent::press({ 5, 5 }));
    EXPECT_EQ(a.state_child(), a.find(u"#normal"));
    EXPECT_TRUE(a.find(u"#normal")->visible());
    a.set_enabled(false);
    EXPECT_TRUE(a.find(u"#normal")->visible());
}

TEST(ButtonInput, KeysGoToVisibleChildrenInOrderOnly)
{
    // Two buttons bound to the same key: the first visible one takes it.
    Form form({ placed(u"button", u"a", { 0, 0, 10, 10 }, { P::string(u"bind_key", u"Enter") }),
        placed(u"button", u"b", { 20, 0, 10, 10 }, { P::string(u"bind_key", u"Enter") }) });
    ButtonLog log;
    form.get(u"a").set_listener(&log);
    form.get(u"b").set_listener(&log);
    // The down goes to "a", the first visible child bound to Enter; a's centre is 5,5.
    KeyEvent enter { KeyCode::Enter, true };
    form.root.key(enter);
    form.get(u"a").set_visible(false);
    // This release is sent after "a" is hidden, and only the first and last lines are checked. The
    // second down reaches "b" at its centre, 20 + 5 = 25, 0 + 5 = 5.
    form.root.key({ KeyCode::Enter, false });
    form.root.key(enter);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "a dragged 5,5 by 0,0");
    EXPECT_EQ(log.lines.back(), "b down 25,5");
}

}
