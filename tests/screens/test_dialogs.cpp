// The three small dialogs and the quick-record key screen on the default
// skin: which button tells the owner, typing into the name editor through
// the text-entry field, and assigning one hardware button at a time.
#include "core/Path.h"
#include "core/Registry.h"
#include "core/Shortcut.h"
#include "device/HardwareKeys.h"
#include "platform/Clipboard.h"
#include "screens/DialogOwner.h"
#include "screens/FormConfirmation.h"
#include "screens/FormEdit.h"
#include "screens/FormError.h"
#include "screens/FormQuickRecord.h"
#include "skin/EditWidget.h"
#include "skin/ImageWidget.h"
#include "skin/TextEntryHost.h"
#include "skin/TextWidget.h"
#include "tests/screens/MenuTestSupport.h"
#include "tests/support/TestSupport.h"

#include <filesystem>

namespace {

// Records the purpose of each confirming dialog, and whether that dialog was still open when its
// owner was told.
class RecordingOwner : public screens::DialogOwner {
public:
    void dialog_confirmed(screens::Dialog& dialog) override
    {
        confirmed.push_back(dialog.purpose());
        still_open_when_told = dialog.is_open();
    }
    std::vector<String> confirmed;
    bool still_open_when_told { false };
};

TEST(Dialogs, OnlyTheConfirmingButtonTellsTheOwnerAndEveryButtonCloses)
{
    // A null button means the key is pressed instead. The key defaults to Enter, so only the
    // escape row sets it, to Backspace.
    struct Case {
        const char* name;
        const char16_t* button; // null: the key
        bool tells;
        skin::KeyCode key = skin::KeyCode::Enter;
    };
    const Case cases[] = {
        { "btnOk", u"btnOk", true },
        { "btnCancel", u"btnCancel", false },
        { "Enter", nullptr, true },
        { "the escape key", nullptr, false, skin::KeyCode::Backspace },
    };
    for (auto& c : cases) {
        // Each case gets a new screen and owner, so it starts with only the main form on the stack
        // and an empty record.
        test::SkinScreen screen;
        RecordingOwner owner;
        screens::FormConfirmation dialog(screen.skin(), screen.stack(), owner);
        dialog.show(u"Delete it?", u"purpose");
        screen.settle();
        EXPECT_TRUE(screen.stack().top_is_overlay()) << c.name;
        EXPECT_EQ(skin::find_or_throw<skin::TextWidget>(dialog.form(), u"text").text(), u"Delete it?");
        if (c.button)
            screen.tap(skin::find_or_throw(dialog.form(), c.button));
        else
            screen.press_key(c.key);
        EXPECT_EQ(owner.confirmed, c.tells ? std::vector<String> { u"purpose" } : std::vector<String> {}) << c.name;
        if (c.tells)
            EXPECT_TRUE(owner.still_open_when_told) << c.name << ": the owner is told before the dialog closes";
        EXPECT_FALSE(dialog.is_open()) << c.name;
        // A second tap on the closing dialog does nothing more.
        if (c.button)
            screen.tap(skin::find_or_throw(dialog.form(), c.button));
        EXPECT_EQ(owner.confirmed.size(), c.tells ? 1u : 0u) << c.name;
        // Whichever way the dialog closed, the main form is back on top.
        EXPECT_EQ(screen.stack().top(), &screen.screen());
    }
}

TEST(Dialogs, ErrorShowsItsTextAndCloses)
{
    test::SkinScreen screen;
    screens::FormError error(screen.skin(), screen.stack());
    error.show(u"The card is gone.");
    screen.settle();
    EXPECT_EQ(error.text(), u"The card is gone.");
    screen.tap(skin::find_or_throw(error.form(), u"btnClose"));
    EXPECT_FALSE(error.is_open());
}

TEST(Dialogs, TheNameEditorIsTypedIntoAtOnceAndHandsOverItsText)
{
    test::SkinScreen screen;
    platform::MemoryClipboard clipboard;
    // The text-entry host, over an in-memory clipboard, lives through both shows of the editor
    // below.
    skin::TextEntryHost host(clipboard);
    RecordingOwner owner;
    screens::FormEdit edit(screen.skin(), screen.stack(), owner);
    edit.show(u"Old name", u"Rename");
    screen.settle();
    EXPECT_TRUE(edit.edit().entering());
    // The whole old name is selected: typing replaces it.
    for (char16_t c : String(u"New/ name"))
        screen.stack().character(c);
    // The typed "New/ name" replaced the selected "Old name"; Backspace drops the final 'e',
    // leaving "New/ nam" with its slash and space kept as typed.
    screen.press_key(skin::KeyCode::Backspace);
    EXPECT_EQ(edit.text(), u"New/ nam");
    screen.press_key(skin::KeyCode::Enter);
    EXPECT_EQ(owner.confirmed, std::vector<String> { u"Rename" });
    EXPECT_FALSE(edit.is_open());
    EXPECT_FALSE(edit.edit().entering());
    // The confirmed text stays readable after the dialog has closed.
    EXPECT_EQ(edit.text(), u"New/ nam");

    // Cancel hands nothing over.
    edit.show(u"Other", u"Rename");
    screen.settle();
    screen.tap(skin::find_or_throw(edit.form(), u"btnCancel"));
    // Still one: only the earlier Rename was handed over.
    EXPECT_EQ(owner.confirmed.size(), 1u);
}

class QuickRecordTest : public test::DeviceFixture {
protected:
    const String root { device::HardwareKeys::keys_root };

    // Writes one button under keys_root: its Name, its command as the unnamed default value, and
    // its Icon.
    void add_button(const String& subkey, const String& name, const String& command, const String& icon = u"")
    {
        ASSERT_TRUE(os::reg_write_string(root + u"\\" + subkey, u"Name", name));
        ASSERT_TRUE(os::reg_write_string(root + u"\\" + subkey, u"", command));
        ASSERT_TRUE(os::reg_write_string(root + u"\\" + subkey, u"Icon", icon));
    }
    String value(const String& subkey, const String& name)
    {
        String result = u"<none>";
        os::reg_read_string(root + u"\\" + subkey, name, result);
        return result;
    }
};

TEST_F(QuickRecordTest, OneButtonAtATimeAndTheOldCommandComesBackExactly)
{
    device::HardwareKeys keys(false);
    add_button(u"40C1", u"Button 1", u"\"\\Windows\\camera.exe\" -shot", u"\\Windows\\camera.exe,0");
    add_button(u"40C2", u"Button 2", u"\\Windows\\calendar.exe");

    test::SkinScreen screen;
    screens::FormQuickRecord quick(screen.skin(), screen.stack(), keys);
    quick.show();
    screen.settle();
    // The device may list buttons of its own beside ours.
    auto position_of = [&](StringView name) {
        for (size_t i = 0; i < quick.keys().size(); ++i)
            if (quick.keys()[i].display_name == name)
                return static_cast<int>(i);
        return -1;
    };
    // Positions are looked up by name, because device buttons may come before ours.
    const int first = position_of(u"Button 1"), second = position_of(u"Button 2");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(skin::find_or_throw<skin::TextWidget>(quick.form(), u"text").text(), screen.texts().text(u"SelectButton"));
    // A frame is stepped first so the list is laid out and item_at has a row to return.
    auto row = [&](int position) -> skin::Widget& {
        screen.frame();
        return *quick.list().item_at(position);
    };
    EXPECT_EQ(skin::find_or_throw<skin::TextWidget>(row(first), u"name").text(), u"Button 1");

    const String quick_command = device::HardwareKeys::quick_record_command();
    struct Step {
        int tap;
        const char16_t* command1;
        const char16_t* command2;
    };
    // A null command means the button holds the quick-record command. Tapping the first button
    // takes it. Tapping the second moves it there and gives the first its exact quoted camera
    // command back, arguments included. Tapping the second again returns calendar, so at most one
    // button is ever assigned.
    const Step steps[] = {
        { first, nullptr, u"\\Windows\\calendar.exe" },
        { second, u"\"\\Windows\\camera.exe\" -shot", nullptr },
        { second, u"\"\\Windows\\camera.exe\" -shot", u"\\Windows\\calendar.exe" },
    };
    for (auto& step : steps) {
        ASSERT_TRUE(screen.tap_row(quick.list(), step.tap));
        EXPECT_EQ(value(u"40C1", u""), step.command1 ? String(step.command1) : quick_command) << "after tap " << step.tap;
        EXPECT_EQ(value(u"40C2", u""), step.command2 ? String(step.command2) : quick_command) << "after tap " << step.tap;
        for (int i : { first, second }) {
            // A row counts as assigned exactly when its expected command is the quick-record one.
            bool assigned = (i == first ? step.command1 : step.command2) == nullptr;
            EXPECT_EQ(skin::find_or_throw(row(i), u"checked").visible(), assigned) << "row " << i;
            EXPECT_EQ(skin::find_or_throw(row(i), u"unchecked").visible(), !assigned) << "row " << i;
        }
    }
    // The old command waits in "ResetCmd" while ours is assigned, and the
    // program's own command is left there once given back.
    EXPECT_EQ(value(u"40C2", u"ResetCmd"), quick_command);

    screen.tap(skin::find_or_throw(quick.form(), u"btnOk"));
    screen.settle();
    EXPECT_FALSE(quick.is_open());
}

TEST_F(QuickRecordTest, IconsSitOnTheSkinsIconColour)
{
    device::HardwareKeys keys(false);
    // The button carries the program's own command and an icon made of the expanded program name
    // with index 0.
    add_button(u"40C1", u"Ours", device::HardwareKeys::quick_record_command(), os::expand_path(u"%app_full_name%") + u",0");
    add_button(u"40C2", u"No icon", u"\\Windows\\x.exe");

    test::SkinScreen screen;
    screens::FormQuickRecord quick(screen.skin(), screen.stack(), keys);
    quick.show();
    screen.settle();
    auto position_of = [&](StringView name) {
        for (size_t i = 0; i < quick.keys().size(); ++i)
            if (quick.keys()[i].display_name == name)
                return static_cast<int>(i);
        return -1;
    };
    auto picture = [&](int position) {
        screen.frame();
        return skin::find_or_throw<skin::ImageWidget>(*quick.list().item_at(position), u"icon").picture();
    };
    auto ours = picture(position_of(u"Ours"));
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours.size(), (skin::Size { 32, 32 }));
    // The skin's icon colour lies under the icon; no key pixel is left to show.
    EXPECT_EQ(quick.icon_color().to_565(), 0xFFFF);
    // Every pixel differs from key_pixel: wherever the icon was transparent, the skin's icon
    // colour now shows.
    for (int y = 0; y < ours.bitmap->height(); ++y)
        for (int x = 0; x < ours.bitmap->width(); ++x)
            ASSERT_NE(ours.bitmap->at(x, y), skin::key_pixel) << x << "," << y;
    // A button with an empty Icon value gets an empty picture rather than a placeholder.
    EXPECT_TRUE(picture(position_of(u"No icon")).empty());
}

}

namespace {

TEST_F(QuickRecordTest, SmartphoneShortcutsAndAFailedWriteShowNoCheckMark)
{
    device::HardwareKeys phone(true);
    test::SkinScreen screen;
    screens::FormQuickRecord quick(screen.skin(), screen.stack(), phone);
    quick.show();
    screen.settle();
    ASSERT_FALSE(quick.keys().empty());
    const String path = quick.keys()[0].shortcut_path;
    String before;
    // The shortcut's original command is read first, so the second tap can be checked against it.
    ASSERT_TRUE(os::read_shortcut(path, before));
    auto checked = [&] {
        screen.frame();
        return skin::find_or_throw(*quick.list().item_at(0), u"checked").visible();
    };

    ASSERT_TRUE(screen.tap_row(quick.list(), 0));
    String now;
    ASSERT_TRUE(os::read_shortcut(path, now));
    EXPECT_EQ(now, device::HardwareKeys::quick_record_command());
    EXPECT_TRUE(checked());
    // A second tap on the same row gives the original command back and clears the check mark.
    ASSERT_TRUE(screen.tap_row(quick.list(), 0));
    ASSERT_TRUE(os::read_shortcut(path, now));
    EXPECT_EQ(now, before);
    EXPECT_FALSE(checked());

    // The shortcut cannot be replaced: it keeps its command and the row
    // shows no assignment that the device does not have.
    std::filesystem::create_directories(host("Windows/" + text::to_utf8(os::file_name_part(path)) + ".new"));
    ASSERT_TRUE(screen.tap_row(quick.list(), 0));
    ASSERT_TRUE(os::read_shortcut(path, now));
    EXPECT_EQ(now, before);
    EXPECT_FALSE(checked());
}

}
