// The display layer: screen size and dots per inch, the back buffer's rows,
// and a headless window that shows the buffer and maps touches back into it.
#include "display/BackBuffer.h"
#include "display/Display.h"
#include "display/ScreenMetrics.h"
#include "platform/SdlWindow.h"
#include "platform/WindowApi.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using display::ScreenMetrics;

TEST(ScreenMetrics, DefaultsOverridesAndHighDensityGrowth)
{
    struct Case {
        int reported;
        const char* screen;
        const char* dpi;
        int width, height, expected_dpi, shift;
    };
    // With no override, 0 reported means 96 dpi. 192 dpi doubles the 480 x 640 default and gives
    // shift 1, and TELLMARK_DPI=200 does the same. An explicit size keeps the shift but not the
    // doubled size. "X" is accepted; negative, zero, partial and trailing-junk values are ignored.
    const Case cases[] = {
        { 0, "", "", 480, 640, 96, 0 },            // nothing reported
        { 110, "", "", 480, 640, 110, 0 },         // an ordinary display
        { 192, "", "", 960, 1280, 192, 1 },        // doubled on a dense one
        { 96, "", "200", 960, 1280, 200, 1 },      // TELLMARK_DPI wins
        { 192, "320x240", "", 320, 240, 192, 1 },  // TELLMARK_SCREEN wins over growth
        { 96, "800X600", "abc", 800, 600, 96, 0 }, // malformed dpi ignored
        { 96, "800x", "", 480, 640, 96, 0 },       // malformed size ignored
        { 96, "-5x10", "0", 480, 640, 96, 0 },
        { 96, "10x10junk", "96dpi", 480, 640, 96, 0 },
    };
    for (auto& c : cases) {
        auto metrics = ScreenMetrics::choose(c.reported, c.screen, c.dpi);
        SCOPED_TRACE(std::string(c.screen) + " / " + c.dpi + " / " + std::to_string(c.reported));
        EXPECT_EQ(metrics.width, c.width);
        EXPECT_EQ(metrics.height, c.height);
        EXPECT_EQ(metrics.dpi, c.expected_dpi);
        EXPECT_EQ(metrics.scale_shift(), c.shift);
    }
}

TEST(BackBuffer, RowsStartOnFourByteBoundaries)
{
    // The pitch is 2 * width rounded up to four bytes: width 3 gives 6, then 8; 239 gives 478,
    // then 480; 240 gives 480.
    for (int width : { 1, 2, 3, 239, 240 }) {
        display::BackBuffer buffer(width, 3);
        EXPECT_EQ(buffer.pitch() % 4, 0);
        EXPECT_GE(buffer.pitch(), 2 * width);
        EXPECT_LT(buffer.pitch(), 2 * width + 4);
        buffer.fill(0xF81F);
        EXPECT_EQ(buffer.row(2)[width - 1], 0xF81F);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.row(1)) % 4, 0u);
    }
    // A zero width makes an empty buffer, and a negative width makes one with no pixels.
    EXPECT_TRUE(display::BackBuffer(0, 10).empty());
    EXPECT_EQ(display::BackBuffer(-3, 10).pixels(), nullptr);
}

class HeadlessDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver must be set before the window is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_window = platform::create_window(u"DisplayTest", u"t", platform::default_window_procedure);
    }
    void TearDown() override
    {
        platform::destroy_window(m_window);
        unsetenv("SDL_VIDEODRIVER");
    }
    platform::WindowHandle m_window { 0 };
};

TEST_F(HeadlessDisplay, ShowsTheBufferAndTurnsWithTheOrientation)
{
    auto screen = display::Display::create(m_window, u"Tellmark", 240, 320, 0);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->driver(), "offscreen");
    EXPECT_EQ(screen->size(), std::make_pair(240, 320));
    display::BackBuffer buffer(240, 320);
    buffer.fill(0x07E0);
    screen->present(buffer);
    // A quarter turn swaps the reported size. -90 is kept as 270.
    screen->set_orientation(90);
    EXPECT_EQ(screen->orientation(), 90);
    EXPECT_EQ(screen->size(), std::make_pair(320, 240));
    screen->set_orientation(-90);
    EXPECT_EQ(screen->orientation(), 270);
    EXPECT_TRUE(screen->set_full_screen(true));
    EXPECT_TRUE(screen->is_full_screen());
    EXPECT_TRUE(screen->set_full_screen(false));
    EXPECT_FALSE(screen->is_full_screen());
}

TEST_F(HeadlessDisplay, ScreenFollowsTheEnvironment)
{
    setenv("TELLMARK_SCREEN", "200x300", 1);
    setenv("TELLMARK_DPI", "150", 1);
    auto screen = display::Display::create_for_screen(m_window, u"Tellmark");
    // The variables are read during create_for_screen, so they can be removed at once and no later
    // test sees them.
    unsetenv("TELLMARK_SCREEN");
    unsetenv("TELLMARK_DPI");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->size(), std::make_pair(200, 300));
    EXPECT_EQ(screen->dpi(), 150);
}

TEST_F(HeadlessDisplay, TouchesMapBackIntoTheTurnedPicture)
{
    // A 200 x 100 window showing a picture turned by each orientation; the
    // window's top-right corner is where the picture's corners land.
    struct Case {
        int rotation, picture_width, picture_height;
        std::pair<int, int> top_right;
    };
    const Case cases[] = {
        { 0, 200, 100, { 199, 0 } },
        { 90, 100, 200, { 0, 0 } },
        { 180, 200, 100, { 0, 99 } },
        { 270, 100, 200, { 99, 199 } },
    };
    // The window is 200 x 100. At 90 and 270 the picture is 100 x 200, which fills the window once
    // turned.
    platform::SdlWindow window(m_window, u"t", 200, 100);
    ASSERT_TRUE(window.is_open());
    for (auto& c : cases) {
        display::BackBuffer picture(c.picture_width, c.picture_height);
        window.present(picture.pixels(), picture.width(), picture.height(), picture.pitch(), c.rotation);
        // (199, 0) is the window's top-right corner. At 180 it maps to the picture's bottom-left
        // (0, 99), and at 270 to (99, 199).
        EXPECT_EQ(window.to_picture(199, 0), c.top_right) << c.rotation;
    }
}

}
