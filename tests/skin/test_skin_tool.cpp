// tellmark-skin: compiling a readable source (and its errors, which name the
// line), dumping and rendering a form, and the splash skin the build makes.
#include "skin/ImageWidget.h"
#include "skin/Properties.h"
#include "skin/Widget.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <fstream>
#include <png.h>
#include <string>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
    // Defaulted equality, so pixels compare field by field in EXPECT_EQ.
    friend bool operator==(Rgb, Rgb) = default;
};

// A decoded image stored row-major as RGB. at(x, y) reads y * width + x, so (1, 2) in a 6-wide
// image is element 13. Width and height stay 0 when reading fails.
struct Png {
    int width { 0 };
    int height { 0 };
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Png read_png(const std::string& path)
{
    Png out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // On a libpng failure the empty Png is returned, and callers catch that through their width
    // checks.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    // Asking for RGB makes libpng hand back three bytes a pixel with no alpha, which is what the
    // loop below splits.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        out.pixels.push_back({ bytes[i], bytes[i + 1], bytes[i + 2] });
    return out;
}

// A PNG of w x h pixels, RGBA given per pixel by colour(x, y).
void write_png(const std::string& path, int w, int h, uint32_t (*colour)(int, int))
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // colour returns 0xRRGGBBAA, so 0xF80000FF splits into red 0xF8, green 0, blue 0 and
            // alpha 0xFF.
            uint32_t c = colour(x, y);
            rgba.push_back(uint8_t(c >> 24));
            rgba.push_back(uint8_t(c >> 16));
            rgba.push_back(uint8_t(c >> 8));
            rgba.push_back(uint8_t(c));
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
}

// Each test gets its own temporary folder holding half.png. compile writes the source there as
// src.json, and the tool puts src.skin and the pictures it converts into out/.
class SkinTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Left half opaque white, right half transparent; one row red.
        write_png(m_dir.path() + "/half.png", 4, 2, [](int x, int y) -> uint32_t {
            if (x >= 2)
                return 0;
            return y == 0 ? 0xFFFFFFFF : 0xF80000FF;
        });
    }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir.path() + "/" + name) << text;
    }
    test::CommandResult compile(const std::string& source)
    {
        write("src.json", source);
        return test::run_tool("tellmark-skin", { "compile", m_dir.path() + "/src.json", m_dir.path() + "/out" });
    }

    test::TempDir m_dir;
};

// One form with a colour background and an image anchored at its minimum sides, with border_min 1
// by 1 and design size 4 by 2. The dumps below place that image at 1,1.
const char* const small_form = R"({
  "pictures": { "half": "half.png" },
  "fonts": { "body": "16 0 0 0 DejaVu Sans" },
  "nodes": {
    "FormSmall": {
      "id": "small",
      "children": [
        { "type": "color", "id": "back", "color": { "color": "#007878" } },
        { "type": "image", "id": "pic", "src": { "picture": "half" },
          "anchor_x": "MIN_SIDE", "anchor_y": "MIN_SIDE", "border_min": [1, 1], "design_size": [4, 2],
          "font_probe": { "font": "body" } }
      ]
    }
  }
})";

TEST_F(SkinTool, CompileDumpAndRender)
{
    test::CommandResult compiled = compile(small_form);
    ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
    const std::string skin = m_dir.path() + "/out/src.skin";

    // dump prints each node's id, position and sizes, with children indented by a tab.
    test::CommandResult dumped = test::run_tool("tellmark-skin", { "dump", skin, "FormSmall", "--size", "6x4" });
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
    EXPECT_EQ(dumped.out,
        "{small} position=0,0 size=6,4 design_size=0,0 rs.size=0,0\n"
        "\t{back} position=0,0 size=6,4 design_size=0,0 rs.size=0,0\n"
        "\t{pic} position=1,1 size=4,2 design_size=4,2 rs.size=0,0\n");

    const std::string png = m_dir.path() + "/small.png";
    test::CommandResult rendered =
        test::run_tool("tellmark-skin", { "render", skin, "FormSmall", png, "--size", "6x4" });
    ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
    Png image = read_png(png);
    ASSERT_EQ(image.width, 6);
    ASSERT_EQ(image.height, 4);
    // #007878 drawn through 5-6-5 keeps green 120 as 30 in six bits and blue 120 as 15 in five
    // bits. These widen back to 0x79 and 0x7B.
    const Rgb teal { 0x00, 0x79, 0x7B }, white { 255, 255, 255 }, red { 0xFF, 0x00, 0x00 };
    // Row 1: background, two white picture pixels, the key pixels of the
    // picture copied as magenta (the image draws with a plain copy), background.
    EXPECT_EQ(image.at(0, 0), teal);
    EXPECT_EQ(image.at(1, 1), white) << "white stays white through 5-6-5";
    // (2,2) is picture pixel (1,1) in the red row. Red 0xF8 has all five kept bits set, so it
    // widens to 0xFF.
    EXPECT_EQ(image.at(2, 2), red);
    EXPECT_EQ(image.at(3, 1), (Rgb { 255, 0, 255 }));
    EXPECT_EQ(image.at(5, 3), teal);

    // At 192 dpi the border and the design size double, so 1,1 and 4,2 become 2,2 and 8,4.
    test::CommandResult doubled =
        test::run_tool("tellmark-skin", { "dump", skin, "FormSmall", "--size", "12x8", "--dpi", "192" });
    EXPECT_NE(doubled.out.find("{pic} position=2,2 size=8,4 design_size=8,4"), std::string::npos) << doubled.out;
}

TEST_F(SkinTool, CompileErrorsNameTheLine)
{
    // 4000 names of 29 to 32 characters pass 64 KiB after roughly two thousand of them, well
    // inside the bounds checked below.
    std::string many_names = R"({ "nodes": { "FormBig": {)";
    for (int i = 0; i < 4000; ++i)
        many_names += "\n\"a_long_property_name_number_" + std::to_string(i) + "\": 1,";
    many_names += "\n\"last\": 2 } } }";
    const struct {
        const char* name;
        std::string source;
        std::string message;
    } cases[] = {
        { "unknown property kind", "{ \"nodes\": {\n \"FormA\": {\n  \"visible\": true } } }",
            "src.json:3: unknown property kind for {visible}" },
        { "unknown object kind", "{ \"nodes\": {\n \"FormA\": {\n  \"shade\": { \"gradient\": 1 } } } }",
            "src.json:3: unknown property kind for {shade}" },
        { "missing picture in the list", "{ \"nodes\": {\n \"FormA\": {\n\n  \"src\": { \"picture\": \"nope\" } } } }",
            "src.json:4: missing picture {nope}" },
        { "picture file missing", "{ \"pictures\": {\n \"gone\": \"gone.png\" }, \"nodes\": {} }",
            "src.json:2: missing or unreadable picture" },
        { "names past 64 KiB", many_names, "property names past the first 64 KiB" },
        { "broken JSON", "{ \"nodes\": {\n \"FormA\": { \"x\": 1,, } } }", "src.json:2: expected a member name" },
        { "property given twice", "{ \"nodes\": { \"FormA\": {\n \"x\": 1,\n \"x\": 2 } } }",
            "src.json:3: property {x} given twice" },
    };
    // Every case must exit with 1 and print its message. The line numbers in the messages count
    // the newlines written into each source.
    for (const auto& c : cases) {
        test::CommandResult result = compile(c.source);
        EXPECT_EQ(result.exit_code, 1) << c.name;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    }
    // The names case fails at the first property whose name does not fit.
    test::CommandResult big = compile(many_names);
    // The number after .json: is the failing line. Name i sits on line i + 2, so the range
    // requires the failure to come from the middle of the list and not from the first or last
    // lines.
    size_t colon = big.err.find(".json:");
    ASSERT_NE(colon, std::string::npos);
    int line = std::atoi(big.err.c_str() + colon + 6);
    EXPECT_GT(line, 1000);
    EXPECT_LT(line, 4002);
}

TEST_F(SkinTool, FormsAndFilesThatCannotBeShown)
{
    ASSERT_EQ(compile(small_form).exit_code, 0);
    const std::string skin = m_dir.path() + "/out/src.skin";
    test::CommandResult missing_form = test::run_tool("tellmark-skin", { "dump", skin, "FormNone", "--size", "6x4" });
    EXPECT_EQ(missing_form.exit_code, 1);
    EXPECT_NE(missing_form.err.find("form not in the skin: {FormNone}"), std::string::npos) << missing_form.err;

    // The text is long enough to pass the header size check, so the refusal must come from the
    // content.
    write("broken.skin", "not a skin at all, just text that is long enough to pass the size test of the header......");
    test::CommandResult broken =
        test::run_tool("tellmark-skin", { "dump", m_dir.path() + "/broken.skin", "FormSmall", "--size", "6x4" });
    EXPECT_EQ(broken.exit_code, 1);
    EXPECT_NE(broken.err.find("not a skin file"), std::string::npos) << broken.err;

    // Removing the picture the compiler wrote beside the skin makes the form fail when it loads
    // its pictures.
    std::remove((m_dir.path() + "/out/half.bmp").c_str());
    test::CommandResult no_picture = test::run_tool("tellmark-skin", { "dump", skin, "FormSmall", "--size", "6x4" });
    EXPECT_EQ(no_picture.exit_code, 1);
    EXPECT_NE(no_picture.err.find("picture failed to load"), std::string::npos) << no_picture.err;
}

TEST(SplashSkin, RendersTheSameAtDoubleScale)
{
    test::TempDir dir;
    const std::string skin = test::bin_dir() + "/skins/bin/splash.skin";
    const std::string small = dir.path() + "/small.png", big = dir.path() + "/big.png";
    test::CommandResult a = test::run_tool("tellmark-skin", { "render", skin, "FormSplash", small, "--size", "480x640" });
    test::CommandResult b = test::run_tool("tellmark-skin",
        { "render", skin, "FormSplash", big, "--size", "960x1280", "--dpi", "192" });
    ASSERT_EQ(a.exit_code, 0) << a.err;
    ASSERT_EQ(b.exit_code, 0) << b.err;
    Png one = read_png(small), two = read_png(big);
    ASSERT_EQ(one.width, 480);
    ASSERT_EQ(two.width, 960);
    // Every pixel of the large one is its small twin, doubled.
    int differing = 0;
    // Each large pixel must equal the small pixel at half its coordinates, so the 192-dpi render
    // is exact pixel doubling over all 960 by 1280 pixels.
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 960; ++x)
            differing += !(two.at(x, y) == one.at(x / 2, y / 2));
    EXPECT_EQ(differing, 0);
    // The logo's white card in the middle of the accent background.
    EXPECT_EQ(one.at(10, 10), (Rgb { 0x00, 0x79, 0x7B }));
    // (170, 220) falls inside the logo rectangle that the next test expects at 96 dpi.
    EXPECT_EQ(one.at(170, 220), (Rgb { 255, 255, 255 }));
}

class SplashFromProgramFolder : public test::DeviceFixture { };

TEST_F(SplashFromProgramFolder, LoadsWhereTheProgramLooks)
{
    const struct {
        int dpi, width, height;
        skin::Rect logo;
    } cases[] = {
        { 96, 480, 640, { 160, 208, 160, 160 } },
        { 192, 960, 1280, { 320, 416, 320, 320 } },
    };
    for (const auto& c : cases) {
        skin::Properties skin;
        skin::DisplayConfig config;
        config.dpi = c.dpi;
        // The skin is loaded through the %app_path% prefix and not a test folder, once at each
        // dpi.
        ASSERT_TRUE(skin.load_skin(u"%app_path%/skins/bin/splash.skin", config));
        skin::Widget root;
        skin::build_form_or_throw(root, skin, u"FormSplash");
        // Placing the root across the full width and height lays out the form's children, after
        // which the logo's rect can be compared. At 192 dpi every number is double its 96-dpi
        // value.
        root.place_horizontal(0, c.width);
        root.place_vertical(0, c.height);
        auto& logo = skin::find_or_throw<skin::ImageWidget>(root, u"imgSplashLogo");
        EXPECT_EQ(logo.rect(), c.logo) << c.dpi;
        EXPECT_FALSE(logo.picture().empty());
    }
}

}
