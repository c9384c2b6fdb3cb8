// The menu sheet on the default skin, driven by a provider whose tree is a
// table: opening over the screen, submenus replacing the content, the same
// menu updating in place, disabled and four-button rows, closing by an
// action, by cancel and by a key, and taps during the slide-in.
#include "screens/MenuController.h"
#include "skin/ButtonWidget.h"
#include "skin/TextWidget.h"
#include "tests/screens/MenuTestSupport.h"

#include <map>
#include <vector>

namespace {

using screens::MenuController;
using screens::MenuElement;
using screens::MenuElements;

MenuElement row(const char16_t* key, bool checked = false, bool enabled = true, const char16_t* templ = u"")
{
    MenuElement e { String(key), {}, String(templ) };
    e.checked = checked;
    e.enabled = enabled;
    return e;
}

// A tree given as a table; "Toggle" flips a mark and answers with the rows
// of "Options" again, as a settings action does.
class TableProvider : public screens::MenuProvider {
public:
    void fill_menu(StringView key, String& caption, MenuElements& elements) override
    {
        asked.push_back(String(key));
        if (key == u"Toggle") {
            toggled = !toggled;
            key = u"Options";
            caption = u"Options";
        }
        if (key == u"Options") {
            elements = { row(u"Toggle", toggled), row(u"Gone", false, false), row(u"Cancel") };
            return;
        }
        auto found = tree.find(String(key));
        if (found != tree.end())
            elements = found->second;
    }

    std::map<String, MenuElements> tree {
        { u"Top", { row(u"", false, true, u"MenuElement4Buttons"), row(u"Options"), row(u"Danger", false, true, u"MenuElementRed"), row(u"Cancel") } },
    };
    std::vector<String> asked;
    bool toggled { false };
};

class MenuControllerTest : public ::testing::Test {
protected:
    test::SkinScreen screen;
    TableProvider provider;
    MenuController menu { screen.skin(), screen.stack(), provider };

    void open_top()
    {
        menu.open(u"Top", {}, true);
        screen.settle();
    }
    std::vector<String> keys() const
    {
        std::vector<String> result;
        for (auto& e : menu.elements())
            result.push_back(e.key);
        return result;
    }
    skin::Widget& item(int position)
    {
        screen.frame();
        auto* found = menu.list().item_at(position);
        EXPECT_NE(found, nullptr) << "row " << position << " not in view";
        return *found;
    }
    String row_text(int position)
    {
        auto* text = dynamic_cast<skin::TextWidget*>(item(position).find(u"#text"));
        return text ? text->text() : u"<no text>";
    }
};

TEST_F(MenuControllerTest, OpensOverTheScreenAndSubmenusReplaceItsContent)
{
    open_top();
    EXPECT_EQ(screen.stack().top(), &menu.form());
    EXPECT_TRUE(screen.stack().top_is_overlay());
    EXPECT_EQ(keys(), (std::vector<String> { u"", u"Options", u"Danger", u"Cancel" }));
    // The caption is the language text of the key when none is given.
    EXPECT_EQ(menu.caption(), u"Top");
    // Rows take their template: the four-button row carries buttons and no
    // text, the red one is drawn by its own element.
    EXPECT_NE(item(0).find(u"About"), nullptr);
    EXPECT_EQ(item(2).id(), u"MenuElementRed");
    EXPECT_EQ(row_text(3), u"Cancel");

    const auto depth = screen.stack().depth();
    ASSERT_TRUE(screen.tap_row(menu.list(), 1));
    screen.settle();
    EXPECT_EQ(keys(), (std::vector<String> { u"Toggle", u"Gone", u"Cancel" }));
    EXPECT_EQ(screen.stack().depth(), depth);
    EXPECT_EQ(menu.caption(), u"Options");
    // A reused item now shows the disabled template.
    EXPECT_EQ(item(1).id(), u"MenuElementDisabled");
}

TEST_F(MenuControllerTest, TheSameMenuUpdatesInPlaceWithoutSlidingIn)
{
    menu.open(u"Options", {}, true);
    screen.settle();
    for (bool expected : { true, false, true }) {
        menu.choose(0);
        EXPECT_TRUE(menu.is_open());
        EXPECT_FALSE(menu.animating()) << "the same menu slid in again";
        EXPECT_EQ(provider.toggled, expected);
        auto* checked = item(0).find(u"checked");
        ASSERT_NE(checked, nullptr);
        EXPECT_EQ(checked->visible(), expected);
    }
}

TEST_F(MenuControllerTest, DisabledRowsAndRowsThatOnlyAct)
{
    menu.open(u"Options", {}, true);
    screen.settle();
    provider.asked.clear();
    menu.choose(1); // disabled
    EXPECT_TRUE(provider.asked.empty());
    EXPECT_TRUE(menu.is_open());
    menu.choose(2); // "Cancel" fills no rows: the menu closes
    EXPECT_EQ(provider.asked, std::vector<String> { u"Cancel" });
    EXPECT_FALSE(menu.is_open());
    EXPECT_EQ(screen.stack().top(), &screen.screen());
}

TEST_F(MenuControllerTest, CancelAndUntakenKeysCloseWithTheEmptyKey)
{
    struct Case {
        const char* name;
        std::function<void(test::SkinScreen&)> act;
        bool closes;
    };
    const Case cases[] = {
        { "tap above the sheet", [](test::SkinScreen& s) { s.tap_at({ 10, 10 }); }, true },
        { "Backspace", [](test::SkinScreen& s) { s.press_key(skin::KeyCode::Backspace); }, true },
        { "digit", [](test::SkinScreen& s) { s.press_key(skin::KeyCode::Digit9); }, true },
        { "Down moves the selection", [](test::SkinScreen& s) { s.press_key(skin::KeyCode::Down); }, false },
    };
    for (auto& c : cases) {
        open_top();
        provider.asked.clear();
        c.act(screen);
        EXPECT_EQ(menu.is_open(), !c.closes) << c.name;
        if (c.closes)
            EXPECT_EQ(provider.asked, std::vector<String> { u"" }) << c.name;
        menu.cancel();
        screen.settle();
    }
}

TEST_F(MenuControllerTest, FourButtonRowOpensTheButtonsName)
{
    provider.tree[u"About"] = { row(u"Cancel") };
    open_top();
    auto* about = dynamic_cast<skin::ButtonWidget*>(item(0).find(u"About"));
    ASSERT_NE(about, nullptr);
    screen.tap(*about);
    // Acted on at the next frame step, once the button has finished with
    // the press (the new rows rebuild the row that holds it).
    screen.frame();
    EXPECT_EQ(provider.asked.back(), u"About");
    EXPECT_EQ(keys(), std::vector<String> { u"Cancel" });
}

TEST_F(MenuControllerTest, ASecondTapWhileTheMenuSlidesInDoesNotActAgain)
{
    open_top();
    menu.choose(1); // Options slides in
    ASSERT_TRUE(menu.animating());
    provider.asked.clear();
    menu.choose(0); // would toggle
    menu.button_pressed(u"About");
    EXPECT_TRUE(provider.asked.empty());
    EXPECT_FALSE(provider.toggled);
    screen.settle();
    menu.choose(0);
    EXPECT_TRUE(provider.toggled);
}

TEST_F(MenuControllerTest, AnEmptyMenuNeverShows)
{
    menu.open(u"Nothing", {}, true);
    EXPECT_FALSE(menu.is_open());
    EXPECT_EQ(screen.stack().top(), &screen.screen());
}

TEST_F(MenuControllerTest, ASkinReloadRebuildsTheOpenMenu)
{
    open_top();
    screen.skin().send_reload_skin();
    screen.settle();
    EXPECT_TRUE(menu.is_open());
    EXPECT_EQ(row_text(3), u"Cancel");
    ASSERT_TRUE(screen.tap_row(menu.list(), 1));
    EXPECT_EQ(provider.asked.back(), u"Options");
}

}
