/*
 * Converts seconds since 1970 into broken-down local time and formats dates and times in the
 * host's LC_TIME language. from_unix() fills every field plus a file time counted from 1601.
 * to_tm() feeds the fields back to strftime through TimeLocale, which each formatting call creates
 * and frees.
 */
#include "platform/LocalTime.h"

#include <chrono>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace platform::local_time {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t epoch_difference = 11644473600LL;

struct tm to_tm(const LocalTime& time)
{
    struct tm result {};
    result.tm_year = time.year - 1900;
    result.tm_mon = time.month - 1;
    result.tm_mday = time.day;
    result.tm_wday = time.day_of_week;
    result.tm_hour = time.hour;
    result.tm_min = time.minute;
    result.tm_sec = time.second;
    // -1 tells the C library that daylight saving is not known.
    result.tm_isdst = -1;
    return result;
}

// The host's LC_TIME locale, or the C locale when the environment names none
// that is installed; freed with the object.
class TimeLocale {
public:
    TimeLocale()
    {
        // The empty name takes the locale from the environment variables LC_ALL, LC_TIME and LANG.
        m_locale = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        if (!m_locale)
            m_locale = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }
    ~TimeLocale()
    {
        if (m_locale)
            ::freelocale(m_locale);
    }
    TimeLocale(const TimeLocale&) = delete;
    TimeLocale& operator=(const TimeLocale&) = delete;

    std::string format(std::string_view pattern, const struct tm& moment) const
    {
        char buffer[256];
        auto length = m_locale
            ? ::strftime_l(buffer, sizeof buffer, std::string(pattern).c_str(), &moment, m_locale)
            : ::strftime(buffer, sizeof buffer, std::string(pattern).c_str(), &moment);
        // strftime returns 0 when the result does not fit in 256 bytes, which gives an empty
        // string.
        return std::string(buffer, length);
    }

    // The locale's time-of-day pattern; it shows seconds in every common
    // locale, and "%H:%M:%S" stands in where it does not.
    std::string time_pattern() const
    {
        std::string pattern = m_locale ? ::nl_langinfo_l(T_FMT, m_locale) : "";
        bool has_seconds = pattern.find("%S") != std::string::npos || pattern.find("%T") != std::string::npos
            || pattern.find("%r") != std::string::npos;
        // "%I:%M %p" has no seconds and is replaced; "%r" and "%T" include them.
        return has_seconds ? pattern : "%H:%M:%S";
    }

private:
    locale_t m_locale { nullptr };
};

std::string trim(std::string text)
{
    auto first = text.find_first_not_of(' ');
    auto last = text.find_last_not_of(' ');
    // Only spaces are trimmed: "  May " becomes "May", and an all-space text becomes empty.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}

LocalTime from_unix(int64_t unix_seconds, int milliseconds)
{
    time_t moment = static_cast<time_t>(unix_seconds);
    struct tm local {};
    LocalTime result;
    // When the moment cannot be converted, every field keeps its default.
    if (!::localtime_r(&moment, &local))
        return result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.day_of_week = local.tm_wday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    result.millisecond = milliseconds;
    // File time counts 100-nanosecond units in local time: unix 0 at offset 3600 with 500 ms gives
    // (3600 + 11644473600) × 10000000 + 5000000.
    result.file_time = (unix_seconds + local.tm_gmtoff + epoch_difference) * 10000000LL + milliseconds * 10000LL;
    return result;
}

LocalTime now()
{
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // 1234567 ms becomes 1234 seconds and 567 ms.
    return from_unix(milliseconds / 1000, static_cast<int>(milliseconds % 1000));
}

std::string long_date_text(const LocalTime& time)
{
    TimeLocale locale;
    auto moment = to_tm(time);
    auto weekday = locale.format("%A", moment);
    auto month = locale.format("%B", moment);
    // Day number and year are plain digits placed around the localized weekday and month names,
    // whatever order the locale itself would use.
    return weekday + ", " + std::to_string(time.day) + " " + trim(month) + " " + std::to_string(time.year);
}

std::string time_text(const LocalTime& time)
{
    TimeLocale locale;
    return trim(locale.format(locale.time_pattern(), to_tm(time)));
}

}
