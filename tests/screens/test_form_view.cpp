// The playback screen over notes made by independent encoders: figures,
// seeking, pause and play, the volume slider, the menu's Delete, Append and
// Send, and the name given at close.
#include "screens/FormView.h"

#include "audio/PlayerPCM.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "notes/Document.h"
#include "notes/Settings.h"
#include "screens/ScreenFigures.h"
#include "skin/EditWidget.h"
#include "tests/screens/PlayRecordFixture.h"

#include <cstdlib>
#include <thread>

using notes::Document;
using notes::Settings;
using screens::FormView;

namespace {

// The fixture builds the playback screen lazily over the fixture's skin, stack and Document, and
// drops it before the base teardown.
class PlaybackScreen : public test::PlayRecordFixture {
protected:
    FormView& screen()
    {
        if (!m_screen)
            m_screen = std::make_unique<FormView>(m_skin, m_stack, document());
        return *m_screen;
    }
    // A note of a 3 s tone at 8 kHz, made by an outside encoder ("mp3" by
    // lame at 32 kbit/s, "ogg" by oggenc), listed in the Document.
    String make_note(const std::string& name, const std::string& kind = "mp3")
    {
        return make_note_in(notes_host(), u"\\My Documents\\My Audio Notes\\", name, kind);
    }
    // The tone is written as WAV into the host folder, encoded with the outside tool, and renamed
    // to the note's name. The device path, made of device_folder and name, is then registered with
    // the Document. A nonzero exit from the tool fails the test.
    String make_note_in(const std::string& folder, const String& device_folder, const std::string& name,
        const std::string& kind = "mp3")
    {
        std::filesystem::create_directories(folder);
        std::string wav = folder + "/tone.wav.tmp";
        // The tone lasts 3 seconds at 8000 Hz.
        test::write_tone_wav(wav, 3.0, 8000);
        // Encoded under a plain name, so no shell sees the note's own.
        std::string out = folder + "/encoded.tmp";
        std::string command = kind == "mp3" ? "lame --quiet -b 32 '" + wav + "' '" + out + "'"
                                            : "oggenc -Q -o '" + out + "' '" + wav + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // Only the encoded file stays in the folder once it is renamed.
        std::filesystem::remove(wav);
        std::filesystem::rename(out, folder + "/" + name);
        String path = device_folder + text::from_utf8(name);
        document().notes().note_found(path);
        return path;
    }
    // Plays the note and brings the screen up, as the main list does.
    void open(const String& path)
    {
        // Playback starts at 0 s before the screen is shown.
        ASSERT_TRUE(document().play(path, 0.0));
        screen().show();
        settle();
        ASSERT_TRUE(screen().is_shown());
    }
    String shown(StringView id) { return text_of(screen().form(), id); }
    skin::ButtonWidget& button(StringView id) { return widget<skin::ButtonWidget>(screen().form(), id); }
    bool choose(StringView key) { return tap_menu_row(screen().menu(), key); }
    void TearDown() override
    {
        m_screen.reset();
        PlayRecordFixture::TearDown();
    }
    std::unique_ptr<FormView> m_screen;
};

TEST_F(PlaybackScreen, SeeksPausesContinuesAndStartsOverAfterTheEnd)
{
    String path = make_note("tone.mp3");
    ASSERT_TRUE(document().play(path, 0.0));
    screen().show();
    // The duration must lie within 0.4 s of the 3 s tone.
    const double duration = document().current_note().duration;
    ASSERT_NEAR(duration, 3.0, 0.4) << "an estimate from the file size";
    // The figures follow from the 8 kHz tone and the 32 kbit/s lame setting.
    EXPECT_EQ(shown(u"frmInfo"), u"8kHz 16bit 32kbps");
    EXPECT_EQ(shown(u"frmLeft"), screens::figures::time_text(duration));
    auto bytes = std::filesystem::file_size(host_of(path));
    // The size is shown in whole kilobytes, rounded down; for example, 12,500 bytes shows "12K".
    EXPECT_EQ(shown(u"frmSize"), text::number(static_cast<int64_t>(bytes / 1024)) + u"K");
    EXPECT_TRUE(button(u"btnPause").visible());
    EXPECT_FALSE(button(u"btnPlay").visible());
    settle();

    // A drag to the middle of the bar continues from half way (the
    // position counts what the player has taken, up to its queue ahead).
    auto& bar = widget<skin::ProgressWidget>(screen().form(), u"pbPosition");
    // The drag goes from 10% of the bar to half way.
    drag_bar(bar, 0.1, 0.5);
    EXPECT_NEAR(bar.value(), 0.5, 0.02);
    const double half = duration * bar.value();
    // The position may run up to 1.3 s past the half-way point, but may not fall more than 10 ms
    // short of it.
    EXPECT_GE(document().play_position(), half - 0.01);
    EXPECT_LE(document().play_position(), half + 1.3);
    frame();
    // After a frame the bar must still show about half, not jump back.
    EXPECT_GE(bar.value(), 0.48);

    // Paused, the position holds; play continues from there.
    tap(button(u"btnPause"));
    EXPECT_TRUE(document().paused());
    EXPECT_TRUE(button(u"btnPlay").visible());
    frame();
    EXPECT_EQ(widget<skin::ProgressWidget>(screen().form(), u"pbLevel").value(), 0.0) << "a paused note sounds nothing";
    // Half a second into the pause the position is sampled, and 0.6 s more must not move it by
    // more than 10 ms.
    run_for(0.5);
    double held = document().play_position();
    run_for(0.6);
    EXPECT_NEAR(document().play_position(), held, 0.01);
    tap(button(u"btnPlay"));
    EXPECT_FALSE(document().paused());
    EXPECT_GE(document().play_position(), held - 0.01);

    // At the end the Document stops: no stale position, play starts over.
    ASSERT_TRUE(run_until([&] { return !document().playing(); }, 10));
    settle(2);
    EXPECT_TRUE(button(u"btnPlay").visible());
    EXPECT_EQ(shown(u"frmElapsed"), u"00:00:00");
    EXPECT_EQ(bar.value(), 0.0);
    auto& play = button(u"btnPlay");
    // Play after the end starts over, so the position is under 1 s.
    tap(play);
    EXPECT_TRUE(document().playing());
    EXPECT_LT(document().play_position(), 1.0);
}

TEST_F(PlaybackScreen, VolumeSliderSetsThePlayerAndIsSavedOnRelease)
{
    // The stored volume starts at full, so the later save is visible as a change.
    os::reg_write_dword(Settings::product_key, u"Volume", Settings::to_fixed(1.0));
    open(make_note("tone.mp3"));
    auto& bar = widget<skin::ProgressWidget>(screen().form(), u"pbVolume");
    // The bar starts at the player's current volume.
    EXPECT_EQ(bar.value(), document().player().volume());
    // The drag goes to a quarter of the bar and keeps the stylus down.
    drag_bar(bar, 0.9, 0.25, false);
    double f = bar.value();
    EXPECT_NEAR(f, 0.25, 0.02);
    EXPECT_NEAR(document().player().volume(), f, 1e-9) << "the player gets the fraction, not a clamped count";
    uint32_t stored = 0;
    EXPECT_TRUE(os::reg_read_dword(Settings::product_key, u"Volume", stored));
    // While the stylus is down, the registry still holds the old full value.
    EXPECT_EQ(stored, Settings::to_fixed(1.0));
    auto r = bar.rect();
    // Releasing at the quarter point saves the dragged fraction in fixed form.
    m_stack.pointer(skin::PointerEvent::release({ r.x + r.width / 4, r.y }));
    EXPECT_TRUE(os::reg_read_dword(Settings::product_key, u"Volume", stored));
    EXPECT_EQ(stored, Settings::to_fixed(f));

    // Without a player the slider does nothing.
    document().stop();
    // With playback stopped, this drag must leave the bar at the last value.
    drag_bar(bar, 0.25, 0.8);
    EXPECT_EQ(bar.value(), f);
}

TEST_F(PlaybackScreen, DeleteStopsPlaybackAndOnlyConfirmRemovesTheNote)
{
    String path = make_note("tone.mp3");
    open(path);
    tap(button(u"btnMenu"));
    settle();
    auto& menu = screen().menu();
    ASSERT_TRUE(menu.is_open());
    std::vector<String> keys;
    for (auto& row : menu.elements())
        keys.push_back(row.key);
    // The menu rows appear in this order, and the caption comes from the language texts.
    EXPECT_EQ(keys, (std::vector<String> { u"Delete", u"Append", u"Send", u"Cancel" }));
    EXPECT_EQ(menu.caption(), m_texts.text(u"Menu"));

    // Delete stops playback at once and swaps the rows for a two-row confirmation. Its first row,
    // Confirm, carries the Delete caption in the MenuElementRed template.
    ASSERT_TRUE(choose(u"Delete"));
    EXPECT_FALSE(document().playing());
    ASSERT_EQ(menu.elements().size(), 2u);
    EXPECT_EQ(menu.elements()[0].key, u"Confirm");
    EXPECT_EQ(menu.elements()[0].caption, m_texts.text(u"Delete"));
    EXPECT_EQ(menu.elements()[0].template_name, u"MenuElementRed");
    ASSERT_TRUE(choose(u"Cancel"));
    settle();
    EXPECT_FALSE(menu.is_open());
    EXPECT_FALSE(document().playing()) << "Cancel does not start it again";
    EXPECT_TRUE(screen().is_shown());
    EXPECT_TRUE(std::filesystem::exists(host_of(path)));

    tap(button(u"btnMenu"));
    ASSERT_TRUE(choose(u"Delete"));
    // Confirm removes the file and empties the note list. It also closes both the menu and the
    // screen.
    ASSERT_TRUE(choose(u"Confirm"));
    settle();
    EXPECT_FALSE(std::filesystem::exists(host_of(path)));
    EXPECT_FALSE(m_stack.contains(screen().form()));
    EXPECT_FALSE(menu.is_open());
    EXPECT_EQ(document().notes().size(), 0u);
}

TEST_F(PlaybackScreen, AppendClosesOnlyWhenRecordingBegins)
{
    // This Ogg note is the case where Append starts no recording.
    String ogg = make_note("tone.ogg", "ogg");
    open(ogg);
    tap(button(u"btnMenu"));
    ASSERT_TRUE(choose(u"Append"));
    settle();
    EXPECT_FALSE(document().recording());
    EXPECT_TRUE(screen().is_shown()) << "a refused append leaves the screen open";

    // The MP3 note takes the append: recording begins and the screen leaves the stack.
    String mp3 = make_note("tone.mp3");
    open(mp3);
    double before = document().current_note().duration;
    tap(button(u"btnMenu"));
    ASSERT_TRUE(choose(u"Append"));
    settle();
    EXPECT_TRUE(document().recording());
    EXPECT_FALSE(m_stack.contains(screen().form()));
    // About 1.5 s is appended, and the replayed note must come out at least 0.8 s longer than
    // before.
    run_for(1.5);
    document().stop();
    ASSERT_TRUE(document().play(mp3, 0.0));
    EXPECT_GT(document().current_note().duration, before + 0.8);
}

TEST_F(PlaybackScreen, SendHandsTheNoteToTheMailProgramOrSaysItCannot)
{
    // A script named xdg-email goes first on PATH. It writes each argument on its own line to a
    // .part file and then renames that to seen.txt, so the poll below never reads a half-written
    // file.
    auto bin = host("bin");
    std::filesystem::create_directories(bin);
    auto seen = host("seen.txt");
    write_file(bin + "/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + seen + ".part\"\nmv \"" + seen + ".part\" \"" + seen + "\"\n");
    std::filesystem::permissions(bin + "/xdg-email", std::filesystem::perms::owner_all);
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + old_path).c_str(), 1);
    std::filesystem::create_directories(host("Windows"));

    // The note's name carries shell syntax: a command substitution and single quotes.
    String path = make_note("a $(touch x) 'b'.mp3");
    open(path);
    tap(button(u"btnMenu"));
    ASSERT_TRUE(choose(u"Send"));
    // The test polls up to 500 times at 10 ms, about 5 s, for the script to write its file.
    for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The script must receive exactly two arguments, --attach and the note's whole host path. The
    // next two checks show the substitution ran neither in the host folder nor in the working
    // folder.
    EXPECT_EQ(read_file(seen), "--attach\n" + host_of(path) + "\n");
    EXPECT_FALSE(std::filesystem::exists(host("x")));
    EXPECT_FALSE(std::filesystem::exists("x"));
    settle();
    EXPECT_FALSE(screen().error().is_open());

    // A mail program that cannot run: the user is told.
    std::filesystem::permissions(host("Windows/Tmail.exe"), std::filesystem::perms::owner_read);
    tap(button(u"btnMenu"));
    ASSERT_TRUE(choose(u"Send"));
    settle();
    EXPECT_TRUE(screen().error().is_open());
    EXPECT_EQ(screen().error().text(), m_texts.text(u"Sorry_cannot_send"));
    ::setenv("PATH", old_path.c_str(), 1);
}

TEST_F(PlaybackScreen, CloseStopsAndGivesTheTypedName)
{
    String path = make_note("tone.mp3");
    open(path);
    // The name is typed through the editor and committed with OK, after which the name button
    // shows it.
    screen().name().edit();
    settle();
    screen().name().editor().edit().set_text(u"Lecture notes");
    tap(widget<skin::ButtonWidget>(screen().name().editor().form(), u"btnOk"));
    settle();
    EXPECT_EQ(text_of(button(u"btnName"), u"#text"), u"Lecture notes");
    // Close stops playback and renames the note: the old file is gone, and the new path ends with
    // the typed name plus .mp3.
    tap(button(u"btnClose"));
    EXPECT_FALSE(document().playing());
    EXPECT_FALSE(m_stack.contains(screen().form()));
    EXPECT_FALSE(std::filesystem::exists(host_of(path)));
    EXPECT_TRUE(os::file_name_part(document().current_note().path).ends_with(u"Lecture notes.mp3"));
    EXPECT_TRUE(std::filesystem::exists(host_of(document().current_note().path)));
}

// The note goes away while it plays: its file is deleted, or its card is
// pulled (code 9, which the main screen turns into its dialog). Playback
// ends and the screen shows no stale position.
TEST_F(PlaybackScreen, NoteLostWhilePlayingEndsPlaybackWithoutStalePosition)
{
    struct Case {
        const char* what;
        bool on_card;
    };
    const Case cases[] = { { "file deleted", false }, { "card pulled", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For the card case the card is named "Card" plus the first four letters of the case text:
        // "card pulled" gives "Cardcard". Its notes sit under that card's folder in the device
        // path.
        std::string card = c.on_card ? add_card("Card" + std::string(c.what).substr(0, 4)) : "";
        // For the file case card is empty, so card_name is empty and goes unused.
        String card_name = text::from_utf8(std::filesystem::path(card).filename().string());
        String path = c.on_card ? make_note_in(card_notes_host(card), u"\\" + card_name + u"\\My Documents\\My Audio Notes\\", "tone.mp3")
                                : make_note("tone.mp3");
        open(path);
        // The note plays for 0.6 s and settles, so there is a position to lose.
        run_for(0.6);
        settle(2);
        // Earlier events are cleared, so only those caused by the loss are checked.
        m_observed.all.clear();
        // Removing the whole card folder pulls the card, while the other case deletes only the
        // note's file.
        if (c.on_card)
            std::filesystem::remove_all(card);
        else
            std::filesystem::remove(host_of(path));
        ASSERT_TRUE(run_until([&] { return !document().playing(); }, 5));
        // Only the card case must report card_problem.
        if (c.on_card)
            EXPECT_TRUE(m_observed.has(Document::card_problem));
        settle(2);
        EXPECT_EQ(shown(u"frmElapsed"), u"00:00:00");
        EXPECT_EQ(widget<skin::ProgressWidget>(screen().form(), u"pbPosition").value(), 0.0);
        EXPECT_EQ(widget<skin::ProgressWidget>(screen().form(), u"pbLevel").value(), 0.0);
        EXPECT_TRUE(button(u"btnPlay").visible());
        EXPECT_FALSE(button(u"btnPause").visible());
    }
}

}
