// The host's local time and its locale's texts for a date and a time of day,
// as the device's locale formats would give them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct LocalTime {
    int year { 1601 };
    int month { 1 };       // 1..12
    int day { 1 };         // 1..31
    int day_of_week { 0 }; // 0 Sunday .. 6 Saturday
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
    int millisecond { 0 };
    // The same moment as 100-nanosecond steps since 1601-01-01, local time
    // (the device's local file time, comparable with file times of files).
    int64_t file_time { 0 };
};

namespace local_time {

// The current local time.
LocalTime now();
// The local time of a moment given as seconds since 1970-01-01 UTC.
LocalTime from_unix(int64_t unix_seconds, int milliseconds = 0);
// Long date in the host locale's (LC_TIME) language: weekday, day, month name
// and year, e.g. "Saturday, 12 December 2026". UTF-8.
std::string long_date_text(const LocalTime& time);
// Time of day with seconds in the host locale's format, e.g. "17:46:15" or
// "05:46:15 PM". UTF-8.
std::string time_text(const LocalTime& time);

}

}
