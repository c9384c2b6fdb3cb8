// The figures the recording and playback screens show: times as text, the
// time a storage still holds, the size a recording will have once its
// buffered audio is encoded, and where a position lies on a bar. Every one
// takes any input (NaN, negative, zero rates, huge numbers) without dividing
// by zero or overflowing.
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace screens::figures {

// Seconds as "HH:MM:SS" below 360000 s (hours may pass 24), else whole hours
// and " h". The value is clamped to the 32-bit range and truncated; NaN is 0;
// a negative value is preceded by "-".
String time_text(double seconds);

// The size text of the notes list (bytes, "K", or "M" with one cut digit).
String size_text(int64_t bytes);

// Seconds of recording that free_bytes still hold at bit_rate bit/s: whole
// seconds per byte-rate step, so the value moves in steps of 8 s; 0 when
// the bit rate is not positive.
double seconds_left(uint64_t free_bytes, int32_t bit_rate);

// The recording's size once the raw audio still buffered is encoded: the
// encoded bytes plus the buffered bytes scaled from the raw rate (rate x
// channels x bits) to bit_rate, truncated. Without a raw rate or bit rate
// the buffered audio counts nothing.
int64_t estimated_size(int64_t encoded, uint64_t buffered, int32_t sample_rate, int32_t channels,
    int32_t bits_per_sample, int32_t bit_rate);

// Time left of a note: duration - position, never below 0.
double time_left(double duration, double position);

// position / duration within 0 ... 1; 0 when the duration is not positive
// or either value is not a number.
double fraction(double position, double duration);

// A value for a bar: clamped to 0 ... 1, NaN as 0.
double bar_value(double value);

}
