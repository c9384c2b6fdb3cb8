// The Document: recording voice notes and calls (folder, name, tag, picture),
// the commands, pause and resume, stop, retitle, remove, move to the card,
// playback, its housekeeping tick and the faults it turns into codes 9 to 11.
#include "audio/PlayerPCM.h"
#include "core/LaunchNotification.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "notes/Settings.h"
#include "platform/LocalTime.h"
#include "platform/PhoneNetwork.h"
#include "tests/notes/DocumentFixture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

using notes::Document;
using platform::PhoneNetwork;
using test::Notification;

// PHOTO payload for contact files. gif_bytes are the bytes the note's picture frame must hold once
// the payload is decoded.
constexpr char gif_base64[] = "R0lGODlhAQE=";
const std::vector<uint8_t> gif_bytes { 'G', 'I', 'F', '8', '9', 'a', 1, 1 };

// Today's date as day then month, two digits each: 7 March gives "0703", the form the TDAT frame
// must hold. The 5-char buffer holds the four digits and the terminator.
String today_ddmm()
{
    auto now = platform::local_time::now();
    char text[5];
    std::snprintf(text, sizeof text, "%02d%02d", now.day, now.month);
    return text::widen(text);
}

class DocumentTest : public test::DocumentFixture { };

TEST_F(DocumentTest, AVoiceNoteIsNamedTaggedListedAndStoredAsTheCurrentPath)
{
    auto& doc = document();
    // With an empty name this records a plain voice note. While it runs, a second record call
    // fails, whatever its arguments.
    ASSERT_TRUE(doc.record(u"", u"", Document::ask_phone, false));
    EXPECT_TRUE(doc.recording());
    EXPECT_EQ(m_observed.all.back(), (Notification { Document::record_started, 0 }));
    EXPECT_FALSE(doc.record(u"Someone", u"", Document::incoming, false)) << "one recording at a time";
    // The path is read while recording, so the later checks are on the file this recording made.
    auto path = doc.current_note().path;
    EXPECT_EQ(doc.current_note().format_text(), u"44kHz 16bit 64kbps");
    // run_for keeps the loop running for a second. Expecting more than 0.4 s of elapsed time
    // leaves room for a slow machine.
    run_for(1.0);
    EXPECT_GT(doc.elapsed_seconds(), 0.4);
    doc.stop();
    EXPECT_FALSE(doc.recording());
    EXPECT_EQ(m_observed.all.back(), (Notification { Document::stopped, 0 }));

    EXPECT_TRUE(os::path_inside_folder(u"\\My Documents\\My Audio Notes", path));
    EXPECT_EQ(os::folder_part(path), u"\\My Documents\\My Audio Notes\\");
    auto name = os::file_name_part(path);
    // A voice note goes straight into the main notes folder, named "Record " plus the title made
    // safe for file names. Its tag uses Record as both artist and album.
    EXPECT_EQ(name, u"Record " + os::clean_file_name(doc.current_note().title) + u".mp3");
    uint32_t tag_size = 0;
    auto tag = test::read_tag(host_of(path), &tag_size);
    EXPECT_EQ(tag.text("TPE1"), u"Record");
    EXPECT_EQ(tag.text("TIT2"), doc.current_note().title);
    EXPECT_EQ(tag.text("TALB"), u"Record");
    EXPECT_EQ(tag.text("TCON"), u"Tellmark");
    EXPECT_EQ(tag.text("TYER"), text::number(platform::local_time::now().year));
    EXPECT_EQ(tag.text("TDAT"), today_ddmm());
    EXPECT_FALSE(tag.picture());
    // 64 kbit/s is 8000 bytes a second, so more than 4000 bytes past the tag shows that at least
    // half a second of audio was written.
    EXPECT_GT(std::filesystem::file_size(host_of(path)), tag_size + 4000) << "about a second of 64 kbit/s audio";

    String stored;
    os::reg_read_string(notes::Settings::product_key, u"Path", stored);
    // The product key's Path value holds the path of the latest note, and the list shows that one
    // note.
    EXPECT_EQ(stored, path);
    ASSERT_EQ(doc.notes().size(), 1u);
    EXPECT_EQ(doc.notes()[0].path, path);
}

TEST_F(DocumentTest, StoppingWhenIdleOnlyLogsAndNotifies)
{
    auto& doc = document();
    m_observed.all.clear();
    doc.stop();
    // Exactly one stopped notification is sent. The notes folder is missing or empty, so no file
    // was made.
    EXPECT_EQ(m_observed.all, (std::vector<Notification> { { Document::stopped, 0 } }));
    EXPECT_NE(log_text().find(u"Document::stop\n"), String::npos);
    EXPECT_FALSE(std::filesystem::exists(notes_host()) && !std::filesystem::is_empty(notes_host()));
}

TEST_F(DocumentTest, CommandsStartPauseAndResumeAndIgnoreTheRest)
{
    auto& doc = document();
    // "call" with no connected call does nothing. Unknown words and the %CommandLineEmpty%
    // placeholder are ignored with no notification at all.
    doc.command(u"call");
    EXPECT_FALSE(doc.recording()) << "no connected call: nothing to record";
    doc.command(u"nonsense");
    doc.command(u"%CommandLineEmpty%");
    EXPECT_FALSE(doc.recording());
    EXPECT_TRUE(m_observed.all.empty());

    doc.command(u"record");
    ASSERT_TRUE(doc.recording());
    EXPECT_FALSE(doc.call_recording());
    run_for(0.6);
    // A second record command while recording pauses. A command starting with record, even with
    // trailing words, resumes.
    doc.command(u"record");
    EXPECT_TRUE(doc.paused());
    double at_pause = doc.elapsed_seconds();
    run_for(0.8);
    // Over 0.8 s of pause, elapsed time grows by less than 0.25 s, which allows for audio already
    // in flight when the pause began.
    EXPECT_LT(doc.elapsed_seconds() - at_pause, 0.25) << "paused audio is not counted or written";
    doc.command(u"record trailing text counts too");
    EXPECT_FALSE(doc.paused());
    run_for(0.6);
    EXPECT_GT(doc.elapsed_seconds() - at_pause, 0.3);
    auto codes = m_observed.codes();
    // One pause_changed for the pause and one for the resume.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Document::pause_changed), 2);
    doc.stop();
}

TEST_F(DocumentTest, CallsAreRecordedIntoTheirFolderWithTheContactsPicture)
{
    add_contact("a.vcf", std::string("BEGIN:VCARD\nFN:Alice\nTEL:+1-555-1234\nPHOTO;ENCODING=b:") + gif_base64 + "\nEND:VCARD\n");
    // Bob's PHOTO payload is broken. The note is still recorded, and no picture is expected for
    // the dialled case.
    add_contact("b.vcf", "BEGIN:VCARD\nFN:Bob\nTEL:555 9999\nPHOTO;ENCODING=b:R0lG*broken\nEND:VCARD\n");
    struct {
        const char* what;
        std::function<void()> call;
        String folder;
        String prefix;
        bool picture;
    } cases[] = {
        { "incoming known contact", [] { PhoneNetwork::ring(u"+1 555 1234", u"Alice"); PhoneNetwork::answer(); },
            u"\\My Documents\\My Audio Notes\\Incoming\\", u"Alice", true },
        { "outgoing contact with a broken photo", [] { PhoneNetwork::dial(u"555-9999", u""); PhoneNetwork::answer(); },
            u"\\My Documents\\My Audio Notes\\Outgoing\\", u"555-9999", false },
        { "line unreadable: unknown direction, notes folder itself",
            [] {
                PhoneNetwork::ring(u"777", u"Carol");
                PhoneNetwork::answer();
                // The line's State is set to a value the monitor cannot read, so the direction is
                // unknown and the note goes into the notes folder itself, not a subfolder.
                platform::RegistryStore::instance().set(PhoneNetwork::line_key, "State", platform::RegValue::dword(0x4000));
            },
            u"\\My Documents\\My Audio Notes\\", u"Carol", false },
    };
    auto& doc = document();
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        doc.command(u"call");
        ASSERT_TRUE(doc.recording());
        EXPECT_TRUE(doc.call_recording());
        auto path = doc.current_note().path;
        doc.command(u"call");
        // A second call command during a call recording leaves the same note.
        EXPECT_EQ(doc.current_note().path, path) << "a second call command changes nothing";
        run_for(0.3);
        doc.stop();
        EXPECT_EQ(os::folder_part(path), c.folder);
        EXPECT_TRUE(os::file_name_part(path).starts_with(c.prefix + u" "));
        auto tag = test::read_tag(host_of(path));
        EXPECT_EQ(tag.text("TPE1"), c.prefix);
        auto picture = tag.picture();
        EXPECT_EQ(bool(picture), c.picture);
        if (picture) {
            auto frame = std::find_if(tag.frames().begin(), tag.frames().end(), [](auto& f) { return f.id == "APIC"; });
            // The picture's offset and size are relative to the APIC frame's data, and that slice
            // must equal gif_bytes exactly.
            std::vector<uint8_t> bytes(frame->data.begin() + static_cast<long>(picture->offset),
                frame->data.begin() + static_cast<long>(picture->offset + picture->size));
            EXPECT_EQ(bytes, gif_bytes);
            EXPECT_EQ(picture->mime, "image/gif");
        }
        // Hung up at the end of each case, because the phone network allows one call at a time and
        // the next case rings or dials.
        PhoneNetwork::hangup();
    }
}

TEST_F(DocumentTest, AutoRecordFollowsTheCallMonitorAndAProgramStartedForTheCallQuits)
{
    // The settings are written before load_secondary_things reads them. That call also registers
    // the launch notification checked below.
    os::reg_write_dword(notes::Settings::product_key, u"AutoRecord", 1);
    os::reg_write_dword(notes::Settings::product_key, u"Speaker", 1);
    auto& doc = document();
    doc.load_secondary_things();
    EXPECT_TRUE(doc.settings().auto_record());
    EXPECT_TRUE(platform::RegistryStore::instance().notification("Tellmark.Call")) << "registered at start-up";
    // It would start this test program again when the call connects.
    os::registry_stop_notification(u"Tellmark.Call");

    PhoneNetwork::ring(u"555", u"Dan");
    run_for(0.3);
    EXPECT_FALSE(doc.recording()) << "ringing is not yet a call";
    PhoneNetwork::answer();
    // run_until waits for the monitor's timer to start the recording once the call connects. The
    // note is named after the caller.
    ASSERT_TRUE(run_until([&] { return doc.recording(); }));
    EXPECT_TRUE(os::file_name_part(doc.current_note().path).starts_with(u"Dan "));
    ASSERT_TRUE(run_until([&] { return doc.speakerphone_on(); })) << "Speaker setting switches the speakerphone on";
    EXPECT_TRUE(doc.in_call());
    EXPECT_TRUE(m_observed.has(Document::phone_changed));

    // With this flag set, the end of the call stops the recording, clears the flag and posts a
    // WM_QUIT. The loop below finds it among the queued messages.
    doc.set_started_for_call(true);
    PhoneNetwork::hangup();
    ASSERT_TRUE(run_until([&] { return !doc.recording(); }));
    EXPECT_FALSE(doc.started_for_call());
    platform::Message message;
    bool quit = false;
    while (platform::peek_message(message))
        quit = quit || message.message == platform::WM_QUIT;
    EXPECT_TRUE(quit) << "no window in front: the program ends after the call";
    EXPECT_TRUE(run_until([&] { return !doc.speakerphone_on(); })) << "switched off with the recording";
}

TEST_F(DocumentTest, RetitleRewritesTheTagInPlaceAndRenamesTheFile)
{
    auto& doc = document();
    ASSERT_TRUE(doc.record(u"Eve", u"", Document::ask_phone, false));
    run_for(0.5);
    doc.stop();
    auto old_path = doc.current_note().path;
    auto before = test::read_bytes(host_of(old_path));
    uint32_t tag_size = 0;
    test::read_tag(host_of(old_path), &tag_size);

    m_observed.all.clear();
    // Giving the same title again sends no notification.
    doc.retitle(doc.current_note().title);
    EXPECT_TRUE(m_observed.all.empty()) << "the same title changes nothing";
    // An existing file of the wanted name makes the new name unique.
    write_file(host_of(u"\\My Documents\\My Audio Notes\\Eve Lunch with Bob.mp3"), "taken");

    // The line break becomes a single space, and the escape and trailing U+1B0A characters are
    // dropped, giving "Lunch with Bob". The file written above takes that name, so ~1 is added.
    doc.retitle(u"Lunch\r\nwith\x1B Bob\u1B0A");
    auto new_path = doc.current_note().path;
    EXPECT_EQ(new_path, u"\\My Documents\\My Audio Notes\\Eve Lunch with Bob~1.mp3");
    EXPECT_EQ(doc.current_note().title, u"Lunch with Bob");
    EXPECT_FALSE(std::filesystem::exists(host_of(old_path)));
    auto after = test::read_bytes(host_of(new_path));
    // Same length and identical bytes after the tag: only the tag was rewritten, the audio was not
    // copied or changed.
    ASSERT_EQ(after.size(), before.size()) << "the tag is rewritten in place";
    EXPECT_TRUE(std::equal(before.begin() + tag_size, before.end(), after.begin() + tag_size)) << "audio untouched";
    EXPECT_EQ(test::read_tag(host_of(new_path)).text("TIT2"), u"Lunch with Bob");
    EXPECT_EQ(m_observed.all, (std::vector<Notification> { { Document::note_changed, 0 } }));
    EXPECT_EQ(doc.notes()[0].path, new_path);
    String stored;
    os::reg_read_string(notes::Settings::product_key, u"Path", stored);
    EXPECT_EQ(stored, new_path);
}

TEST_F(DocumentTest, AppendContinuesTheNoteAndRemoveDeletesIt)
{
    auto& doc = document();
    ASSERT_TRUE(doc.record(u"", u"", Document::ask_phone, false));
    run_for(0.6);
    doc.stop();
    auto path = doc.current_note().path;
    auto first_size = std::filesystem::file_size(host_of(path));
    m_observed.all.clear();
    // append reopens the current note and writes on at its end. The path stays the same and the
    // file grows by more than 2000 bytes over about 0.6 s at 64 kbit/s.
    ASSERT_TRUE(doc.append());
    EXPECT_EQ(m_observed.all.back(), (Notification { Document::record_appended, 0 }));
    run_for(0.6);
    doc.stop();
    EXPECT_EQ(doc.current_note().path, path);
    EXPECT_GT(std::filesystem::file_size(host_of(path)), first_size + 2000);
    EXPECT_EQ(doc.notes().size(), 1u);

    m_observed.all.clear();
    doc.remove_current_note();
    EXPECT_FALSE(std::filesystem::exists(host_of(path)));
    EXPECT_EQ(m_observed.all, (std::vector<Notification> { { Document::note_removed, 0 } }));
    EXPECT_EQ(doc.notes().size(), 0u);
    // The removed note is no longer listed, so a second remove sends nothing.
    doc.remove_current_note();
    EXPECT_EQ(m_observed.all.size(), 1u) << "a note no longer listed is not removed twice";
}

TEST_F(DocumentTest, RemoveKeepsANoteWhoseFileCannotBeDeleted)
{
    auto& doc = document();
    ASSERT_TRUE(doc.record(u"", u"", Document::ask_phone, false));
    run_for(0.3);
    doc.stop();
    auto path = doc.current_note().path;
    ::chmod(host_of(path).c_str(), 0444);
    m_observed.all.clear();
    // With the file made read-only, remove_current_note keeps both the file and the list entry and
    // sends no note_removed.
    doc.remove_current_note();
    EXPECT_TRUE(std::filesystem::exists(host_of(path)));
    EXPECT_EQ(doc.notes().size(), 1u);
    EXPECT_FALSE(m_observed.has(Document::note_removed));
    ::chmod(host_of(path).c_str(), 0644);
}

TEST_F(DocumentTest, MovesTheCurrentNoteToTheLargestCard)
{
    auto& doc = document();
    ASSERT_TRUE(doc.record(u"Fay", u"", Document::incoming, false));
    run_for(0.3);
    doc.stop();
    auto path = doc.current_note().path;
    // With no card the move fails. After a card is added, the note keeps its Incoming subfolder
    // under the card's notes folder and the original file is gone.
    EXPECT_FALSE(doc.move_current_note_to_card()) << "no card yet";
    auto card = add_card("Storage Card");
    ASSERT_TRUE(doc.move_current_note_to_card());
    auto moved = doc.current_note().path;
    EXPECT_EQ(os::folder_part(moved), u"\\Storage Card\\My Documents\\My Audio Notes\\Incoming\\");
    EXPECT_TRUE(std::filesystem::exists(test::NotesFixture::card_notes_host(card, "Incoming/" + text::to_utf8(os::file_name_part(moved)))));
    EXPECT_FALSE(std::filesystem::exists(host_of(path)));
    EXPECT_EQ(m_observed.all.back(), (Notification { Document::note_changed, 0 }));
}

TEST_F(DocumentTest, PlaysANoteToItsEndAndStops)
{
    auto& doc = document();
    ASSERT_TRUE(doc.record(u"Gus", u"", Document::ask_phone, false));
    run_for(0.8);
    doc.stop();
    auto path = doc.current_note().path;
    m_observed.all.clear();
    // play reads the note's tag: the format is mp3, the artist is Gus and the duration is over 0.5
    // s from the 0.8 s recording. Playing to the end sends stopped and logs it.
    ASSERT_TRUE(doc.play(path, 0));
    EXPECT_TRUE(doc.playing());
    EXPECT_EQ(doc.current_note().format_name, u"mp3");
    EXPECT_EQ(doc.current_note().artist, u"Gus");
    EXPECT_GT(doc.current_note().duration, 0.5);
    ASSERT_TRUE(run_until([&] { return !doc.playing(); }));
    EXPECT_EQ(m_observed.all.back(), (Notification { Document::stopped, 0 }));
    EXPECT_NE(log_text().find(u"player finished\n"), String::npos);

    write_file(host("junk.mp3"), "no audio in here at all");
    // A file with no audio fails to play and leaves nothing playing.
    EXPECT_FALSE(doc.play(u"\\junk.mp3", 0));
    EXPECT_FALSE(doc.playing());
}

TEST_F(DocumentTest, FaultsEndTheRunWithTheirCodes)
{
    // Deleting the note while recording gives writer_failed. Removing the card, or losing the file
    // during playback, gives card_problem.
    struct {
        const char* what;
        bool on_card;
        bool play;
        int32_t code;
    } cases[] = {
        { "card removed while recording", true, false, Document::card_problem },
        { "note deleted while recording", false, false, Document::writer_failed },
        { "note deleted while playing", false, true, Document::card_problem },
        { "card removed while playing", true, true, Document::card_problem },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string card;
        if (c.on_card) {
            // A card much larger than main memory's free space is not needed:
            // the largest card with room is chosen.
            card = add_card("Card" + std::to_string(m_cards.size()));
        }
        auto& doc = document();
        ASSERT_TRUE(doc.record(u"", u"", Document::ask_phone, false));
        auto path = doc.current_note().path;
        // If the note landed in main memory, removing the card would test nothing. The document is
        // released first so the skip leaves nothing running.
        if (c.on_card && os::path_inside_folder(u"\\My Documents", path)) {
            doc.stop();
            m_document.reset();
            GTEST_SKIP() << "notes-storage rules put the note in main memory on this machine";
        }
        run_for(0.5);
        if (c.play) {
            doc.stop();
            ASSERT_TRUE(doc.play(path, 0));
        }
        m_observed.all.clear();
        auto start = std::chrono::steady_clock::now();
        if (c.on_card)
            std::filesystem::remove_all(card);
        else
            std::filesystem::remove(host_of(path));
        // The limit of 5 seconds only bounds the wait. The real check is the under-1-second time
        // taken below.
        ASSERT_TRUE(run_until([&] { return m_observed.has(c.code); }, 5));
        auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(took, 1.0) << "the 0.2 s tick notices it (with room for a loaded machine)";
        EXPECT_FALSE(doc.recording() || doc.playing());
        EXPECT_TRUE(m_observed.has(Document::notes_rebuilt)) << "the list is rebuilt without the lost note";
        // Each case gets a fresh document, and its notifications are cleared, so one fault cannot
        // leak into the next case.
        m_document.reset();
        m_observed.all.clear();
    }
}

TEST(CurrentNote, FormatTextOmitsAZeroBitRate)
{
    notes::CurrentNote note;
    note.sample_rate = 8000;
    note.bits_per_sample = 8;
    // A bit rate of 0 leaves out the kbps part. 22050 shows as 22kHz, so the sample rate is cut to
    // whole kilohertz.
    EXPECT_EQ(note.format_text(), u"8kHz 8bit");
    note.sample_rate = 22050;
    note.bits_per_sample = 16;
    note.bit_rate = 32000;
    EXPECT_EQ(note.format_text(), u"22kHz 16bit 32kbps");
}

}

namespace {

TEST_F(DocumentTest, StoredSettingsReachTheAudioWhenTheyAreLoaded)
{
    // A threshold above the tone's level: voice activation cuts it at once;
    // none keeps every moment.
    struct {
        double vas_level;
        bool cut;
    } cases[] = { { 0.0, false }, { 0.99, true } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.vas_level);
        // Both values are stored through to_fixed, the form the settings read back at load. The
        // volume of 0.25 reaches the player exactly.
        os::reg_write_dword(notes::Settings::product_key, u"VasLevel", notes::Settings::to_fixed(c.vas_level));
        os::reg_write_dword(notes::Settings::product_key, u"Volume", notes::Settings::to_fixed(0.25));
        auto& doc = document();
        doc.load_secondary_things();
        EXPECT_DOUBLE_EQ(doc.player().volume(), 0.25);
        ASSERT_TRUE(doc.record(u"", u"", Document::ask_phone, false));
        run_for(1.5);
        // With the 0.99 threshold, under 0.7 s of 1.5 s is counted and the log shows silence. With
        // 0, more than a second is kept and no silence is logged.
        if (c.cut)
            EXPECT_LT(doc.elapsed_seconds(), 0.7);
        else
            EXPECT_GT(doc.elapsed_seconds(), 1.0);
        EXPECT_EQ(log_text().find(u"record_levels silence\n") != String::npos, c.cut);
        doc.stop();
        m_document.reset();
    }
}

}

namespace {

TEST_F(DocumentTest, ACallersNameCannotLeadTheNoteOutOfItsFolder)
{
    // The caller name holds parent steps, both slash kinds and a colon. The file must stay in
    // Incoming and nothing may appear under Windows, while the tag keeps the name unchanged.
    PhoneNetwork::ring(u"1", u"..\\..\\Windows\\evil/../x:y");
    PhoneNetwork::answer();
    auto& doc = document();
    doc.command(u"call");
    ASSERT_TRUE(doc.recording());
    auto path = doc.current_note().path;
    doc.stop();
    EXPECT_EQ(os::folder_part(path), u"\\My Documents\\My Audio Notes\\Incoming\\");
    EXPECT_TRUE(std::filesystem::exists(host_of(path)));
    EXPECT_EQ(test::read_tag(host_of(path)).text("TPE1"), u"..\\..\\Windows\\evil/../x:y") << "the tag keeps the name as given";
    EXPECT_FALSE(std::filesystem::exists(host("Windows/evil")));
    PhoneNetwork::hangup();
}

}
