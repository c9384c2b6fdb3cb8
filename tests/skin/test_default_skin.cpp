// The program's own default skin, as the build compiles it beside the
// program: every form, id and node the screens look up is there with the kind
// they use it as; every form builds and lays out at 96 and 192 dpi with
// buttons big enough for a finger, nothing pushed off the screen, and no
// transparent-key pixel left showing. And the tool's listing of the keys the
// skin's texts name, which the build checks the languages against.
#include "skin/Properties.h"
#include "skin/RenderSurface.h"
#include "skin/Widget.h"
#include "skin/WidgetFactory.h"
#include "tests/support/TestSupport.h"

#include <map>
#include <memory>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

using skin::NodeRecord;

constexpr char16_t default_skin[] = u"%app_path%\\skins\\bin\\default.skin";

// The skin loaded once per scale for the whole suite.
const skin::Properties& loaded(int dpi)
{
    static std::map<int, std::unique_ptr<skin::Properties>> skins;
    auto& slot = skins[dpi];
    if (!slot) {
        slot = std::make_unique<skin::Properties>();
        skin::DisplayConfig config;
        config.dpi = dpi;
        config.width = 480 * dpi / 96;
        config.height = 640 * dpi / 96;
        EXPECT_TRUE(slot->load_skin(default_skin, config)) << "default.skin does not load at " << dpi << " dpi";
    }
    return *slot;
}

String type_of(const skin::Properties& skin, NodeRecord record)
{
    return skin.string_property(record, u"type");
}

// The record a form's widget tree finds for id: the direct children in
// order, then inside each child in order (as the widgets search).
NodeRecord find_record(const skin::Properties& skin, NodeRecord parent, StringView id)
{
    const int count = skin.child_count(parent);
    for (int i = 0; i < count; ++i) {
        auto child = skin.child(parent, i);
        if (skin.string_property(child, u"id") == id)
            return child;
    }
    for (int i = 0; i < count; ++i)
        if (auto found = find_record(skin, skin.child(parent, i), id))
            return found;
    return {};
}

struct Needed {
    const char16_t* form;
    const char16_t* id;
    // The kind the screen drives it as; empty: any kind (a container).
    const char16_t* type;
    // Looked up inside this id of the form rather than the whole form.
    const char16_t* inside = nullptr;
};

// What the screens look up, form by form.
const Needed needed[] = {
    { u"FormMain", u"btnRecord", u"button" },
    { u"FormMain", u"btnFilter", u"button" },
    { u"FormMain", u"btnCloseFilter", u"button" },
    { u"FormMain", u"btnMenu", u"button" },
    { u"FormMain", u"list", u"vlist" },
    { u"FormMain", u"KeyboardContainer", u"" },
    { u"FormMain", u"button0", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button1", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button2", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button3", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button4", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button5", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button6", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button7", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button8", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button9", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button_backspace", u"button", u"KeyboardContainer" },
    { u"FormMain", u"button_hash", u"button", u"KeyboardContainer" },
    { u"Record", u"icon", u"image" },
    { u"Record", u"artist", u"richtext" },
    { u"Record", u"name", u"richtext" },

    { u"FormRecording", u"icon", u"image" },
    { u"FormRecording", u"speaker", u"" },
    { u"FormRecording", u"frmArtist", u"text" },
    { u"FormRecording", u"frmElapsed", u"text" },
    { u"FormRecording", u"frmLeft", u"text" },
    { u"FormRecording", u"frmInfo", u"text" },
    { u"FormRecording", u"frmSize", u"text" },
    { u"FormRecording", u"btnName", u"button" },
    { u"FormRecording", u"btnClose", u"button" },
    { u"FormRecording", u"btnPause", u"button" },
    { u"FormRecording", u"btnResume", u"button" },
    { u"FormRecording", u"btnBoost", u"button" },
    { u"FormRecording", u"BoostOn", u"", u"btnBoost" },
    { u"FormRecording", u"btnSpeakerOn", u"button" },
    { u"FormRecording", u"btnSpeakerOff", u"button" },
    { u"FormRecording", u"btnVAS", u"button" },
    { u"FormRecording", u"pbLevel", u"progress" },
    { u"FormRecording", u"pbVAS", u"progress" },

    { u"FormView", u"icon", u"image" },
    { u"FormView", u"frmArtist", u"text" },
    { u"FormView", u"frmElapsed", u"text" },
    { u"FormView", u"frmLeft", u"text" },
    { u"FormView", u"frmInfo", u"text" },
    { u"FormView", u"frmSize", u"text" },
    { u"FormView", u"btnClose", u"button" },
    { u"FormView", u"btnPlay", u"button" },
    { u"FormView", u"btnPause", u"button" },
    { u"FormView", u"btnMenu", u"button" },
    { u"FormView", u"btnName", u"button" },
    { u"FormView", u"btnVolume", u"button" },
    { u"FormView", u"btnPosition", u"button" },
    { u"FormView", u"pbLevel", u"progress" },
    { u"FormView", u"pbVolume", u"progress" },
    { u"FormView", u"pbPosition", u"progress" },

    { u"Menu", u"panel", u"" },
    { u"Menu", u"caption", u"text" },
    { u"Menu", u"vlist", u"vlist" },
    { u"Menu", u"cancel", u"button" },
    { u"MenuElement", u"#text", u"text" },
    { u"MenuElement", u"separator", u"" },
    { u"MenuElement", u"checked", u"" },
    { u"MenuElementDisabled", u"#text", u"text" },
    { u"MenuElementDisabled", u"separator", u"" },
    { u"MenuElementDisabled", u"checked", u"" },
    { u"MenuElementRed", u"#text", u"text" },
    { u"MenuElementRedDisabled", u"#text", u"text" },
    { u"MenuElement4Buttons", u"About", u"button" },
    { u"MenuElement4Buttons", u"Help", u"button" },
    { u"MenuElement4Buttons", u"Minimize", u"button" },
    { u"MenuElement4Buttons", u"Exit", u"button" },
    { u"MenuElement4ButtonsDisabled", u"About", u"button" },
    { u"MenuElement4ButtonsDisabled", u"Help", u"button" },
    { u"MenuElement4ButtonsDisabled", u"Minimize", u"button" },
    { u"MenuElement4ButtonsDisabled", u"Exit", u"button" },

    { u"FormConfirmation", u"text", u"text" },
    { u"FormConfirmation", u"btnOk", u"button" },
    { u"FormConfirmation", u"btnCancel", u"button" },
    { u"FormError", u"text", u"text" },
    { u"FormError", u"btnClose", u"button" },
    { u"FormEdit", u"edit", u"edit" },
    { u"FormEdit", u"btnOk", u"button" },
    { u"FormEdit", u"btnCancel", u"button" },

    { u"QuickRecord", u"btnOk", u"button" },
    { u"QuickRecord", u"text", u"text" },
    { u"QuickRecord", u"list", u"vlist" },
    { u"HardwareKey", u"checked", u"" },
    { u"HardwareKey", u"unchecked", u"" },
    { u"HardwareKey", u"icon", u"image" },
    { u"HardwareKey", u"name", u"text" },

    { u"FormAbout", u"name", u"text" },
    { u"FormAbout", u"version", u"text" },
    { u"FormAbout", u"btnClose", u"button" },
};

// The forms a screen shows full-screen or over another, and the rows lists
// and menus are made of.
const char16_t* const screens[] = { u"FormMain", u"FormRecording", u"FormView", u"Menu", u"FormConfirmation",
    u"FormError", u"FormEdit", u"QuickRecord", u"FormAbout" };
const char16_t* const rows[] = { u"Record", u"MenuElement", u"MenuElementDisabled", u"MenuElementRed",
    u"MenuElementRedDisabled", u"MenuElement4Buttons", u"MenuElement4ButtonsDisabled", u"HardwareKey" };

TEST(DefaultSkin, EveryIdTheScreensLookUpIsThereWithItsKind)
{
    auto& skin = loaded(96);
    ASSERT_TRUE(skin.loaded());
    for (auto& n : needed) {
        SCOPED_TRACE(text::to_utf8(n.form) + " " + text::to_utf8(n.id));
        auto form = skin.find_form(n.form);
        ASSERT_TRUE(form) << "no form";
        auto scope = n.inside ? find_record(skin, form, n.inside) : form;
        ASSERT_TRUE(scope) << "no " << text::to_utf8(n.inside);
        auto found = find_record(skin, scope, n.id);
        ASSERT_TRUE(found) << "missing";
        if (*n.type) {
            EXPECT_EQ(text::to_utf8(type_of(skin, found)), text::to_utf8(n.type));
        }
    }
}

TEST(DefaultSkin, IconsAndColoursTheScreensReadDirectly)
{
    auto& skin = loaded(96);
    std::set<const void*> bitmaps;
    for (auto name : { u"main_memory", u"main_memory_incoming", u"main_memory_outgoing", u"card", u"card_incoming",
             u"card_outgoing" }) {
        SCOPED_TRACE(text::to_utf8(name));
        auto picture = skin.picture_property(skin.find_form(name), u"src");
        ASSERT_FALSE(picture.empty()) << "no src";
        EXPECT_EQ(picture.size(), (skin::Size { 32, 32 }));
        bitmaps.insert(picture.bitmap.get());
    }
    EXPECT_EQ(bitmaps.size(), 6u) << "two notes of different kinds would look alike";

    // A colour the skin leaves out reads as black; ours are set on purpose.
    const skin::Color absent { 1, 2, 3, 255 };
    for (auto name : { u"filtered_color", u"icon_color" }) {
        SCOPED_TRACE(text::to_utf8(name));
        EXPECT_NE(skin.color_property(skin.find_form(name), u"color", absent), absent);
    }
    // The highlight of typed letters stands out from the list's text.
    EXPECT_NE(skin.color_property(skin.find_form(u"filtered_color"), u"color", absent),
        (skin::Color { 0x20, 0x20, 0x20, 255 }));
}

// Walks a built widget tree beside the records it was built from.
template <typename Visit>
void walk(const skin::Properties& skin, skin::Widget& widget, NodeRecord record, Visit&& visit)
{
    visit(widget, record);
    ASSERT_EQ(widget.children().size(), static_cast<size_t>(skin.child_count(record)));
    for (size_t i = 0; i < widget.children().size(); ++i)
        walk(skin, *widget.children()[i], skin.child(record, static_cast<int>(i)), visit);
}

class DefaultSkinAtScale : public ::testing::TestWithParam<int> {};

// Buttons at least 48 design pixels square (96 at 192 dpi), and every widget
// the screens need inside the screen, so nothing the user must reach is cut off.
TEST_P(DefaultSkinAtScale, FormsLayOutWithButtonsAFingerCanHit)
{
    const int dpi = GetParam();
    auto& skin = loaded(dpi);
    const int shift = skin.scale_shift();
    const int touch = 48 << shift;
    std::vector<const char16_t*> all(std::begin(screens), std::end(screens));
    all.insert(all.end(), std::begin(rows), std::end(rows));
    for (auto name : all) {
        SCOPED_TRACE(text::to_utf8(name));
        skin::Widget form;
        ASSERT_NO_THROW(skin::build_form_or_throw(form, skin, name));
        // Screens fill the window; a row is as high as it asks to be.
        const bool row = std::find(std::begin(rows), std::end(rows), StringView(name)) != std::end(rows);
        skin::Rect screen { 0, 0, 480 << shift, 640 << shift };
        form.place_horizontal(0, screen.width);
        if (row)
            screen.height = form.preferred_height().preferred;
        form.place_vertical(0, screen.height);
        walk(skin, form, skin.find_form(name), [&](skin::Widget& widget, NodeRecord record) {
            if (type_of(skin, record) == u"button" && widget.shown()) {
                EXPECT_GE(widget.size().width, touch) << text::to_utf8(widget.id());
                EXPECT_GE(widget.size().height, touch) << text::to_utf8(widget.id());
            }
        });
        for (auto& n : needed) {
            if (StringView(n.form) != name)
                continue;
            auto widget = form.find(n.id);
            ASSERT_NE(widget, nullptr) << text::to_utf8(n.id);
            auto rect = widget->rect();
            EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= screen.width
                && rect.y + rect.height <= screen.height)
                << text::to_utf8(n.id) << " at " << rect.x << "," << rect.y << " size " << rect.width << "x"
                << rect.height;
        }
    }
}

// Pictures with transparent parts carry the key colour; a picture drawn
// without the key operator shows it as magenta.
TEST_P(DefaultSkinAtScale, NoFormShowsTheTransparentKey)
{
    auto& skin = loaded(GetParam());
    const int shift = skin.scale_shift();
    std::vector<const char16_t*> all(std::begin(screens), std::end(screens));
    all.insert(all.end(), std::begin(rows), std::end(rows));
    for (auto name : all) {
        SCOPED_TRACE(text::to_utf8(name));
        skin::Widget form;
        ASSERT_NO_THROW(skin::build_form_or_throw(form, skin, name));
        const int width = 480 << shift;
        const int height = std::max(form.preferred_height().preferred, 64 << shift);
        form.place_horizontal(0, width);
        form.place_vertical(0, std::min(height, 640 << shift));
        skin::RenderSurface canvas(skin::Surface16::create(width, std::min(height, 640 << shift)));
        ASSERT_NE(canvas.surface(), nullptr);
        canvas.surface()->clear(0x7BEF);
        form.paint(canvas, { 0, 0 });
        auto& surface = *canvas.surface();
        int keyed = 0;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                keyed += surface.at(x, y) == skin::key_pixel;
        EXPECT_EQ(keyed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, DefaultSkinAtScale, ::testing::Values(96, 192));

// The build checks the languages against what `tellmark-skin keys` lists:
// every text that names a key, and none that is shown as it stands.
TEST(DefaultSkinTool, KeysListTheTextsThatNeedATranslation)
{
    const std::string skin_path = test::bin_dir() + "/skins/bin/default.skin";
    auto listed = test::run_tool("tellmark-skin", { "keys", skin_path });
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    std::set<std::string> keys;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);)
        keys.insert(line);
    struct {
        const char* text;
        bool listed;
    } cases[] = {
        { "skin_Keypad_2", true }, // a key pad's letters (a text inside a button)
        { "Cancel", true }, // a button's caption
        { "About", true }, // a caption shared with the program's code
        { "skin_ProgramName", true },
        { "2", false }, // digits and signs are shown as they stand
        { "#", false },
        { "\u00b7", false },
        { "", false },
    };
    for (auto& c : cases)
        EXPECT_EQ(keys.count(c.text), c.listed ? 1u : 0u) << c.text;

    test::TempDir dir;
    for (auto& [name, bytes] : std::vector<std::pair<std::string, std::string>> {
             { "empty.skin", "" }, { "text.skin", "not a skin, just text that is long enough to pass for a header "
                                                    "if nobody looked at the magic at the start of it" } }) {
        auto path = dir.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        auto refused = test::run_tool("tellmark-skin", { "keys", path });
        EXPECT_EQ(refused.exit_code, 1) << name;
        EXPECT_TRUE(refused.out.empty()) << name;
    }
}

// Forms are looked at in each language: --lang shows the texts of that file.
TEST(DefaultSkinTool, RenderShowsTheTextsOfTheLanguageGiven)
{
    test::TempDir dir;
    const std::string skin_path = test::bin_dir() + "/skins/bin/default.skin";
    auto render = [&](const std::string& language) {
        auto out = dir.path() + "/" + (language.empty() ? "keys" : language) + ".png";
        std::vector<std::string> arguments { "render", skin_path, "FormAbout", out, "--size", "480x640" };
        if (!language.empty()) {
            arguments.push_back("--lang");
            arguments.push_back(test::bin_dir() + "/" + language + ".lng");
        }
        auto result = test::run_tool("tellmark-skin", arguments);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        std::ifstream in(out, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto english = render("english");
    auto russian = render("russian");
    auto keys = render("");
    ASSERT_FALSE(english.empty());
    EXPECT_NE(english, russian);
    EXPECT_NE(english, keys);
    auto missing = test::run_tool("tellmark-skin",
        { "render", skin_path, "FormAbout", dir.path() + "/x.png", "--size", "480x640", "--lang", dir.path() + "/none.lng" });
    EXPECT_EQ(missing.exit_code, 1);
}

}
