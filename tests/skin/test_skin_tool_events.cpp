// tellmark-skin driving a form: a language file for the texts, taps, keys,
// typing and frame steps applied in order, and what the widgets report.
#include "tests/support/TestSupport.h"

#include <cstring>
#include <fstream>
#include <png.h>
#include <string>

namespace {

const char* const driven_form = R"({
  "fonts": { "body": "14 0 0 0 DejaVu Sans" },
  "nodes": {
    "FormDriven": {
      "id": "driven",
      "children": [
        { "type": "color", "id": "back", "color": { "color": "#202020" } },
        { "type": "button", "id": "btnOk", "bind_key": "Enter", "text": "skin_Ok",
          "anchor_x": "MIN_SIDE", "anchor_y": "MIN_SIDE", "border_min": [10, 10], "design_size": [100, 40],
          "children": [
            { "type": "color", "id": "#normal", "color": { "color": "#0000f8" } },
            { "type": "color", "id": "#pressed", "color": { "color": "#f80000" } },
            { "type": "text", "id": "#text", "font": { "font": "body" }, "color": { "color": "#ffffff" } }
          ] },
        { "type": "edit", "id": "edtName", "font": { "font": "body" }, "background_color": { "color": "#ffffff" },
          "anchor_x": "MIN_SIDE", "anchor_y": "MIN_SIDE", "border_min": [10, 60], "design_size": [150, 30] },
        { "type": "vlist", "id": "lstRows", "anchor_x": "MIN_SIDE", "anchor_y": "MIN_SIDE",
          "border_min": [120, 0], "design_size": [80, 100] },
        { "type": "multinode", "id": "mnBlink", "movie": 1, "delay": "0.2",
          "anchor_x": "MIN_SIDE", "anchor_y": "MIN_SIDE", "border_min": [10, 100], "design_size": [20, 20],
          "children": [
            { "type": "color", "id": "on", "color": { "color": "#00fc00" } },
            { "type": "color", "id": "off", "color": { "color": "#000000" } }
          ] }
      ]
    },
    "Row": { "id": "row", "design_size": [0, 20], "children": [ { "type": "text", "id": "#row" } ] }
  }
})";

// Each test gets its own temporary directory. SetUp writes the form and a one-line language file
// into it, then compiles the form with the tool into out/src.skin. The dump and render helpers
// then run the tool on that compiled file, passing the test's event arguments.
class SkinToolEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ofstream is a temporary, so it is flushed and closed at the end of the statement,
        // before the tool reads the file.
        std::ofstream(m_dir.path() + "/src.json") << driven_form;
        // The language file holds a single entry, skin_Ok=Fine, and its line ends in \r\n.
        std::ofstream(m_dir.path() + "/lang.lng") << "skin_Ok=Fine\r\n";
        auto compiled = test::run_tool("tellmark-skin", { "compile", m_dir.path() + "/src.json", m_dir.path() + "/out" });
        // When the compile fails, ASSERT stops the test here and m_skin stays unset.
        ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
        // The compiled file takes its name from the source file's stem, so src.json becomes
        // out/src.skin.
        m_skin = m_dir.path() + "/out/src.skin";
    }
    // Runs "dump" on FormDriven at 200x150 and returns the exit code, stdout and stderr.
    test::CommandResult dump(std::vector<std::string> more)
    {
        std::vector<std::string> args { "dump", m_skin, "FormDriven", "--size", "200x150" };
        // Extra arguments go after the size, in the order the test gives them, so the events are
        // applied in that order.
        args.insert(args.end(), more.begin(), more.end());
        return test::run_tool("tellmark-skin", args);
    }
    // The red, green and blue of the pixel at (x, y) of a render.
    std::vector<int> pixel_after(std::vector<std::string> more, int x, int y)
    {
        // Every call writes to the same out.png, so each render replaces the one before it.
        const std::string png = m_dir.path() + "/out.png";
        std::vector<std::string> args { "render", m_skin, "FormDriven", png, "--size", "200x150" };
        args.insert(args.end(), more.begin(), more.end());
        auto rendered = test::run_tool("tellmark-skin", args);
        // This is EXPECT rather than ASSERT because gtest's ASSERT only works in functions that
        // return void.
        EXPECT_EQ(rendered.exit_code, 0) << rendered.err;
        png_image image;
        // The png_image struct must be zeroed and have its version set before begin_read.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        // If the file cannot be read, the helper returns an empty vector, and that fails every
        // pixel comparison in the test.
        if (!png_image_begin_read_from_file(&image, png.c_str()))
            return {};
        // Asking for RGB makes libpng convert whatever format is stored into 3 bytes a pixel. A
        // row stride of 0 means the rows are packed tightly.
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr);
        // Example: pixel (15, 105) in a 200-wide image starts at byte (105 * 200 + 15) * 3 =
        // 63045.
        size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
        return { bytes[at], bytes[at + 1], bytes[at + 2] };
    }

    test::TempDir m_dir;
    std::string m_skin;
};

TEST_F(SkinToolEvents, EventsApplyInOrderAndReportWhatTheWidgetsSay)
{
    // The tap at 20,20 hits the button at 10..110 x 10..50. Enter goes to the button bound to it.
    // The tap at 150,130 lies outside the button, the edit box and the list. The tap at 20,70
    // lands in the edit box at 10..160 x 60..90. After that, the box receives the typing "Hi",
    // then Backspace, then 3 frame steps.
    auto run = dump({ "--lang", m_dir.path() + "/lang.lng", "--tap", "20,20", "--key", "Enter", "--tap", "150,130",
        "--tap", "20,70", "--type", "Hi", "--key", "Backspace", "--ticks", "3" });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Enter reports the button's centre, 10 + 100/2 by 10 + 40/2, which is 60,30. The five lines
    // must appear as one block, so the tap at 150,130 reports nothing.
    EXPECT_NE(run.out.find("event: clicked {btnOk} 20,20\n"
                           "event: clicked {btnOk} 60,30\n"
                           "event: text {edtName} H\n"
                           "event: text {edtName} Hi\n"
                           "event: text {edtName} H\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("{driven} position=0,0 size=200,150"), std::string::npos) << run.out;
}

TEST_F(SkinToolEvents, ListsGetRowsFromAnItemForm)
{
    // "30:Row" fills the list with 30 rows, each built from the 20-high Row node. The tap at y 45
    // falls in row 45 / 20 = 2.
    auto run = dump({ "--rows", "30:Row", "--tap", "150,45", "--key", "Down", "--key", "Enter" });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Enter goes to the first of the form's children that takes it: the
    // button bound to it comes before the list.
    EXPECT_NE(run.out.find("event: activated {lstRows} 2\nevent: clicked {btnOk} 60,30\n"), std::string::npos)
        << run.out;
    // Row 2 sits at y 2 * 20 = 40, inside the list whose left edge is at x 120.
    EXPECT_NE(run.out.find("\t\t{row} position=120,40 size=80,20"), std::string::npos) << run.out;
    // A row count given without an item form name is a usage error, exit code 2.
    EXPECT_EQ(dump({ "--rows", "30" }).exit_code, 2);
}

TEST_F(SkinToolEvents, BadEventsAreUsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // An unknown key name gets its own message. The other cases get the general usage text: a tap
    // needs two numbers, and the tick count must be non-negative, fit its type, and be present.
    const Case cases[] = {
        { { "--key", "NoSuchKey" }, "no key is named {NoSuchKey}" },
        { { "--tap", "10" }, "usage" },
        { { "--tap", "a,b" }, "usage" },
        { { "--ticks", "-1" }, "usage" },
        { { "--ticks", "99999999999" }, "usage" },
        { { "--ticks" }, "usage" },
    };
    for (const auto& c : cases) {
        auto run = dump(c.args);
        EXPECT_EQ(run.exit_code, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // A language file that cannot be read exits with 1, which keeps it apart from usage errors,
    // which exit with 2.
    auto missing = dump({ "--lang", m_dir.path() + "/none.lng" });
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("cannot read the language file"), std::string::npos) << missing.err;
}

TEST_F(SkinToolEvents, RenderShowsTheStateTheEventsLeft)
{
    // The movie's second frame after 0.2 s of frame steps.
    EXPECT_EQ(pixel_after({}, 15, 105), (std::vector<int> { 0, 255, 0 }));
    // Pixel (15, 105) lies inside the movie at 10..30 x 100..120. With no ticks it shows the first
    // child, and after 5 ticks it shows the black "off" child.
    EXPECT_EQ(pixel_after({ "--ticks", "5" }, 15, 105), (std::vector<int> { 0, 0, 0 }));
    // The button's normal picture, not pressed after a tap.
    EXPECT_EQ(pixel_after({ "--tap", "20,20" }, 12, 12), (std::vector<int> { 0, 0, 255 }));
}

}
