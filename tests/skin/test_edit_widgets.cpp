/*
 * Tests edit fields and the label-edit widget through a FormStack and a TextEntryHost. The fixture
 * shows a form with two edit fields and a button bound to the A key, then logs field changes,
 * button events and the host's start, end and placed notifications. Tapping a field makes it the
 * host's entry, and typed characters and editing keys go to it until another field takes over or
 * end_all runs; after that, keys reach the form's buttons again.
 */
#include "WidgetTestSupport.h"
#include "platform/Clipboard.h"
#include "skin/EditWidget.h"
#include "skin/FormStack.h"
#include "skin/LabelEditWidget.h"
#include "skin/TextEntryHost.h"

#include <gtest/gtest.h>

namespace {

using namespace widgettest;
using skin::EditWidget;
using skin::KeyCode;
using skin::PointerEvent;

// Puts changes (with the new text) and entry ends (with the field id) in one list, so their
// relative order is checked.
class EditLog : public skin::EditListener {
public:
    void text_changed(EditWidget& e) override { lines.push_back("changed " + text::to_utf8(e.text())); }
    void entry_ended(EditWidget& e) override { lines.push_back("ended " + text::to_utf8(e.id())); }
    std::vector<std::string> lines;
};

// Records what the window would be told.
class RecordingHost : public skin::TextEntryHost {
public:
    // The clipboard goes to the base host; the overridden protected hooks only record calls.
    explicit RecordingHost(platform::Clipboard& c) : TextEntryHost(c) { }
    std::vector<std::string> calls;

protected:
    void on_started(EditWidget& e) override { calls.push_back("start " + text::to_utf8(e.id())); }
    void on_ended(EditWidget& e) override { calls.push_back("end " + text::to_utf8(e.id())); }
    void on_placed(EditWidget& e) override { calls.push_back("placed " + text::to_utf8(e.id())); }
};

class EditFixture : public ::testing::Test {
protected:
    // "name" starts with "abc" and "other" starts empty; the whole screen is 100 x 100.
    EditFixture()
        : log(), buttons(), form({ placed(u"edit", u"name", { 0, 0, 100, 20 }, { P::font(u"font", 0), P::string(u"text", u"abc") }),
              placed(u"edit", u"other", { 0, 40, 100, 20 }, { P::font(u"font", 0) }),
              placed(u"button", u"ok", { 0, 80, 50, 20 }, { P::string(u"bind_key", u"A") }) }),
          host(clipboard)
    {
        stack.set_screen_size({ 100, 100 });
        stack.show_form(form.root, false, false);
        form.get(u"name").set_listener(&log);
        form.get(u"ok").set_listener(&buttons);
    }

    // Sends each UTF-16 unit to the stack as its own character.
    void type(StringView text)
    {
        for (char16_t c : text)
            stack.character(c);
    }
    // A full key tap: down, then up.
    void tap(KeyCode code)
    {
        stack.key({ code, true });
        stack.key({ code, false });
    }

    // Listeners first: they outlive the widgets that call them.
    EditLog log;
    ButtonLog buttons;
    Form form;
    platform::MemoryClipboard clipboard;
    // Members are built in declaration order, so the clipboard exists before the host is
    // constructed from it.
    RecordingHost host;
    skin::FormStack stack;
};

TEST_F(EditFixture, PressMakesTheFieldTheTextEntryAndTypingEditsIt)
{
    auto& name = form.get<EditWidget>(u"name");
    type(u"x"); // no field yet: nothing typed anywhere
    EXPECT_EQ(name.text(), u"abc");

    // A press past the text's end leaves the caret at 3, the length of "abc".
    stack.pointer(PointerEvent::press({ 99, 10 })); // past the end of the text
    stack.pointer(PointerEvent::release({ 99, 10 }));
    EXPECT_EQ(host.entry(), &name);
    EXPECT_EQ(name.entry().caret(), 3);
    // "abc" plus "de" gives "abcde", and Backspace takes it back to "abcd". Each of these three
    // edits reports its own change.
    type(u"de");
    tap(KeyCode::Backspace);
    EXPECT_EQ(name.text(), u"abcd");
    // A letter key goes to the field, not to the button bound to it.
    tap(skin::letter_key('A'));
    EXPECT_TRUE(buttons.lines.empty());
    // Keys the field does not edit still reach the form.
    EXPECT_FALSE(stack.key({ KeyCode::Up, true }));

    // Another field takes over; the first is told its entry ended.
    stack.pointer(PointerEvent::press({ 10, 50 }));
    stack.pointer(PointerEvent::release({ 10, 50 }));
    EXPECT_EQ(host.entry(), &form.get<EditWidget>(u"other"));
    EXPECT_EQ(log.lines, (std::vector<std::string> { "changed abcd", "changed abcde", "changed abcd", "ended name" }));
    EXPECT_EQ(host.calls, (std::vector<std::string> { "start name", "end name", "start other" }));

    // Once no field has the entry, the letter key reaches the button.
    host.end_all();
    tap(skin::letter_key('A'));
    EXPECT_FALSE(buttons.lines.empty());
}

// Setting the same text reports nothing; only a real change is logged.
TEST_F(EditFixture, SetTextOnlyReportsAChange)
{
    auto& name = form.get<EditWidget>(u"name");
    name.set_text(u"abc");
    EXPECT_TRUE(log.lines.empty());
    name.set_text(u"new");
    EXPECT_EQ(log.lines, std::vector<std::string> { "changed new" });
}

TEST_F(EditFixture, PasswordShowsStarsAndKeepsTheRealText)
{
    auto& name = form.get<EditWidget>(u"name");
    name.set_password(true);
    EXPECT_EQ(name.text(), u"abc");
    stack.pointer(PointerEvent::press({ 99, 10 }));
    stack.pointer(PointerEvent::release({ 99, 10 }));
    type(u"d");
    EXPECT_EQ(name.text(), u"abcd");
    // Four stars for the four real characters.
    EXPECT_EQ(name.entry().shown_text(), u"****");
    stack.key({ KeyCode::Ctrl, true });
    tap(skin::letter_key('A'));
    tap(skin::letter_key('C'));
    stack.key({ KeyCode::Ctrl, false });
    // Ctrl+A then Ctrl+C on a password field is expected to leave the clipboard empty.
    EXPECT_EQ(clipboard.text(), u"");
}

TEST_F(EditFixture, HidingOrMovingTheFieldTellsTheHost)
{
    auto& name = form.get<EditWidget>(u"name");
    stack.pointer(PointerEvent::press({ 5, 5 }));
    stack.pointer(PointerEvent::release({ 5, 5 }));
    // Moving the whole form does not count as moving the field. Placing the field itself reports
    // "placed", and hiding it ends the entry.
    form.place({ 200, 100 }); // the field keeps its place: nothing to tell
    name.place_vertical(5, 20);
    name.set_visible(false);
    EXPECT_EQ(host.entry(), nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "start name", "placed name", "end name" }));
}

// The host drops its entry when the EditWidget holding it is destroyed, so it never points at a
// dead widget.
TEST_F(EditFixture, DestroyedFieldLeavesNoEntryBehind)
{
    {
        auto gone = std::make_unique<EditWidget>();
        host.start(*gone);
        EXPECT_EQ(host.entry(), gone.get());
    }
    EXPECT_EQ(host.entry(), nullptr);
}

TEST(LabelEdit, PressTurnsTheLabelIntoTheFieldAndBack)
{
    platform::MemoryClipboard clipboard;
    skin::TextEntryHost host(clipboard);
    Form form({ placed(u"label_edit", u"le", { 0, 0, 100, 30 }, { P::string(u"text", u"Record") },
        { filling(u"text", u"#text", { P::font(u"font", 0) }), filling(u"edit", u"#edit", { P::font(u"font", 0) }),
            placed(u"button", u"clear", { 80, 0, 20, 30 }) }) });
    auto& label = form.get<skin::LabelEditWidget>(u"le");
    EditLog log;
    label.set_listener(&log);
    EXPECT_TRUE(label.label()->visible());
    EXPECT_FALSE(label.edit()->visible());
    EXPECT_EQ(label.label()->text(), u"Record");

    form.root.pointer(PointerEvent::press({ 10, 10 }));
    form.root.pointer(PointerEvent::release({ 10, 10 }));
    EXPECT_TRUE(label.editing());
    EXPECT_FALSE(label.label()->visible());
    EXPECT_EQ(host.entry(), label.edit());
    // Entering edit mode selects all six characters of "Record", so typing X replaces them.
    EXPECT_EQ(label.edit()->entry().selection_end(), 6); // all selected, ready to be replaced
    host.character(u'X');
    EXPECT_EQ(label.value(), u"X");

    // The clear button at 80..100 empties the value, which is logged as "changed " with nothing
    // after it.
    form.root.pointer(PointerEvent::press({ 90, 10 })); // the clear button
    form.root.pointer(PointerEvent::release({ 90, 10 }));
    EXPECT_EQ(label.value(), u"");
    host.character(u'Y');
    host.end_all();
    EXPECT_FALSE(label.editing());
    EXPECT_TRUE(label.label()->visible());
    EXPECT_EQ(label.label()->text(), u"Y");
    // The end is reported with the inner field's id "#edit", not "le".
    EXPECT_EQ(log.lines, (std::vector<std::string> { "changed X", "changed ", "changed Y", "ended #edit" }));
}

}
