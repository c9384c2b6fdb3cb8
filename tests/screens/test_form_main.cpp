// The main screen on the program's own skin over a Document with a few notes:
// the keypad filter narrows the list and stops growing once nothing matches,
// erasing an empty filter returns to browsing, the delete walk removes only
// the listed notes that could be deleted, and notifications keep the list
// in step.
#include "screens/FormMain.h"
#include "skin/ButtonWidget.h"
#include "skin/FormStack.h"
#include "skin/RichTextWidget.h"
#include "tests/notes/DocumentFixture.h"

#include <filesystem>

namespace {

class FormMainTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Newest first: Bank, x-ray, Tobacco, Zebra.
        write_aged(notes_host("Zebra.mp3"), "z", 4);
        write_aged(notes_host("Tobacco.mp3"), "t", 3);
        write_aged(notes_host("Incoming/x-ray.mp3"), "x", 2);
        write_aged(notes_host("Bank.mp3"), "b", 1);
        write_file(host("letters.txt"), "2=abc\n9=wxyz\n7=pqrs\n");
        skin::DisplayConfig config;
        ASSERT_TRUE(m_skin.load_skin(u"%app_path%/skins/bin/default.skin", config));
        m_stack.set_screen_size({ config.width, config.height });
    }
    void TearDown() override
    {
        m_main.reset();
        DocumentFixture::TearDown();
    }
    screens::FormMain& main_screen()
    {
        if (!m_main) {
            m_main = std::make_unique<screens::FormMain>(m_skin, m_stack, document(), u"\\letters.txt");
            document().rebuild_notes_list();
        }
        return *m_main;
    }
    std::vector<String> listed()
    {
        std::vector<String> titles;
        for (int index : main_screen().visible())
            titles.push_back(document().notes()[static_cast<size_t>(index)].title);
        return titles;
    }
    bool keypad_shown() { return skin::find_or_throw(main_screen().form(), u"KeyboardContainer").visible(); }

    skin::Properties m_skin;
    skin::FormStack m_stack;
    std::unique_ptr<screens::FormMain> m_main;
};

using Titles = std::vector<String>;

TEST_F(FormMainTest, KeypadNarrowsTheListAndStopsOnceNothingMatches)
{
    auto& screen = main_screen();
    EXPECT_EQ(listed(), (Titles { u"Bank", u"x-ray", u"Tobacco", u"Zebra" }));
    EXPECT_FALSE(keypad_shown());
    screen.open_filter();
    EXPECT_TRUE(keypad_shown());

    struct Step {
        char16_t key; // 0: erase
        const char16_t* keys;
        Titles titles;
    } steps[] = {
        { u'2', u"2", { u"Bank" } }, // the b inside Tobacco starts no word
        { 0, u"", { u"Bank", u"x-ray", u"Tobacco", u"Zebra" } },
        { u'7', u"7", { u"x-ray" } }, // a word after the minus sign
        { u'9', u"79", {} },
        { u'9', u"79", {} }, // ignored: the list is empty
        { 0, u"7", { u"x-ray" } },
        { 0, u"", { u"Bank", u"x-ray", u"Tobacco", u"Zebra" } },
    };
    for (const auto& step : steps) {
        if (step.key)
            screen.type_key(step.key);
        else
            screen.erase_key();
        EXPECT_EQ(screen.filter_keys(), step.keys);
        EXPECT_EQ(listed(), step.titles) << text::to_utf8(step.keys);
    }
    // Erasing with nothing typed closes the filter.
    EXPECT_TRUE(keypad_shown());
    screen.erase_key();
    EXPECT_FALSE(keypad_shown());
    EXPECT_FALSE(screen.filtering());
}

TEST_F(FormMainTest, ListedItemsShowTheMatchInTheHighlightColour)
{
    auto& screen = main_screen();
    screen.open_filter();
    screen.type_key(u'2');
    auto& list = skin::find_or_throw<skin::VListWidget>(screen.form(), u"list");
    auto item = screen.create_item(list, 0);
    screen.fill_item(list, *item, 0);
    auto& name = skin::find_or_throw<skin::RichTextWidget>(*item, u"name");
    ASSERT_EQ(name.runs().size(), 3u);
    EXPECT_EQ(name.runs()[0].text, u"");
    EXPECT_EQ(name.runs()[1].text, u"B");
    EXPECT_EQ(name.runs()[1].color, screen.highlight());
    EXPECT_EQ(name.runs()[2].text, u"ank");
    EXPECT_NE(name.runs()[2].color, screen.highlight());
}

TEST_F(FormMainTest, DeleteRemovesOnlyListedNotesThatCouldBeDeleted)
{
    auto& screen = main_screen();
    screen.open_filter();
    screen.type_key(u'7');
    ASSERT_EQ(listed(), (Titles { u"x-ray" }));
    screen.delete_visible_notes();
    EXPECT_FALSE(std::filesystem::exists(notes_host("Incoming/x-ray.mp3")));
    EXPECT_EQ(listed(), (Titles { u"Bank", u"Tobacco", u"Zebra" }));
    EXPECT_FALSE(screen.filtering());

    // A note whose file cannot be deleted (here: a folder took its name)
    // stays in the list; the walk goes on with the others.
    std::filesystem::remove(notes_host("Tobacco.mp3"));
    std::filesystem::create_directories(notes_host("Tobacco.mp3/inside"));
    screen.delete_visible_notes();
    EXPECT_EQ(listed(), (Titles { u"Tobacco" }));
    EXPECT_FALSE(std::filesystem::exists(notes_host("Bank.mp3")));
    EXPECT_FALSE(std::filesystem::exists(notes_host("Zebra.mp3")));
}

TEST_F(FormMainTest, NotificationsKeepTheListInStep)
{
    auto& screen = main_screen();
    screen.open_filter();
    screen.type_key(u'2');
    ASSERT_EQ(listed(), (Titles { u"Bank" }));
    // A note found by the scanner shows at once when it matches the filter.
    write_aged(notes_host("Basket.mp3"), "b", 0);
    document().notes().note_found(u"\\My Documents\\My Audio Notes\\Basket.mp3");
    EXPECT_EQ(listed(), (Titles { u"Basket", u"Bank" }));
    // Reloading the notes closes the filter.
    document().rebuild_notes_list();
    EXPECT_FALSE(screen.filtering());
    EXPECT_EQ(listed().size(), 5u);
    // Error codes leave the list alone; unknown codes are ignored.
    for (int code : { 6, 7, 8, 9, 10, 11, 12, -1 })
        screen.notified(code, 0);
    EXPECT_EQ(listed().size(), 5u);
}

struct HookLog : screens::MainScreenHooks {
    std::vector<String> calls;
    void open_menu(StringView name) override { calls.push_back(u"menu " + String(name)); }
    void show_recording(bool refresh_name) override { calls.push_back(refresh_name ? u"recording+name" : u"recording"); }
    void show_view(int note_index) override { calls.push_back(u"view " + text::number(note_index)); }
    void show_error(StringView text) override { calls.push_back(u"error " + String(text)); }
};

TEST_F(FormMainTest, ActionsReachTheScreensThroughTheHooks)
{
    test::write_tone_wav(notes_host("Voice.wav"), 1.0);
    auto& screen = main_screen();
    ASSERT_EQ(listed().front(), u"Voice");
    HookLog hooks;
    screen.set_hooks(&hooks);
    auto& form = screen.form();
    screen.clicked(skin::find_or_throw<skin::ButtonWidget>(form, u"btnMenu"), {});
    // Tapping a note plays it and opens its view; a file that does not
    // play opens nothing.
    auto& list = skin::find_or_throw<skin::VListWidget>(form, u"list");
    screen.item_activated(list, 1);
    EXPECT_FALSE(document().playing());
    screen.item_activated(list, 0);
    EXPECT_TRUE(document().playing());
    document().stop();
    // A recording that began closes the filter and brings its screen up.
    screen.open_filter();
    screen.type_key(u'2');
    screen.notified(notes::Document::record_started, 0);
    EXPECT_FALSE(screen.filtering());
    screen.notified(notes::Document::record_appended, 0);
    // Without a language the error dialog shows the key itself.
    screen.notified(notes::Document::card_problem, 0);
    screen.notified(notes::Document::buffer_failed, 0);
    EXPECT_EQ(hooks.calls,
        (std::vector<String> { u"menu MainMenu", u"view 0", u"recording+name", u"recording+name",
            u"error Sorry_card_problem", u"error Sorry_too_slow_device" }));
}

}
