// The recording screen over a real recording of the file audio back end:
// its figures move, pause and resume, the name editor, the boost menu, the
// threshold slider, the speaker buttons and closing.
#include "screens/FormRecording.h"

#include "core/Path.h"
#include "core/Registry.h"
#include "notes/Document.h"
#include "notes/Settings.h"
#include "platform/PhoneNetwork.h"
#include "screens/FormEdit.h"
#include "skin/EditWidget.h"
#include "tests/screens/PlayRecordFixture.h"

using notes::Document;
using notes::Settings;
using screens::FormRecording;

namespace {

class RecordingScreen : public test::PlayRecordFixture {
protected:
    FormRecording& screen()
    {
        if (!m_screen)
            m_screen = std::make_unique<FormRecording>(m_skin, m_stack, document());
        return *m_screen;
    }
    // Starts a voice note and brings the screen up, as the main screen does.
    void start_recording()
    {
        ASSERT_TRUE(document().record(u"", u"", Document::ask_phone, false));
        screen().show(true);
        settle();
        ASSERT_TRUE(screen().is_shown());
    }
    String shown(StringView id) { return text_of(screen().form(), id); }
    void TearDown() override
    {
        m_screen.reset();
        PlayRecordFixture::TearDown();
    }
    std::unique_ptr<FormRecording> m_screen;
};

// The test drives the recording through its whole life: figures while it runs, a held count while
// paused, resume, then Stop.
TEST_F(RecordingScreen, FiguresMoveWhileRecordingAndStandStillWhilePaused)
{
    start_recording();
    auto& note = document().current_note();
    // frmInfo shows the recording format as rate, sample size and bitrate.
    EXPECT_EQ(shown(u"frmInfo"), u"44kHz 16bit 64kbps");
    EXPECT_EQ(shown(u"frmArtist"), u"Record");
    EXPECT_EQ(text_of(widget(screen().form(), u"btnName"), u"#text"), note.title);

    // This waits up to 10 seconds of run time. It draws a frame on each pass so the elapsed text
    // is refreshed before it is compared.
    ASSERT_TRUE(run_until([&] { frame(); return shown(u"frmElapsed") == u"00:00:02"; }, 10));
    EXPECT_GT(widget<skin::ProgressWidget>(screen().form(), u"pbLevel").value(), 0.1) << "the tone shows on the meter";
    // After two seconds of tone some audio has been written, so the size no longer reads zero
    // bytes.
    EXPECT_NE(shown(u"frmSize"), u"0B");
    // The storage's time left is a whole number of 8-second steps.
    String left = shown(u"frmLeft");
    // The exact time left is not fixed here; it is checked only to be present and above zero.
    ASSERT_FALSE(left.empty());
    EXPECT_NE(left, u"00:00:00");

    // Pausing twice in a row leaves the screen paused.
    auto& pause = widget<skin::ButtonWidget>(screen().form(), u"btnPause");
    auto& resume = widget<skin::ButtonWidget>(screen().form(), u"btnResume");
    // The first press goes through a tap and the second straight to clicked, with the Pause button
    // already hidden. The state must stay paused rather than toggle back.
    tap(pause);
    screen().clicked(pause, {});
    EXPECT_TRUE(document().paused());
    EXPECT_FALSE(pause.visible());
    EXPECT_TRUE(resume.visible());
    // A short wait and a frame let the shown elapsed time settle on its paused value before it is
    // captured.
    run_for(0.3);
    frame();
    String held = shown(u"frmElapsed");
    double at_pause = document().elapsed_seconds();
    // 1.2 s of paused time must move neither the shown text nor the Document's count, by more than
    // 50 ms.
    run_for(1.2);
    frame();
    EXPECT_EQ(shown(u"frmElapsed"), held);
    EXPECT_NEAR(document().elapsed_seconds(), at_pause, 0.05);

    tap(resume);
    EXPECT_FALSE(document().paused());
    EXPECT_TRUE(pause.visible());
    EXPECT_FALSE(resume.visible());
    // Resuming must add time again: more than half a second past the paused figure, within 5 s.
    ASSERT_TRUE(run_until([&] { return document().elapsed_seconds() > at_pause + 0.5; }, 5));

    // Stop closes the screen.
    tap(widget<skin::ButtonWidget>(screen().form(), u"btnClose"));
    EXPECT_FALSE(document().recording());
    // Closing takes the form off the window stack as well as ending the recording.
    EXPECT_FALSE(m_stack.contains(screen().form()));
}

// Names typed in the editor, including non-Latin and blank ones: a blank
// name keeps the note's own (it would otherwise lose its title).
TEST_F(RecordingScreen, TypedNameBecomesFileNameAndTitle)
{
    // Each case pairs the text typed with the title expected. Whitespace-only input counts as
    // blank, as the fourth case shows.
    struct Case {
        const char16_t* typed;
        const char16_t* title; // null: the note keeps its date title
    };
    const Case cases[] = {
        { u"Budget call", u"Budget call" },
        { u"Встреча в 5", u"Встреча в 5" },
        { u"", nullptr },
        { u"  \t ", nullptr },
    };
    // Each pass records a fresh note, so every case starts from a new date-based title and file.
    for (const auto& c : cases) {
        SCOPED_TRACE(text::to_utf8(c.typed));
        start_recording();
        String date_title = document().current_note().title;
        // The file name before renaming is kept for the blank cases, where it must be left as it
        // was.
        String date_file = os::file_name_part(document().current_note().path);
        tap(widget<skin::ButtonWidget>(screen().form(), u"btnName"));
        settle();
        auto& editor = screen().name().editor();
        ASSERT_TRUE(editor.is_open());
        EXPECT_EQ(editor.text(), date_title) << "the editor starts from the shown name";
        // The editor's text is replaced directly, and then OK commits it.
        editor.edit().set_text(c.typed);
        tap(widget<skin::ButtonWidget>(editor.form(), u"btnOk"));
        settle();
        EXPECT_FALSE(editor.is_open());
        // The recording runs on a moment after the editor closes, so the note has audio before
        // Stop closes the screen.
        run_for(0.5);
        tap(widget<skin::ButtonWidget>(screen().form(), u"btnClose"));

        String title = c.title ? String(c.title) : date_title;
        const auto& note = document().current_note();
        EXPECT_EQ(note.title, title);
        // A given name yields "Record " + title + ".mp3"; for example, typing "Budget call" gives
        // "Record Budget call.mp3".
        EXPECT_EQ(os::file_name_part(note.path), c.title ? u"Record " + title + u".mp3" : date_file);
        // The title is also written into the file's TIT2 tag, which is read back from the host
        // copy.
        auto tag = test::read_tag(host_of(note.path));
        EXPECT_EQ(tag.text("TIT2"), title);
        // The close is allowed to finish before the next case starts a new recording.
        settle();
    }
}

TEST_F(RecordingScreen, NameTypedBeforeTheRecordingEndsByItselfIsKept)
{
    // The recording ends (a call hung up) while the editor still covers the
    // screen, or after the name was taken, with the screen shown.
    for (bool editor_open : { true, false }) {
        SCOPED_TRACE(editor_open ? "editor open" : "screen shown");
        start_recording();
        // The name editor is opened directly rather than through the btnName button.
        screen().name().edit();
        settle();
        screen().name().editor().edit().set_text(editor_open ? u"Kept" : u"Kept too");
        // In the second pass the name is committed first, and the screen must be back before the
        // recording ends.
        if (!editor_open) {
            tap(widget<skin::ButtonWidget>(screen().name().editor().form(), u"btnOk"));
            settle();
            ASSERT_TRUE(screen().is_shown());
        }
        // Stopping from the Document makes the recording end on its own, not through the screen.
        document().stop();
        // In the first pass OK is pressed only after the recording has ended, and the name must
        // still reach the saved note.
        if (editor_open)
            tap(widget<skin::ButtonWidget>(screen().name().editor().form(), u"btnOk"));
        settle();
        EXPECT_FALSE(m_stack.contains(screen().form())) << "shown without a recording, it closes";
        EXPECT_EQ(document().current_note().title, editor_open ? u"Kept" : u"Kept too");
        // The note's file must exist under its final path and carry the kept title in its tag.
        EXPECT_TRUE(std::filesystem::exists(host_of(document().current_note().path)));
        EXPECT_EQ(test::read_tag(host_of(document().current_note().path)).text("TIT2"), document().current_note().title);
    }
}

TEST_F(RecordingScreen, ShownWithoutRecordingClosesAndStopClosesTheShownScreen)
{
    // Shown with no recording, the screen takes itself off the stack.
    screen().show(true);
    settle();
    EXPECT_FALSE(m_stack.contains(screen().form()));

    start_recording();
    // A stop from outside the screen also closes it while it is shown.
    document().stop();
    EXPECT_FALSE(m_stack.contains(screen().form())) << "code 7 closes the shown screen";
}

TEST_F(RecordingScreen, BoostMenuStoresSavesAndAppliesTheLevel)
{
    start_recording();
    auto& badge = widget(screen().form(), u"BoostOn");
    EXPECT_FALSE(badge.visible());
    // The button's caption comes from the language texts under the key "Boost".
    EXPECT_EQ(text_of(widget(screen().form(), u"btnBoost"), u"#text"), m_texts.text(u"Boost"));

    struct Step {
        const char16_t* chosen;
        const char16_t* stored;
        bool badge;
    };
    // Each step names the row tapped, the setting expected afterwards and whether the badge shows.
    // Cancel must leave the earlier choice in place.
    const Step steps[] = {
        { u"Boost2", u"Boost2", true },
        { u"Cancel", u"Boost2", true },
        { u"BoostOff", u"BoostOff", false },
        { u"Boost3", u"Boost3", true },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(text::to_utf8(s.chosen));
        tap(widget<skin::ButtonWidget>(screen().form(), u"btnBoost"));
        settle();
        auto& menu = screen().menu();
        ASSERT_TRUE(menu.is_open());
        const auto& rows = menu.elements();
        ASSERT_EQ(rows.size(), 5u);
        const String current = document().settings().boost();
        // Only the row matching the stored setting may be checked, and never BoostOff or Cancel.
        // So with BoostOff stored, no row shows a check.
        for (const auto& row : rows)
            EXPECT_EQ(row.checked, row.key != u"BoostOff" && row.key != u"Cancel" && row.key == current) << text::to_utf8(row.key);
        ASSERT_TRUE(tap_menu_row(menu, s.chosen));
        settle();
        EXPECT_FALSE(menu.is_open());
        EXPECT_EQ(document().settings().boost(), s.stored);
        String stored;
        // The choice is saved to the registry under "Boost" as well as kept in the settings.
        EXPECT_TRUE(os::reg_read_string(Settings::product_key, u"Boost", stored));
        EXPECT_EQ(stored, s.stored);
        EXPECT_EQ(badge.visible(), s.badge);
    }
}

TEST_F(RecordingScreen, ThresholdFollowsTheStylusAndIsSavedOnRelease)
{
    // The stored level starts at zero, so any save shows up as a change.
    os::reg_write_dword(Settings::product_key, u"VasLevel", 0);
    start_recording();
    auto& bar = widget<skin::ProgressWidget>(screen().form(), u"pbVAS");
    // The drag goes from 20% to 75% of the bar and keeps the stylus down.
    drag_bar(bar, 0.2, 0.75, false);
    double f = bar.value();
    EXPECT_NEAR(f, 0.75, 0.02);
    // While dragging, the setting follows the bar exactly.
    EXPECT_EQ(document().settings().vas_level(), f);
    // The read starts from 1, so it must overwrite this with the stored zero to pass.
    uint32_t stored = 1;
    EXPECT_TRUE(os::reg_read_dword(Settings::product_key, u"VasLevel", stored));
    EXPECT_EQ(stored, 0u) << "nothing is saved while the stylus is down";

    auto r = bar.rect();
    // Dragged past the end, the bar stops at full.
    m_stack.pointer_move(skin::PointerEvent::drag({ r.x + r.width + 80, r.y }));
    EXPECT_EQ(bar.value(), 1.0);
    m_stack.pointer(skin::PointerEvent::release({ r.x + r.width + 80, r.y }));
    EXPECT_TRUE(os::reg_read_dword(Settings::product_key, u"VasLevel", stored));
    // On release the value is saved in the fixed-point form that Settings::to_fixed produces.
    EXPECT_EQ(stored, Settings::to_fixed(1.0));
}

TEST_F(RecordingScreen, SpeakerButtonsFollowTheCallAndTheSpeakerphone)
{
    start_recording();
    auto& speaker = widget(screen().form(), u"speaker");
    auto& on = widget<skin::ButtonWidget>(screen().form(), u"btnSpeakerOn");
    auto& off = widget<skin::ButtonWidget>(screen().form(), u"btnSpeakerOff");
    EXPECT_FALSE(speaker.visible()) << "no call, no speakerphone";

    // The phone network places a call and answers it, so a call is active.
    platform::PhoneNetwork::dial(u"555", u"Dan");
    platform::PhoneNetwork::answer();
    // The test waits until the screen reacts to the call rather than checking at once.
    ASSERT_TRUE(run_until([&] { return speaker.visible(); }));
    EXPECT_TRUE(on.visible());
    EXPECT_FALSE(off.visible());

    // Pressing On saves the setting at once, but the buttons swap only when the phone reports the
    // change, hence the wait below.
    screen().clicked(on, {});
    EXPECT_TRUE(document().settings().speaker());
    bool saved = false;
    EXPECT_TRUE(os::reg_read_flag(Settings::product_key, u"Speaker", saved));
    EXPECT_TRUE(saved);
    ASSERT_TRUE(run_until([&] { return off.visible(); })) << "the phone reports the speakerphone on";
    EXPECT_FALSE(on.visible());

    // Off works the same way: the buttons swap back once the speakerphone is reported off.
    screen().clicked(off, {});
    ASSERT_TRUE(run_until([&] { return on.visible(); }));
    EXPECT_FALSE(document().settings().speaker());
    // Hanging up ends the call, and the speaker group hides again.
    platform::PhoneNetwork::hangup();
    ASSERT_TRUE(run_until([&] { return !speaker.visible(); }));
}

}
