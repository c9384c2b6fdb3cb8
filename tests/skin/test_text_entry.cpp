/*
 * These tests cover TextEntry, an editing model driven by key presses and releases and by typed
 * characters. It keeps a caret, a selection, an optional clipboard, a password mode and a
 * multi-line mode. A small script runner turns short words into key taps, so each table case reads
 * as a sequence of edits. Each case is then checked by its text and its selection ends. Further
 * tests cover keys the entry leaves unused, password masking, surrogate pairs treated as one
 * character, and paste cleaning with a cut at max_length.
 */
#include "platform/Clipboard.h"
#include "skin/TextEntry.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

KeyEvent press(KeyCode code) { return { code, true }; }
KeyEvent release(KeyCode code) { return { code, false }; }

// Runs keys given as a small script: letters type themselves, and the
// words <, >, H, E, B, D, S+, S-, C+, C- stand for Left, Right, Home, End,
// Backspace, Del and Shift or Ctrl down and up; "^x" is Ctrl+x.
void run(TextEntry& entry, std::initializer_list<const char*> script)
{
    // A step that is exactly one of the command words is never typed. To type the letter H alone,
    // put it inside a longer step.
    for (std::string step : script) {
        // A tap sends a press and then a release. Shift and Ctrl stay down between steps until a
        // matching "-" word or the end of a chord.
        auto tap = [&](KeyCode code) {
            entry.key(press(code));
            entry.key(release(code));
        };
        if (step == "<")
            tap(KeyCode::Left);
        else if (step == ">")
            tap(KeyCode::Right);
        else if (step == "H")
            tap(KeyCode::Home);
        else if (step == "E")
            tap(KeyCode::End);
        else if (step == "B")
            tap(KeyCode::Backspace);
        else if (step == "D")
            tap(KeyCode::Del);
        else if (step == "S+")
            entry.key(press(KeyCode::Shift));
        else if (step == "S-")
            entry.key(release(KeyCode::Shift));
        else if (step.size() == 2 && step[0] == '^') {
            // Ctrl is held around the letter tap so the entry sees a chord. letter_key turns the
            // character into its key code.
            entry.key(press(KeyCode::Ctrl));
            tap(letter_key(step[1]));
            entry.key(release(KeyCode::Ctrl));
        } else {
            // Each char is widened on its own to char16_t, so scripts only type ASCII.
            for (char c : step)
                entry.type(static_cast<char16_t>(c));
        }
    }
}

TEST(TextEntry, EditingKeysMoveTheCaretSelectAndDelete)
{
    struct Case {
        const char* what;
        std::initializer_list<const char*> script;
        const char16_t* text;
        int selection_start;
        int selection_end;
    };
    // In "shift extends", the selection runs from 2 to 4 while the anchor stays at 4, so
    // selection_start is the lower end. In "cut and paste", "abc" with "c" selected is cut to
    // "ab". Home then moves to 0, and pasting "c" there gives "cab" with the caret at 1.
    const Case cases[] = {
        { "typing appends", { "abc" }, u"abc", 3, 3 },
        { "typing at the caret", { "ac", "<", "b" }, u"abc", 2, 2 },
        { "home and end", { "bc", "H", "a", "E", "d" }, u"abcd", 4, 4 },
        { "backspace before the caret", { "abc", "<", "B" }, u"ac", 1, 1 },
        { "backspace at the start does nothing", { "ab", "H", "B" }, u"ab", 0, 0 },
        { "delete after the caret", { "abc", "H", "D" }, u"bc", 0, 0 },
        { "delete at the end does nothing", { "ab", "D" }, u"ab", 2, 2 },
        { "shift extends the selection", { "abcd", "S+", "<", "<", "S-" }, u"abcd", 2, 4 },
        { "typing replaces the selection", { "abcd", "S+", "<", "<", "S-", "x" }, u"abx", 3, 3 },
        { "backspace deletes the selection", { "abcd", "S+", "H", "S-", "B" }, u"", 0, 0 },
        { "left collapses a selection to its start", { "abcd", "S+", "<", "<", "S-", "<" }, u"abcd", 2, 2 },
        { "right collapses to its end", { "abcd", "S+", "H", "S-", ">" }, u"abcd", 4, 4 },
        { "select all", { "abc", "^A" }, u"abc", 0, 3 },
        { "cut and paste moves text", { "abc", "S+", "<", "S-", "^X", "H", "^V" }, u"cab", 1, 1 },
        { "copy keeps the text", { "ab", "^A", "^C", "E", "^V" }, u"abab", 4, 4 },
    };
    for (const auto& c : cases) {
        // Each case gets a fresh clipboard, so a cut or copy in one case cannot reach another.
        platform::MemoryClipboard clipboard;
        TextEntry entry;
        entry.set_clipboard(&clipboard);
        run(entry, c.script);
        EXPECT_EQ(entry.text(), c.text) << c.what;
        EXPECT_EQ(entry.selection_start(), c.selection_start) << c.what;
        EXPECT_EQ(entry.selection_end(), c.selection_end) << c.what;
    }
}

TEST(TextEntry, KeysItDoesNotEditAreLeftForTheForm)
{
    TextEntry entry;
    // These keys return false, meaning the entry does not consume them. A plain letter key without
    // Ctrl is also left for the form, because typing arrives through type().
    for (KeyCode code : { KeyCode::Up, KeyCode::Down, KeyCode::Enter, KeyCode::SoftLeft, letter_key('A') })
        EXPECT_FALSE(entry.key(press(code))) << static_cast<int>(code);
    entry.set_multi_line(true);
    // Once multi-line is on, Enter is consumed and inserts "\n".
    EXPECT_TRUE(entry.key(press(KeyCode::Enter)));
    EXPECT_EQ(entry.text(), u"\n");
}

TEST(TextEntry, PasswordShowsStarsAndNeverReachesTheClipboard)
{
    platform::MemoryClipboard clipboard;
    clipboard.set_text(u"before");
    TextEntry entry;
    entry.set_clipboard(&clipboard);
    entry.set_password(true);
    // The text is 7 code units long but holds 6 characters, so it shows 6 stars.
    entry.set_text(u"s\xD83D\xDE00" u"cret"); // an emoji is one character
    EXPECT_EQ(entry.text(), u"s\xD83D\xDE00" u"cret");
    EXPECT_EQ(entry.shown_text(), u"******");
    // Select all, copy and cut in password mode leave both the clipboard and the text unchanged.
    run(entry, { "^A", "^C", "^X" });
    EXPECT_EQ(clipboard.text(), u"before");
    EXPECT_EQ(entry.text(), u"s\xD83D\xDE00" u"cret");
}

TEST(TextEntry, SurrogatePairsMoveAndDeleteAsOneCharacter)
{
    TextEntry entry;
    entry.set_text(u"a\xD83D\xDE00" u"b");
    // The text's code units are a, two halves of a pair, and b, so set_text leaves the caret at 4.
    // The first Left goes to 3, and the second skips the whole pair to 1.
    run(entry, { "<", "<" });
    EXPECT_EQ(entry.caret(), 1);
    // Right from 1 steps over the pair to 3, and Backspace removes both halves.
    run(entry, { ">", "B" });
    EXPECT_EQ(entry.text(), u"ab");
    entry.set_text(u"\xD83D\xDE00");
    entry.set_selection(1, 1); // between the halves: held before the pair
    EXPECT_EQ(entry.caret(), 0);
}

TEST(TextEntry, HostilePasteIsCleanedAndCut)
{
    platform::MemoryClipboard clipboard;
    TextEntry entry;
    entry.set_clipboard(&clipboard);
    // The CRLF and the tab each become one space, and the control characters are dropped.
    clipboard.set_text(u"line one\r\nline\ttwo\x01\x07");
    entry.paste();
    EXPECT_EQ(entry.text(), u"line one line two");

    // The clipboard holds 3 times max_length units. A high surrogate is placed at the last index
    // that still fits after the text already present, so the cut splits its pair.
    String huge(TextEntry::max_length * 3, u'x');
    huge[TextEntry::max_length - entry.text().size() - 1] = 0xD83D; // a pair split by the cut
    clipboard.set_text(huge);
    entry.paste();
    EXPECT_LE(entry.text().size(), TextEntry::max_length);
    // After the cut, the lone high surrogate must not be left as the last unit.
    EXPECT_NE(entry.text().back(), 0xD83D);

    TextEntry multi;
    multi.set_multi_line(true);
    multi.set_clipboard(&clipboard);
    // In multi-line mode, a CRLF is kept as a single "\n".
    clipboard.set_text(u"a\r\nb");
    multi.paste();
    EXPECT_EQ(multi.text(), u"a\nb");
}

}
}
