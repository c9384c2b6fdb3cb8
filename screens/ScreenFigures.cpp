/*
 * Stateless helpers: each checks or clamps its input first and only then computes the figure, so
 * raw player and recorder values can be passed in directly.
 */
#include "screens/ScreenFigures.h"

#include "notes/NoteEntry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace screens::figures {

namespace {

constexpr int64_t hours_shown_as_number = 100;

String two_digits(int64_t value)
{
    String text = text::number(value);
    // Only values below 10 get a leading zero; hours from 10 to 99 pass unchanged, and larger
    // hours never reach here.
    return value < 10 ? u"0" + text : text;
}

}

String time_text(double seconds)
{
    int64_t whole = 0;
    if (!std::isnan(seconds)) {
        // Clamping to the 32-bit range before the cast keeps the later negation and arithmetic
        // within int64; the cast truncates toward zero, so -5.5 gives "-00:00:05".
        constexpr double low = std::numeric_limits<int32_t>::min();
        constexpr double high = std::numeric_limits<int32_t>::max();
        whole = static_cast<int64_t>(std::clamp(seconds, low, high));
    }
    String sign = whole < 0 ? u"-" : u"";
    int64_t magnitude = whole < 0 ? -whole : whole;
    int64_t hours = magnitude / 3600;
    // Example: 3725.9 s becomes 3725, hours 1, "01:02:05"; 360000 s reaches 100 hours and gives
    // "100 h".
    if (hours >= hours_shown_as_number)
        return sign + text::number(hours) + u" h";
    return sign + two_digits(hours) + u":" + two_digits(magnitude / 60 % 60) + u":" + two_digits(magnitude % 60);
}

String size_text(int64_t bytes)
{
    return notes::NoteEntry::size_text_of(static_cast<uint64_t>(std::max<int64_t>(bytes, 0)));
}

double seconds_left(uint64_t free_bytes, int32_t bit_rate)
{
    if (bit_rate <= 0)
        return 0.0;
    // The integer division comes before the scaling: 1,000,000 bytes at 128000 bit/s give 7 x 8 =
    // 56 s, not 62.5.
    return static_cast<double>(free_bytes / static_cast<uint64_t>(bit_rate)) * 8.0;
}

int64_t estimated_size(int64_t encoded, uint64_t buffered, int32_t sample_rate, int32_t channels,
    int32_t bits_per_sample, int32_t bit_rate)
{
    encoded = std::max<int64_t>(encoded, 0);
    // Example: 44100 Hz, one channel and 16 bits give 705600 bit/s; 70560 buffered bytes at 128000
    // bit/s add 12800 bytes.
    const double raw_rate = static_cast<double>(sample_rate) * channels * bits_per_sample;
    if (!(raw_rate > 0.0) || bit_rate <= 0)
        return encoded;
    // In doubles: the buffer holds at most a few megabytes, so the product
    // is exact and cannot overflow as a 64-bit product might.
    const double pending = std::floor(static_cast<double>(buffered) * bit_rate / raw_rate);
    return encoded + static_cast<int64_t>(pending);
}

double time_left(double duration, double position)
{
    double left = duration - position;
    return left > 0.0 ? left : 0.0;
}

double fraction(double position, double duration)
{
    if (!(duration > 0.0) || std::isnan(position))
        return 0.0;
    return bar_value(position / duration);
}

double bar_value(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

}
