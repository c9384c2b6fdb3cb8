// The notes list: newest first with one entry per path, filled by the
// synchronous rebuild and by the background folder scanner, which must agree.
#include "core/FileSystem.h"
#include "core/Path.h"
#include "notes/FolderScanner.h"
#include "notes/NotesList.h"
#include "notes/NotesStorage.h"
#include "platform/WindowApi.h"
#include "tests/notes/NotesFixture.h"

#include <algorithm>

using notes::FolderScanner;
using notes::NoteEntry;
using notes::NotesList;

namespace {

using namespace std::chrono_literals;

struct Events : notes::NotesListListener {
    std::vector<std::pair<int, int>> seen;
    void on_notes_changed(int code, int parameter) override { seen.emplace_back(code, parameter); }
};

// Hands every file the scanner finds to the list, as the Document does.
struct ScanToList : notes::FolderScannerListener {
    explicit ScanToList(NotesList& list)
        : list(list)
    {
    }
    void on_file_found(const String& path) override
    {
        found.push_back(path);
        list.note_found(path);
    }
    void on_scan_done() override { ++done; }

    NotesList& list;
    std::vector<String> found;
    int done { 0 };
};

std::vector<String> paths_of(const NotesList& list)
{
    std::vector<String> paths;
    for (auto& entry : list.entries())
        paths.push_back(entry.path);
    return paths;
}

NoteEntry entry(const char16_t* path, int64_t time)
{
    NoteEntry result;
    result.path = path;
    result.time = time;
    return result;
}

// A notes folder with nested subfolders in main memory and on a card, with
// files that qualify and files that do not, each of a different age.
class NotesListTest : public test::NotesFixture {
protected:
    void SetUp() override
    {
        NotesFixture::SetUp();
        auto card = add_card("Card");
        write_aged(notes_host("memo.mp3"), "1", 7);
        write_aged(notes_host("Incoming/x.MP3"), "2", 2);
        write_aged(notes_host("deep/er/still/x.Wav"), "3", 5);
        write_aged(notes_host("deep/x.mp4"), "no", 1);
        write_aged(notes_host("deep/er/mp3"), "no", 1);
        write_aged(notes_host("notes.txt"), "no", 1);
        write_aged(card_notes_host(card, "Outgoing/call.mp3"), "4", 3);
        write_aged(card_notes_host(card, "a/b/old.wav"), "5", 9);
        write_aged(card_notes_host(card, "a/clip.mp4"), "no", 1);
        std::filesystem::create_directories(card_notes_host(card, "empty"));
        // Outside the notes folders: never listed.
        write_aged(host("My Documents/elsewhere.mp3"), "no", 1);
    }

    const std::vector<String> expected {
        u"\\My Documents\\My Audio Notes\\Incoming\\x.MP3",
        u"\\Card\\My Documents\\My Audio Notes\\Outgoing\\call.mp3",
        u"\\My Documents\\My Audio Notes\\deep\\er\\still\\x.Wav",
        u"\\My Documents\\My Audio Notes\\memo.mp3",
        u"\\Card\\My Documents\\My Audio Notes\\a\\b\\old.wav",
    };
};

size_t depth(const String& path)
{
    auto relative = path.substr(path.find(u"My Audio Notes"));
    return static_cast<size_t>(std::count(relative.begin(), relative.end(), u'\\'));
}

}

TEST(NotesListOrder, BisectionFindsTheFirstEntryNotNewer)
{
    NotesList list;
    for (auto& e : { entry(u"\\a", 50), entry(u"\\b", 40), entry(u"\\c", 40), entry(u"\\d", 30) })
        list.insert_at(list.size(), e);

    struct Case {
        const char* name;
        NoteEntry key;
        size_t position;
        size_t found;
    };
    const Case cases[] = {
        { "newest of all", entry(u"\\n", 60), 0, 4 },
        { "same time as others", entry(u"\\n", 40), 1, 4 },
        { "between", entry(u"\\n", 35), 3, 4 },
        { "oldest of all", entry(u"\\n", 10), 4, 4 },
        { "listed", entry(u"\\d", 30), 3, 3 },
        { "listed behind an entry of the same time", entry(u"\\c", 40), 1, 2 },
        { "listed path with another time", entry(u"\\b", 45), 1, 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.sorted_position(c.key), c.position);
        EXPECT_EQ(list.find(c.key), c.found);
    }

    // A path already listed among entries of its time is not added again.
    EXPECT_EQ(list.add_sorted(entry(u"\\c", 40)), list.size());
    EXPECT_EQ(list.add_sorted(entry(u"\\e", 40)), 1u);
    EXPECT_EQ(list.size(), 5u);
}

TEST_F(NotesListTest, RebuildListsAudioFilesOfAllDepthsNewestFirst)
{
    Events events;
    NotesList list(&events);
    list.note_found(u"\\My Documents\\My Audio Notes\\memo.mp3");
    list.rebuild();
    EXPECT_EQ(paths_of(list), expected);
    EXPECT_EQ(events.seen.back(), std::make_pair(0, 0));
}

TEST_F(NotesListTest, ScannerAndRebuildGiveTheSameList)
{
    NotesList rebuilt;
    rebuilt.rebuild();

    NotesList scanned;
    ScanToList to_list(scanned);
    FolderScanner scanner(to_list);
    for (auto& storage : notes::NotesStorage::build_storage_list())
        scanner.queue(storage.path, true);
    while (scanner.step()) { }
    EXPECT_EQ(to_list.done, 1);
    EXPECT_FALSE(scanner.busy());
    EXPECT_EQ(paths_of(scanned), expected);
    EXPECT_EQ(paths_of(scanned), paths_of(rebuilt));

    // Breadth first: no file is found before one that lies less deep.
    ASSERT_EQ(to_list.found.size(), 9u);
    for (size_t i = 1; i < to_list.found.size(); ++i)
        EXPECT_LE(depth(to_list.found[i - 1]), depth(to_list.found[i])) << text::to_utf8(to_list.found[i]);
}

TEST_F(NotesListTest, ScannerRunsOnItsTimerAndTellsEachInsertion)
{
    // Records each insertion with the path that went in at the index told.
    struct Insertions : notes::NotesListListener {
        NotesList* list { nullptr };
        std::vector<std::pair<int, String>> seen;
        void on_notes_changed(int code, int parameter) override
        {
            seen.emplace_back(parameter, code == 1 ? (*list)[static_cast<size_t>(parameter)].path : u"event " + text::number(code));
        }
    } insertions;
    NotesList list(&insertions);
    insertions.list = &list;
    ScanToList to_list(list);
    FolderScanner scanner(to_list);
    for (auto& storage : notes::NotesStorage::build_storage_list())
        scanner.queue_folder_scan(storage.path, true);
    ASSERT_TRUE(platform::pump_messages_until([&] { return to_list.done > 0; }, 20s));
    EXPECT_EQ(paths_of(list), expected);

    // Replaying the insertions at the indexes told gives the same list.
    std::vector<String> replay;
    for (auto& [index, path] : insertions.seen) {
        ASSERT_LE(static_cast<size_t>(index), replay.size()) << text::to_utf8(path);
        replay.insert(replay.begin() + index, path);
    }
    EXPECT_EQ(replay, expected);
}

TEST_F(NotesListTest, NoteFoundTakesOnlyAudioFilesOnce)
{
    Events events;
    NotesList list(&events);
    const String notes = u"\\My Documents\\My Audio Notes\\";
    list.note_found(notes + u"deep\\x.mp4");
    list.note_found(notes + u"deep\\er\\mp3");
    list.note_found(notes + u"notes.txt");
    EXPECT_EQ(list.size(), 0u);
    list.note_found(notes + u"memo.mp3");
    list.note_found(notes + u"Incoming\\x.MP3");
    list.note_found(notes + u"memo.mp3");
    list.note_found(u"%my_documents%/My Audio Notes/memo.mp3");
    EXPECT_EQ(paths_of(list), (std::vector<String> { notes + u"Incoming\\x.MP3", notes + u"memo.mp3" }));
    EXPECT_EQ(events.seen, (std::vector<std::pair<int, int>> { { 1, 0 }, { 1, 0 } }));
}

TEST_F(NotesListTest, FilesOfTheSameTimeAreListedOnce)
{
    auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(30);
    for (auto name : { "same1.mp3", "same2.mp3", "same3.mp3" }) {
        write_file(notes_host(name), "x");
        std::filesystem::last_write_time(notes_host(name), when);
    }
    NotesList list;
    list.rebuild();
    auto before = list.size();
    for (int round = 0; round < 2; ++round)
        for (auto name : { u"same1.mp3", u"same2.mp3", u"same3.mp3" })
            list.note_found(String(u"\\My Documents\\My Audio Notes\\") + name);
    EXPECT_EQ(list.size(), before);
}

// A card folder laid out by someone hostile: names holding "\" that would name
// another file once joined to their folder, links that loop back to the notes
// folder, and links to folders. The rebuild and the scanner both end, list
// no name that could not be a device name, walk each real folder once, and
// deleting every listed note leaves the files outside the notes folder alone.
TEST_F(NotesListTest, HostileNamesAndFolderLinks)
{
    write_aged(host("My Documents/victim.mp3"), "victim", 1);
    write_aged(notes_host("..\\victim.mp3"), "bait", 1);
    write_aged(notes_host("deep/..\\memo.mp3"), "bait", 1);
    write_aged(host("Far/far.mp3"), "6", 4);
    namespace fs = std::filesystem;
    fs::create_directory_symlink(".", notes_host("a"));
    fs::create_directory_symlink(".", notes_host("b"));
    fs::create_directory_symlink("../..", notes_host("deep/er/up"));
    fs::create_directory_symlink("Incoming", notes_host("linked_incoming"));
    fs::create_directory_symlink(host("Far"), notes_host("linked_far"));

    auto with_far = expected;
    with_far.insert(with_far.begin() + 2, u"\\My Documents\\My Audio Notes\\linked_far\\far.mp3");

    NotesList rebuilt;
    rebuilt.rebuild();
    EXPECT_EQ(paths_of(rebuilt), with_far);

    NotesList scanned;
    ScanToList to_list(scanned);
    FolderScanner scanner(to_list);
    for (auto& storage : notes::NotesStorage::build_storage_list())
        scanner.queue(storage.path, true);
    while (scanner.step()) { }
    EXPECT_EQ(paths_of(scanned), with_far);
    // A second scan walks the folders again: the scanner forgets them when done.
    scanner.queue(u"\\My Documents\\My Audio Notes", true);
    to_list.found.clear();
    while (scanner.step()) { }
    EXPECT_EQ(std::count(to_list.found.begin(), to_list.found.end(), with_far[2]), 1);

    for (auto& path : paths_of(rebuilt))
        EXPECT_TRUE(os::delete_file(path)) << text::to_utf8(path);
    EXPECT_EQ(read_file(host("My Documents/victim.mp3")), "victim");
    EXPECT_EQ(read_file(notes_host("..\\victim.mp3")), "bait");
}
