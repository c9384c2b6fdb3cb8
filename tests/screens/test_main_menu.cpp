// The main menu tree over a real Document on a temporary device: what each
// menu lists, what each settings row stores (and that the menu stays open),
// deleting and moving only the listed notes, hostile names on the way to
// the card, the help page, the language switch and the closing rows.
#include "core/Clock.h"
#include "core/FileInfo.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "notes/CallMonitorImpl.h"
#include "notes/NotesStorage.h"
#include "platform/RegistryStore.h"
#include "screens/Languages.h"
#include "screens/MainMenu.h"
#include "screens/MainMenuHost.h"
#include "skin/ButtonWidget.h"
#include "skin/EditWidget.h"
#include "skin/TextWidget.h"
#include "tests/notes/DocumentFixture.h"
#include "tests/screens/MenuTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

namespace fs = std::filesystem;
using screens::MainMenu;

// Stands in for the main screen. visible_notes returns whatever indexes into the Document's notes
// each test puts in visible, which are the notes counted as listed. The other calls are only
// counted.
class FakeMainScreen : public screens::MainMenuHost {
public:
    std::vector<size_t> visible_notes() const override { return visible; }
    void close_filter() override { ++filters_closed; }
    void minimize() override { ++minimized; }
    void quit() override { ++quits; }

    std::vector<size_t> visible;
    int filters_closed { 0 };
    int minimized { 0 };
    int quits { 0 };
};

// Counts the skin reloads the menu causes.
class ReloadCounter : public skin::SkinListener {
public:
    void reload_skin(skin::Properties&) override { ++reloads; }
    int reloads { 0 };
};

// The menu is built last from the screen, the languages, the Document and the host. TearDown
// destroys in reverse order, the menu first, so nothing built from the others outlives them.
class MainMenuTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        m_screen = std::make_unique<test::SkinScreen>();
        m_languages = std::make_unique<screens::Languages>(m_screen->texts());
        document();
        m_menu = std::make_unique<MainMenu>(m_screen->skin(), m_screen->stack(), document(), *m_languages, m_host);
    }
    void TearDown() override
    {
        m_menu.reset();
        m_languages.reset();
        m_screen.reset();
        DocumentFixture::TearDown();
    }

    // Notes in main memory, newest first in the Document's list.
    void add_notes(const std::vector<std::string>& names)
    {
        // Each note is written with an age one higher than the previous one.
        int age = 1;
        for (auto& name : names)
            write_aged(notes_host(name), "note " + name, age++);
        // The Document's list is rebuilt before indexes are taken, and then every note counts as
        // listed.
        document().rebuild_notes_list();
        m_host.visible.clear();
        for (size_t i = 0; i < document().notes().size(); ++i)
            m_host.visible.push_back(i);
    }
    std::vector<String> keys() const
    {
        std::vector<String> result;
        for (auto& e : m_menu->menu().elements())
            result.push_back(e.key);
        return result;
    }
    const screens::MenuElement* element(StringView key) const
    {
        for (auto& e : m_menu->menu().elements())
            if (e.key == key)
                return &e;
        return nullptr;
    }
    // Chooses the row with that key in the open menu, as a tap does.
    void choose(StringView key)
    {
        // Settles pending screen work first, so the rows read below are those of the menu now
        // shown. A failed ASSERT here ends only this helper, not the test.
        m_screen->settle();
        auto& rows = m_menu->menu().elements();
        auto at = std::find_if(rows.begin(), rows.end(), [&](auto& e) { return e.key == key; });
        ASSERT_NE(at, rows.end()) << "no row " << text::to_utf8(key);
        m_menu->menu().choose(static_cast<int>(at - rows.begin()));
    }
    void open(StringView key)
    {
        m_menu->menu().open(key, {}, true);
        m_screen->settle();
    }
    // The current language's text for the key, as the menu would show it.
    String title_text(StringView key) { return m_screen->texts().text(key); }
    void tap_button(skin::Widget& form, StringView id)
    {
        m_screen->settle();
        m_screen->tap(skin::find_or_throw(form, id));
    }
    std::vector<std::string> files_in(const std::string& folder)
    {
        // Returns sorted file names, and an empty list when the folder does not exist.
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<test::SkinScreen> m_screen;
    std::unique_ptr<screens::Languages> m_languages;
    FakeMainScreen m_host;
    std::unique_ptr<MainMenu> m_menu;
};

// The top menu starts with a row of keyless buttons (About, Minimize and Exit are pressed on it
// later). The File rows depend on the state: DeleteFiles appears only when notes are listed, and
// Move only when a card exists and some listed note is in main memory.
TEST_F(MainMenuTest, TopAndFileMenusListWhatApplies)
{
    open(u"MainMenu");
    EXPECT_EQ(keys(), (std::vector<String> { u"", u"File", u"Settings", u"Cancel" }));
    EXPECT_EQ(m_menu->menu().elements()[0].template_name, u"MenuElement4Buttons");

    struct Case {
        const char* name;
        bool notes;
        bool card;
        bool only_card_notes_listed;
        std::vector<String> rows;
    };
    const Case cases[] = {
        { "no notes, no card", false, false, false, { u"Refresh", u"Cancel" } },
        { "no notes, a card", false, true, false, { u"Refresh", u"Cancel" } },
        { "notes, no card", true, false, false, { u"DeleteFiles", u"Refresh", u"Cancel" } },
        { "notes in main memory and a card", true, true, false, { u"DeleteFiles", u"Move", u"Refresh", u"Cancel" } },
        { "only card notes listed", true, true, true, { u"DeleteFiles", u"Refresh", u"Cancel" } },
    };
    for (auto& c : cases) {
        // Each case starts from an empty notes folder and without the card variable, so no card
        // from an earlier case is listed.
        fs::remove_all(notes_host());
        unsetenv("TELLMARK_CARDS");
        std::string card;
        if (c.card) {
            card = add_card("Card");
            fs::create_directories(card_notes_host(card));
        }
        if (c.notes)
            add_notes({ "a.mp3", "b.mp3" });
        else
            add_notes({});
        if (c.only_card_notes_listed) {
            write_aged(card_notes_host(card, "c.mp3"), "card note", 0);
            document().rebuild_notes_list();
            // The card's storage is the last in the storage list. Only the card's note is listed,
            // so nothing can be moved to the card.
            m_host.visible = { document().notes().find(os::join(notes::NotesStorage::build_storage_list().back().path, u"c.mp3")) };
            ASSERT_LT(m_host.visible[0], document().notes().size());
        }
        open(u"File");
        EXPECT_EQ(keys(), c.rows) << c.name;
        // Closes the menu and settles, so the next case opens the File menu afresh.
        m_menu->menu().cancel();
        m_screen->settle();
    }
}

// The cases run in order and depend on it. The first Speaker choice turns the speaker on and the
// second turns it off. After each path the setting must hold, the registry must have the value,
// and the menu must still show the Settings rows.
TEST_F(MainMenuTest, SettingsRowsStoreTheirValueAndKeepTheMenuOpen)
{
    struct Case {
        std::vector<const char16_t*> path; // rows chosen from Settings
        std::function<bool(notes::Settings&)> holds;
        const char16_t* value_name;
        String stored; // registry text, or the decimal DWORD
        const char16_t* checked_row;
        bool checked;
    };
    auto& settings = document().settings();
    const Case cases[] = {
        { { u"Speaker" }, [](auto& s) { return s.speaker(); }, u"Speaker", u"1", u"Speaker", true },
        { { u"Speaker" }, [](auto& s) { return !s.speaker(); }, u"Speaker", u"0", u"Speaker", false },
        { { u"Format", u"Mp3Low" }, [](auto& s) { return s.format() == u"Mp3Low"; }, u"Format", u"Mp3Low", nullptr, false },
        { { u"Format", u"Mp3High" }, [](auto& s) { return s.format() == u"Mp3High"; }, u"Format", u"Mp3High", nullptr, false },
        { { u"Boost", u"Boost2" }, [](auto& s) { return s.boost() == u"Boost2"; }, u"Boost", u"Boost2", u"Boost", true },
        { { u"Boost", u"BoostOff" }, [](auto& s) { return s.boost() == u"BoostOff"; }, u"Boost", u"BoostOff", u"Boost", false },
    };
    for (auto& c : cases) {
        open(u"Settings");
        for (auto* key : c.path)
            choose(key);
        const std::string what = text::to_utf8(c.path.back());
        EXPECT_TRUE(c.holds(settings)) << what;
        String stored;
        uint32_t number = 0;
        // A value may be stored as text or as a DWORD. Text is tried first, and a DWORD is
        // compared as its decimal text.
        if (os::reg_read_string(notes::Settings::product_key, c.value_name, stored))
            EXPECT_EQ(stored, c.stored) << what;
        else if (os::reg_read_dword(notes::Settings::product_key, c.value_name, number))
            EXPECT_EQ(text::number(number), c.stored) << what;
        else
            ADD_FAILURE() << "nothing stored for " << what;
        EXPECT_TRUE(m_menu->menu().is_open()) << what;
        ASSERT_NE(element(u"AutoRecord"), nullptr) << "not the Settings rows after " << what;
        EXPECT_EQ(m_menu->menu().caption(), title_text(u"Settings"));
        if (c.checked_row)
            EXPECT_EQ(element(c.checked_row)->checked, c.checked) << what;
        // The Format row shows the current format's text.
        EXPECT_EQ(element(u"Format")->caption, title_text(settings.format()));
        // Closes the menu, so the next case starts from a fresh Settings menu.
        m_menu->menu().cancel();
    }
}

// The Format menu lists the three qualities and a Settings row, captioned with the Cancel text,
// that leads back to Settings.
TEST_F(MainMenuTest, FormatAndBoostMenusMarkTheCurrentChoiceAndCancelReturnsToSettings)
{
    document().settings().set_format(u"Mp3High");
    document().set_boost(u"BoostOff");
    open(u"Settings");
    choose(u"Format");
    EXPECT_EQ(keys(), (std::vector<String> { u"Mp3Low", u"Mp3Middle", u"Mp3High", u"Settings" }));
    EXPECT_TRUE(element(u"Mp3High")->checked);
    EXPECT_FALSE(element(u"Mp3Low")->checked);
    EXPECT_EQ(element(u"Settings")->caption, title_text(u"Cancel"));
    choose(u"Settings");
    EXPECT_NE(element(u"AutoRecord"), nullptr);
    choose(u"Boost");
    // "BoostOff" is never checked, even when it is the setting.
    for (auto* key : { u"BoostOff", u"Boost1", u"Boost2", u"Boost3" })
        EXPECT_FALSE(element(key)->checked) << text::to_utf8(key);
}

// Each choice of AutoRecord toggles the setting, the registered call notification, the DWORD (1 or
// 0) and the check mark, and the menu stays open. Two choices leave everything as it started.
TEST_F(MainMenuTest, AutoRecordRegistersTheCallNotificationAndTwiceChangesNothing)
{
    auto registered = [] { return platform::RegistryStore::instance().notification("Tellmark.Call").has_value(); };
    ASSERT_FALSE(registered());
    open(u"Settings");
    for (bool on : { true, false }) {
        choose(u"AutoRecord");
        EXPECT_EQ(document().settings().auto_record(), on);
        EXPECT_EQ(registered(), on);
        // The sentinel 7 would show if the read did not write the value.
        uint32_t stored = 7;
        EXPECT_TRUE(os::reg_read_dword(notes::Settings::product_key, u"AutoRecord", stored));
        EXPECT_EQ(stored, on ? 1u : 0u);
        EXPECT_EQ(element(u"AutoRecord")->checked, on);
        EXPECT_TRUE(m_menu->menu().is_open());
    }
}

// Only two of the three notes are listed, and the confirmation counts those two. After OK the
// read-only note stays, on disk and in the Document's list, while the other listed note goes. The
// unlisted note is never touched. The filter is closed once, and only after a delete.
TEST_F(MainMenuTest, DeleteAsksWithTheCountAndDeletesOnlyListedNotesThatCanGo)
{
    add_notes({ "keep.mp3", "listed.mp3", "readonly.mp3" });
    auto& notes = document().notes();
    auto index_of = [&](const char16_t* name) { return notes.find(os::join(notes::NotesStorage::build_storage_list()[0].path, name)); };
    m_host.visible = { index_of(u"listed.mp3"), index_of(u"readonly.mp3") };
    ::chmod(notes_host("readonly.mp3").c_str(), 0444);

    open(u"File");
    choose(u"DeleteFiles");
    auto& confirm = m_menu->confirmation();
    ASSERT_TRUE(confirm.is_open());
    EXPECT_FALSE(m_menu->menu().is_open());
    // The 2 is the number of listed notes, including the read-only one that will not be deleted.
    EXPECT_EQ(confirm.text(), u"Delete the listed notes (2)? This cannot be undone.");
    // Cancel deletes nothing.
    tap_button(confirm.form(), u"btnCancel");
    EXPECT_FALSE(confirm.is_open());
    EXPECT_EQ(files_in(notes_host()), (std::vector<std::string> { "keep.mp3", "listed.mp3", "readonly.mp3" }));

    open(u"File");
    choose(u"DeleteFiles");
    tap_button(confirm.form(), u"btnOk");
    EXPECT_FALSE(confirm.is_open());
    EXPECT_EQ(files_in(notes_host()), (std::vector<std::string> { "keep.mp3", "readonly.mp3" }));
    std::vector<String> left;
    for (auto& entry : notes.entries())
        left.push_back(os::file_name_part(entry.path));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<String> { u"keep.mp3", u"readonly.mp3" }));
    EXPECT_EQ(m_host.filters_closed, 1);
    ::chmod(notes_host("readonly.mp3").c_str(), 0644);
}

TEST_F(MainMenuTest, ConfirmationTextWithoutTheCountMacroIsShownUnchanged)
{
    // Plain ASCII with no byte-order mark, which the language format reads as it is.
    const std::string texts = "Confirm_deleting=Really delete?\n";
    m_screen->texts().parse(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    add_notes({ "a.mp3" });
    open(u"File");
    choose(u"DeleteFiles");
    EXPECT_EQ(m_menu->confirmation().text(), u"Really delete?");
}

// Only listed notes in main memory move. A name already used on the card gets "~1" before the
// extension, and the file already there keeps its content. "..odd.mp3" keeps its name, and the
// unlisted note stays behind. The 200-letter name is cut only by as much as its full card path
// exceeds 250 code units.
TEST_F(MainMenuTest, MoveTakesListedMainMemoryNotesToTheCardUnderFreeShortNames)
{
    auto card = add_card("Card");
    fs::create_directories(card_notes_host(card));
    // A name that fills the path: cut by what goes beyond 250 characters,
    // not by the whole path's length (which would leave nothing of it).
    const std::string long_name = std::string(200, 'n');
    add_notes({ long_name + ".mp3", "clash.mp3", "..odd.mp3", "unlisted.mp3" });
    write_file(card_notes_host(card, "clash.mp3"), "already on the card");
    auto& notes = document().notes();
    auto main_folder = notes::NotesStorage::build_storage_list()[0].path;
    auto index_of = [&](const std::string& name) { return notes.find(os::join(main_folder, text::from_utf8(name))); };
    m_host.visible = { index_of(long_name + ".mp3"), index_of("clash.mp3"), index_of("..odd.mp3") };
    // The indexes are sorted ascending.
    std::sort(m_host.visible.begin(), m_host.visible.end());

    open(u"File");
    choose(u"Move");
    EXPECT_FALSE(m_menu->error().is_open());
    EXPECT_EQ(files_in(notes_host()), std::vector<std::string> { "unlisted.mp3" });
    auto on_card = files_in(card_notes_host(card));
    EXPECT_EQ(on_card.size(), 4u);
    EXPECT_NE(std::find(on_card.begin(), on_card.end(), "clash~1.mp3"), on_card.end());
    EXPECT_NE(std::find(on_card.begin(), on_card.end(), "..odd.mp3"), on_card.end());
    EXPECT_EQ(read_file(card_notes_host(card, "clash.mp3")), "already on the card");
    EXPECT_EQ(read_file(card_notes_host(card, "clash~1.mp3")), "note clash.mp3");
    // The long title keeps all but what overflows 250 characters.
    for (auto& entry : notes.entries()) {
        EXPECT_LE(entry.path.size(), 250u) << text::to_utf8(entry.path);
        if (os::file_name_part(entry.path).starts_with(u"nnn"))
            EXPECT_GT(os::file_name_part(entry.path).size(), 150u);
    }
}

TEST_F(MainMenuTest, MoveToACardOnAnotherFileSystemCopiesAndLeavesNoTrace)
{
    // The test is skipped when /dev/shm has the same file system type as the device root, because
    // then the move would not cross file systems.
    struct statfs shm {};
    struct statfs here {};
    if (::statfs("/dev/shm", &shm) != 0 || ::statfs(device_root().c_str(), &here) != 0 || shm.f_type == here.f_type)
        GTEST_SKIP() << "no second file system at /dev/shm";
    test::TempDir unused;
    // The process id keeps parallel runs from sharing one card folder.
    std::string card = "/dev/shm/tellmark-card-" + std::to_string(::getpid());
    fs::create_directories(card_notes_host(card));
    // A card folder is listed only when it is large enough; tmpfs is.
    setenv("TELLMARK_CARDS", card.c_str(), 1);
    add_notes({ "first.mp3", "second.mp3" });
    open(u"File");
    choose(u"Move");
    EXPECT_FALSE(m_menu->error().is_open());
    EXPECT_TRUE(files_in(notes_host()).empty());
    EXPECT_EQ(files_in(card_notes_host(card)), (std::vector<std::string> { "first.mp3", "second.mp3" }));
    EXPECT_EQ(read_file(card_notes_host(card, "first.mp3")), "note first.mp3");
    // Every path still in the Document's list must exist after the copy, so no entry points to a
    // removed source.
    for (auto& entry : document().notes().entries())
        EXPECT_TRUE(os::FileInfo(entry.path).exists()) << text::to_utf8(entry.path);
    fs::remove_all(card);
}

// A 1400 KiB tmpfs holds the first 800 KiB note, but not a second one (1600 KiB in all). The move
// shows an error. The note that did not fit stays whole in main memory, and no partial file is
// left on the card.
TEST_F(MainMenuTest, ACardThatFillsHalfWayKeepsTheNoteThatDidNotFit)
{
    auto card = add_card("Small Card");
    if (::mount("tmpfs", card.c_str(), "tmpfs", 0, "size=1400k") != 0)
        GTEST_SKIP() << "this machine does not let the tests mount a small file system";
    // Unmounts in its destructor, so the file system is detached even when an assertion ends the
    // test early.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount { card };
    fs::create_directories(card_notes_host(card));
    const std::string big(800 * 1024, 'a');
    write_aged(notes_host("first.mp3"), big, 1);
    write_aged(notes_host("second.mp3"), big, 2);
    document().rebuild_notes_list();
    m_host.visible = { 0, 1 };
    open(u"File");
    choose(u"Move");
    ASSERT_TRUE(m_menu->error().is_open()) << "the second note cannot fit";
    // The first moved whole; the second stays, and no part of it is left on the card.
    EXPECT_EQ(files_in(notes_host()), std::vector<std::string> { "second.mp3" });
    EXPECT_EQ(files_in(card_notes_host(card)), std::vector<std::string> { "first.mp3" });
    EXPECT_EQ(fs::file_size(card_notes_host(card, "first.mp3")), big.size());
    EXPECT_EQ(fs::file_size(notes_host("second.mp3")), big.size());
}

TEST_F(MainMenuTest, AFailedMoveShowsTheMessageAndStops)
{
    auto card = add_card("Card");
    // Where the card's notes folder belongs lies a file: nothing can go there.
    fs::create_directories(fs::path(card_notes_host(card)).parent_path());
    write_file(card_notes_host(card), "not a folder");
    add_notes({ "one.mp3", "two.mp3" });
    open(u"File");
    choose(u"Move");
    ASSERT_TRUE(m_menu->error().is_open());
    EXPECT_EQ(m_menu->error().text(), title_text(u"Sorry_cannot_move_files"));
    EXPECT_EQ(files_in(notes_host()), (std::vector<std::string> { "one.mp3", "two.mp3" }));
}

// A fake xdg-open, put first on PATH, appends its argument to a file. open_help must return true
// only for a page that exists in the help folder, and must refuse "..", an absolute path, a
// missing page and an empty link.
TEST_F(MainMenuTest, HelpOpensOnlyAPlainPageOfTheHelpFolder)
{
    test::TempDir bin;
    const std::string opened = bin.path() + "/opened";
    {
        std::ofstream script(bin.path() + "/xdg-open");
        script << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
    }
    fs::permissions(bin.path() + "/xdg-open", fs::perms::owner_all);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.path() + ":" + path).c_str(), 1);

    struct Case {
        std::string link;
        bool opens;
    };
    const Case cases[] = {
        { "english.html", true },
        { "../english.lng", false },
        { "..", false },
        { "/etc/passwd", false },
        { "missing.html", false },
        { "", false },
    };
    for (auto& c : cases) {
        fs::remove(opened);
        const std::string texts = "Help_link=" + c.link + "\n";
        m_screen->texts().parse(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
        EXPECT_EQ(m_menu->open_help(), c.opens) << c.link;
        if (c.opens) {
            // The opener may finish after open_help returns. The loop waits at most 200 × 0.01 s =
            // 2 s for its file.
            for (int i = 0; i < 200 && !fs::exists(opened); ++i)
                os::sleep(0.01);
            EXPECT_EQ(read_file(opened), test::bin_dir() + "/help/" + c.link + "\n");
        }
    }
    // Puts the saved PATH back for later tests.
    setenv("PATH", path.c_str(), 1);
}

// Choosing a language closes the menu and marks a skin reload as active. The reload runs once on
// settle, after which the main screen is on top, the choice is stored and the texts are
// translated. Opening a key that names no file must not reload the skin or change the texts.
TEST_F(MainMenuTest, ALanguageChangeReloadsTheSkinOnceAndAFailedOneKeepsTheOld)
{
    ReloadCounter counter;
    m_screen->skin().add_listener(&counter);
    open(u"Settings");
    ASSERT_NE(element(u"Language"), nullptr) << "two languages ship with the program";
    choose(u"Language");
    EXPECT_NE(element(u"Language#russian"), nullptr);
    choose(u"Language#russian");
    EXPECT_FALSE(m_menu->menu().is_open());
    EXPECT_TRUE(m_menu->skin_reload().active());
    m_screen->settle();
    EXPECT_EQ(counter.reloads, 1);
    EXPECT_FALSE(m_menu->skin_reload().active());
    EXPECT_EQ(m_screen->stack().top(), &m_screen->screen());
    String stored;
    EXPECT_TRUE(os::reg_read_string(notes::Settings::product_key, u"Language", stored));
    EXPECT_EQ(stored, u"russian");
    EXPECT_NE(title_text(u"Cancel"), u"Cancel");

    // A language file that does not load: no reload, the texts stay.
    const String before = title_text(u"Cancel");
    open(u"Language#nosuchlanguage");
    m_screen->settle();
    EXPECT_EQ(counter.reloads, 1);
    EXPECT_EQ(title_text(u"Cancel"), before);
    m_screen->skin().remove_listener(&counter);
}

std::string shell(const std::string& command)
{
    // Returns what the command wrote to standard output, or an empty string when the pipe cannot
    // be opened.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

bool have_tool(const char* tool)
{
    // Asks the shell's "command -v", whose status is 0 only when the tool is found.
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

TEST_F(MainMenuTest, TheQualityChosenInTheMenuIsWhatTheNextRecordingHas)
{
    if (!have_tool("ffprobe"))
        GTEST_SKIP() << "ffprobe is needed";
    struct Case {
        const char16_t* quality;
        const char* bit_rate;
    };
    // Each quality is chosen through the menu, then 0.8 s is recorded. ffprobe prints the first
    // audio stream's bit rate, and only its first line is compared: 32000 for Mp3Low and 96000 for
    // Mp3High.
    for (auto& c : { Case { u"Mp3Low", "32000" }, Case { u"Mp3High", "96000" } }) {
        open(u"Settings");
        choose(u"Format");
        choose(c.quality);
        // The menu is closed before recording starts.
        m_menu->menu().cancel();
        ASSERT_TRUE(document().record(u"", u"", 0, false));
        run_for(0.8);
        document().stop();
        auto probe = shell("ffprobe -v error -select_streams a:0 -show_entries stream=bit_rate -of default=nw=1:nk=1 '"
            + host_of(document().current_note().path) + "'");
        EXPECT_EQ(probe.substr(0, probe.find('\n')), c.bit_rate) << text::to_utf8(c.quality);
    }
}

// About shows the version and the name, and its Close button hides it. Minimize reaches the host
// once and closes the menu. Exit during a recording quits once and stops the recording.
TEST_F(MainMenuTest, ClosingRowsAndAbout)
{
    open(u"MainMenu");
    m_menu->menu().button_pressed(u"About");
    ASSERT_TRUE(m_menu->about().is_open());
    auto& version = skin::find_or_throw<skin::TextWidget>(m_menu->about().form(), u"version");
    EXPECT_NE(version.text().find(u"1.03"), String::npos);
    EXPECT_EQ(skin::find_or_throw<skin::TextWidget>(m_menu->about().form(), u"name").text(), u"Tellmark");
    tap_button(m_menu->about().form(), u"btnClose");
    EXPECT_FALSE(m_menu->about().is_open());

    open(u"MainMenu");
    m_menu->menu().button_pressed(u"Minimize");
    EXPECT_EQ(m_host.minimized, 1);
    EXPECT_FALSE(m_menu->menu().is_open());

    ASSERT_TRUE(document().record(u"", u"", 0, false));
    open(u"MainMenu");
    run_for(0.6);
    m_menu->menu().button_pressed(u"Exit");
    EXPECT_EQ(m_host.quits, 1);
    EXPECT_FALSE(document().recording());
    // The recording cut short by Exit is a whole file a player accepts.
    if (have_tool("mpg123"))
        EXPECT_EQ(std::system(("mpg123 -q -t '" + host_of(document().current_note().path) + "' 2>/dev/null").c_str()), 0);
}

}
