// Where notes live and how new ones are named: the storage list, the record
// folder and its free-space rule, new note paths, note entries, the size
// text and moving a note.
#include "audio/id3/Id3MemoryStream.h"
#include "audio/id3/Id3v2Tag.h"
#include "core/FileInfo.h"
#include "core/Path.h"
#include "notes/NoteEntry.h"
#include "notes/NotesList.h"
#include "notes/NotesStorage.h"
#include "platform/LocalTime.h"
#include "tests/notes/NotesFixture.h"

#include <cstdlib>
#include <filesystem>

using notes::CallDirection;
using notes::NoteEntry;
using notes::NotesStorage;

namespace {

class NotesStorageTest : public test::NotesFixture { };

constexpr char16_t main_notes[] = u"\\My Documents\\My Audio Notes";

}

TEST(SizeText, BytesKilobytesAndMegabytesWithOneCutDigit)
{
    struct Case {
        uint64_t size;
        const char16_t* text;
    };
    // The cases show the text is cut, never rounded. Below 1024 it is bytes, and below 1048576 it
    // is whole kilobytes, so 1048575 gives 1023K. Above that it is megabytes with one digit. That
    // digit steps every 104858 bytes: 104857 over 1M still reads 1.0M, while 104858 over reads
    // 1.1M. 1572864 leaves 524288 over 1M, just under five steps, so it reads 1.4M.
    const Case cases[] = {
        { 0, u"0B" },
        { 1023, u"1023B" },
        { 1024, u"1K" },
        { 1048575, u"1023K" },
        { 1048576, u"1.0M" },
        { 1572864, u"1.4M" },
        { 1048576 + 104858, u"1.1M" },
        { 1048576 + 104857, u"1.0M" },
        { 2097151, u"1.9M" },
        { 5000000000ULL, u"4768.3M" },
    };
    for (auto& c : cases)
        EXPECT_EQ(NoteEntry::size_text_of(c.size), c.text) << c.size;
}

TEST_F(NotesStorageTest, StorageListHoldsMainMemoryThenTheCards)
{
    // With no card added, the list holds only main memory, labelled by a string key instead of a
    // card name.
    auto only_main = NotesStorage::build_storage_list();
    ASSERT_EQ(only_main.size(), 1u);
    EXPECT_EQ(only_main[0].path, main_notes);
    EXPECT_EQ(only_main[0].label, u"Menu_MainMemory");

    // Cards follow main memory in the order they were added, each with its notes folder under the
    // card name and labelled by that name.
    add_card("Card A");
    add_card("Card B");
    auto list = NotesStorage::build_storage_list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path, main_notes);
    EXPECT_EQ(list[1].path, u"\\Card A\\My Documents\\My Audio Notes");
    EXPECT_EQ(list[1].label, u"Card A");
    EXPECT_EQ(list[2].path, u"\\Card B\\My Documents\\My Audio Notes");
    EXPECT_EQ(list[2].label, u"Card B");
}

TEST_F(NotesStorageTest, RecordFolderIsTheLargestCardWhileItHasRoom)
{
    auto card = add_card("Card");
    // The card's notes folder exists before the cases run, so the card counts as present for
    // choose_record_folder.
    std::filesystem::create_directories(card_notes_host(card));

    struct Case {
        const char* name;
        CallDirection direction;
        NotesStorage::FreeBytes free;
        String folder;
        String store;
        std::string created;
    };
    // The free-space callback decides the case: exactly min_free_bytes still counts as room on the
    // card, and one byte less sends the recording to main memory.
    auto roomy = [](StringView) -> uint64_t { return NotesStorage::min_free_bytes; };
    auto full = [](StringView) -> uint64_t { return NotesStorage::min_free_bytes - 1; };
    const String card_notes = u"\\Card\\My Documents\\My Audio Notes";
    // Calls go into an Incoming or Outgoing subfolder, voice notes into the notes folder itself.
    // In every case the logged store_path is the notes folder without that subfolder.
    const Case cases[] = {
        { "voice note on the card", CallDirection::None, roomy, card_notes, card_notes, card_notes_host(card) },
        { "incoming call on the card", CallDirection::Incoming, roomy, card_notes + u"\\Incoming", card_notes,
            card_notes_host(card, "Incoming") },
        { "outgoing call, card nearly full", CallDirection::Outgoing, full, String(main_notes) + u"\\Outgoing",
            main_notes, notes_host("Outgoing") },
        { "voice note, card nearly full", CallDirection::None, full, main_notes, main_notes, notes_host() },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = NotesStorage::choose_record_folder(c.direction, c.free);
        EXPECT_EQ(folder, c.folder);
        // choose_record_folder also creates the folder it returns, which is checked on the host
        // side.
        EXPECT_TRUE(std::filesystem::is_directory(c.created));
        auto line = u"record folder:" + c.folder + u" store_path:" + c.store + u"\n";
        // The log must hold the whole line, newline included, so a folder that merely starts with
        // the expected one would not match.
        EXPECT_NE(log_text().find(line), String::npos) << text::to_utf8(line);
    }
}

TEST_F(NotesStorageTest, RecordFolderWithoutACardIsMainMemory)
{
    // Without a card and without a free-space callback, an incoming call goes to the Incoming
    // subfolder of main memory, created on demand.
    EXPECT_EQ(NotesStorage::choose_record_folder(CallDirection::Incoming), String(main_notes) + u"\\Incoming");
    EXPECT_TRUE(std::filesystem::is_directory(notes_host("Incoming")));
}

TEST_F(NotesStorageTest, NewNotePathsAreNamedFromCallerAndTimeAndNeverClash)
{
    // The C locale fixes the day and month names in the title. LC_ALL is unset right after so
    // later code sees the default again.
    setenv("LC_ALL", "C", 1);
    // 2026-03-05 is a Thursday; noon UTC is the same day in every time zone.
    auto time = platform::local_time::from_unix(1772712000);
    auto title = NotesStorage::note_title(time);
    unsetenv("LC_ALL");
    // The clock comes from the local time because the hour depends on the time zone. Adding 100
    // and dropping the first digit zero-pads each part: 7 becomes "107" and then "07".
    auto clock = text::number(time.hour + 100).substr(1) + u":" + text::number(time.minute + 100).substr(1) + u":"
        + text::number(time.second + 100).substr(1);
    EXPECT_EQ(title, u"Thursday, 5 March 2026 " + clock);

    struct Case {
        String name, number, prefix;
    };
    // The prefix is the contact name, else the number, else the word Record when both are empty.
    const Case prefixes[] = {
        { u"Anna", u"+4917012345", u"Anna" },
        { u"", u"+4917012345", u"+4917012345" },
        { u"", u"", u"Record" },
    };
    for (auto& c : prefixes)
        EXPECT_EQ(NotesStorage::note_prefix(c.name, c.number), c.prefix);

    auto folder = NotesStorage::choose_record_folder(CallDirection::Incoming);
    auto first = NotesStorage::note_file_path(u"+4917012345", title, folder);
    auto clean_clock = clock;
    // The file name turns the clock's colons into spaces, while the title itself keeps them.
    std::replace(clean_clock.begin(), clean_clock.end(), u':', u' ');
    EXPECT_EQ(first, folder + u"\\+4917012345 Thursday, 5 March 2026 " + clean_clock + u".mp3");
    // Creating the first name on the host makes it taken, so the next call has to choose another
    // name.
    write_file(notes_host("Incoming/" + text::to_utf8(os::file_name_part(first))), "x");
    auto second = NotesStorage::note_file_path(u"+4917012345", title, folder);
    // A clash adds "~1" before the extension and leaves the rest of the name as it was.
    EXPECT_EQ(second, folder + u"\\+4917012345 Thursday, 5 March 2026 " + clean_clock + u"~1.mp3");
}

TEST_F(NotesStorageTest, NoteEntryTakesTagFieldsOrNameAndFolder)
{
    audio::Id3v2Tag tag;
    tag.set_text_frame("TPE1", u"\u0410\u043D\u043D\u0430");
    tag.set_text_frame("TIT2", u"Call about the \u00E9t\u00E9 plans");
    audio::Id3MemoryStream tagged;
    ASSERT_TRUE(tag.write(tagged));
    std::string tagged_bytes(tagged.bytes().begin(), tagged.bytes().end());
    // 2000 bytes of data follow the tag; the size text is taken over the whole file, tag included.
    write_aged(notes_host("Incoming/call.mp3"), tagged_bytes + std::string(2000, '\x55'), 5);
    // An untagged WAV of 1500000 bytes: the 451424 bytes over 1M are four whole steps of 104858,
    // so it reads 1.4M. Its title comes from the file name and its album from the folder name.
    write_aged(notes_host("Memo 1.wav"), std::string(1500000, '\0'), 3);
    write_aged(notes_host("broken.mp3"), std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F" "TIT2\x7F\xFF\xFF\xFF", 18), 1);
    // A tag of 100000 one-byte frames and one frame larger than any read
    // buffer, with the three frames the list shows at its end.
    auto frame = [](const char* id, const std::string& data) {
        const auto n = static_cast<uint32_t>(data.size());
        // Each frame is laid out as in ID3v2.3: the four-letter id, the data size in four
        // big-endian bytes, two zero flag bytes, then the data.
        return std::string(id, 4) + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + std::string(2, '\0') + data;
    };
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += frame("PRIV", "x");
    // Each text frame starts with a zero encoding byte before its text. The second TIT2 shows that
    // the first one found is kept. 1024 zero bytes of padding close the tag.
    body += frame("PRIV", std::string(300000, 'p')) + frame("TIT2", std::string(1, '\0') + "first")
        + frame("TIT2", std::string(1, '\0') + "second") + frame("TPE1", std::string(1, '\0') + "me")
        + frame("TALB", std::string(1, '\0') + "alb") + std::string(1024, '\0');
    const auto n = static_cast<uint32_t>(body.size());
    // The header stores the body size as four bytes of seven bits each. Here that is 100000 × 11 +
    // 300010 + 16 + 17 + 13 + 14 + 1024 = 1401094 bytes. 5000 bytes of data follow the tag.
    const std::string huge = std::string("ID3\x03\x00\x00", 6) + char((n >> 21) & 0x7F) + char((n >> 14) & 0x7F)
        + char((n >> 7) & 0x7F) + char(n & 0x7F) + body + std::string(5000, '\x55');
    write_aged(notes_host("huge.mp3"), huge, 2);
    // The expected text is computed with the function tested above, since only the file size
    // decides it.
    const String huge_size = NoteEntry::size_text_of(huge.size());

    struct Case {
        const char16_t* path;
        const char16_t* artist;
        const char16_t* title;
        const char16_t* album;
        const char16_t* size;
    };
    // The first path is written with a variable, forward slashes and a trailing backslash.
    // from_file has to return it as a plain device path, which the checks on '%' and on the last
    // character test.
    const Case cases[] = {
        { u"%my_documents%/My Audio Notes/Incoming/call.mp3\\", u"\u0410\u043D\u043D\u0430",
            u"Call about the \u00E9t\u00E9 plans", u"", u"3K" },
        { u"\\My Documents\\My Audio Notes\\Memo 1.wav", u"", u"Memo 1", u"My Audio Notes", u"1.4M" },
        // A tag header with a damaged frame is still a tag: its fields are empty.
        { u"\\My Documents\\My Audio Notes\\broken.mp3", u"", u"", u"", u"18B" },
        { u"\\My Documents\\My Audio Notes\\huge.mp3", u"me", u"first", u"alb", huge_size.c_str() },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(text::to_utf8(c.path));
        auto entry = NoteEntry::from_file(c.path);
        EXPECT_EQ(entry.path.find(u'%'), String::npos);
        EXPECT_NE(entry.path.back(), u'\\');
        EXPECT_EQ(entry.artist, c.artist);
        EXPECT_EQ(entry.title, c.title);
        EXPECT_EQ(entry.album, c.album);
        EXPECT_EQ(entry.size_text, c.size);
        os::FileInfo info(entry.path);
        // The entry time is the earlier of creation and last write. write_aged puts the write time
        // in the past, while the file was created just now.
        EXPECT_EQ(entry.time, std::min(info.creation_time(), info.last_write_time()));
        EXPECT_EQ(entry.time, info.last_write_time()); // written in the past, created now
    }
}

TEST_F(NotesStorageTest, MovingANoteTakesAFreeNameAndTellsItsIndex)
{
    struct Events : notes::NotesListListener {
        std::vector<std::pair<int, int>> seen;
        void on_notes_changed(int code, int parameter) override { seen.emplace_back(code, parameter); }
    } events;
    auto card = add_card("Card");
    write_aged(notes_host("a.mp3"), "a", 2);
    write_aged(notes_host("b.mp3"), "b", 1);
    // The card already holds an a.mp3, so moving the main-memory a.mp3 there has to choose a new
    // name.
    write_file(card_notes_host(card, "a.mp3"), "taken");
    notes::NotesList list(&events);
    list.rebuild();
    ASSERT_EQ(list.size(), 3u);
    auto index = list.find(String(main_notes) + u"\\a.mp3");
    ASSERT_LT(index, list.size());
    // Events from the rebuild are dropped so only what the move tells is checked.
    events.seen.clear();

    const String target = u"\\Card\\My Documents\\My Audio Notes";
    // The moved entry stays at its index with a new path, and a single notification with code 3
    // names that index. The source file is gone and the card's own a.mp3 is unchanged.
    ASSERT_TRUE(list.move_note(index, target));
    EXPECT_EQ(list[index].path, target + u"\\a~1.mp3");
    EXPECT_EQ(events.seen, (std::vector<std::pair<int, int>> { { 3, int(index) } }));
    EXPECT_EQ(read_file(card_notes_host(card, "a~1.mp3")), "a");
    EXPECT_EQ(read_file(card_notes_host(card, "a.mp3")), "taken");
    EXPECT_FALSE(std::filesystem::exists(notes_host("a.mp3")));

    // A note whose file is gone cannot be moved and keeps its path.
    auto gone = list.find(String(main_notes) + u"\\b.mp3");
    ASSERT_LT(gone, list.size());
    // The file is removed on the host after the entry was listed, so the list still holds it.
    std::filesystem::remove(notes_host("b.mp3"));
    events.seen.clear();
    EXPECT_FALSE(list.move_note(gone, target));
    EXPECT_EQ(list[gone].path, String(main_notes) + u"\\b.mp3");
    EXPECT_TRUE(events.seen.empty());
}
