// The time and size texts the recording and playback screens show, and the
// figures behind them, over the values where they change form or could
// divide by zero, overflow or go negative.
#include "screens/ScreenFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace screens::figures;

TEST(ScreenTexts, TimeAndSizeTexts)
{
    struct TimeCase {
        double seconds;
        const char16_t* text;
    };
    const TimeCase times[] = {
        { 0.0, u"00:00:00" },
        { 59.999, u"00:00:59" },
        { 61.0, u"00:01:01" },
        { 86400.0 + 3600.0, u"25:00:00" },
        { 359999.0, u"99:59:59" },
        { 360000.0, u"100 h" },
        { -5.0, u"-00:00:05" },
        { -0.5, u"00:00:00" },
        { 1e12, u"596523 h" },
        { -1e12, u"-596523 h" },
        { std::numeric_limits<double>::infinity(), u"596523 h" },
        { std::nan(""), u"00:00:00" },
    };
    for (const auto& c : times)
        EXPECT_EQ(time_text(c.seconds), c.text) << c.seconds;

    struct SizeCase {
        int64_t bytes;
        const char16_t* text;
    };
    const SizeCase sizes[] = {
        { 0, u"0B" },
        { 1023, u"1023B" },
        { 1024, u"1K" },
        { 1048575, u"1023K" },
        { 1048576, u"1.0M" },
        { 1572864, u"1.4M" },
        { -7, u"0B" },
    };
    for (const auto& c : sizes)
        EXPECT_EQ(size_text(c.bytes), c.text) << c.bytes;
}

TEST(ScreenFigures, StorageTimeMovesInStepsOfEightSecondsAndNeverDividesByZero)
{
    // 32 kbit/s is 4000 bytes a second: 7999 bytes still count as 8 s.
    EXPECT_EQ(seconds_left(7999, 32000), 0.0);
    EXPECT_EQ(seconds_left(32000, 32000), 8.0);
    EXPECT_EQ(seconds_left(63999, 32000), 8.0);
    EXPECT_EQ(seconds_left(1000000, 0), 0.0);
    EXPECT_EQ(seconds_left(1000000, -64000), 0.0);
    EXPECT_GT(seconds_left(std::numeric_limits<uint64_t>::max(), 1), 1e19);
}

TEST(ScreenFigures, SizeCountsBufferedAudioAtTheEncodedRate)
{
    // 8 kHz mono 16 bit is 128000 bit/s raw; at 32000 bit/s a quarter of
    // the 12000 buffered bytes will reach the file.
    EXPECT_EQ(estimated_size(1000, 12000, 8000, 1, 16, 32000), 4000);
    EXPECT_EQ(estimated_size(1000, 3, 8000, 1, 16, 32000), 1000); // truncated
    EXPECT_EQ(estimated_size(1000, 12000, 0, 1, 16, 32000), 1000);
    EXPECT_EQ(estimated_size(1000, 12000, 8000, 0, 16, 32000), 1000);
    EXPECT_EQ(estimated_size(1000, 12000, 8000, 1, 16, 0), 1000);
    EXPECT_EQ(estimated_size(-1, 0, 8000, 1, 16, 32000), 0);
}

TEST(ScreenFigures, PositionOnTheBarAndTimeLeft)
{
    EXPECT_EQ(fraction(5.0, 10.0), 0.5);
    EXPECT_EQ(fraction(5.0, 0.0), 0.0);
    EXPECT_EQ(fraction(15.0, 10.0), 1.0);
    EXPECT_EQ(fraction(-1.0, 10.0), 0.0);
    EXPECT_EQ(fraction(std::nan(""), 10.0), 0.0);
    EXPECT_EQ(fraction(1.0, std::nan("")), 0.0);
    EXPECT_EQ(time_left(10.0, 4.0), 6.0);
    EXPECT_EQ(time_left(10.0, 12.0), 0.0);
    EXPECT_EQ(time_left(std::nan(""), 1.0), 0.0);
    EXPECT_EQ(bar_value(2.0), 1.0);
    EXPECT_EQ(bar_value(-0.5), 0.0);
    EXPECT_EQ(bar_value(std::nan("")), 0.0);
}
