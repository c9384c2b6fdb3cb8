// The diagnostic log: one UTF-16LE file with a byte-order mark in "\Temp",
// named after the program file with ".txt" appended, written only while the
// DWORD "Log" under "HKEY_CURRENT_USER\Software\Orvane" is non-zero. The value
// is read at every get_log(), so switching it takes effect at the next line.
//
//     os::get_log() << "record " << path << " size=" << bytes << "\n";
//
// A LogLine gathers one statement's pieces and writes them in one go when the
// statement ends, so lines from several threads never interleave. It holds the
// stream it writes to, so a thread switching the log off cannot pull the
// stream from under another thread's line.
#pragma once

#include "core/Text.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

namespace os {

class LogStream {
public:
    virtual ~LogStream() = default;
    virtual bool is_file() const = 0;
    virtual void write(StringView text) = 0;
    virtual void flush() = 0;
};

class LogLine {
public:
    explicit LogLine(std::shared_ptr<LogStream> stream);
    ~LogLine();
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    LogLine& operator<<(std::string_view narrow);
    LogLine& operator<<(const char* narrow) { return *this << std::string_view(narrow); }
    LogLine& operator<<(StringView wide);
    LogLine& operator<<(const String& wide) { return *this << StringView(wide); }
    LogLine& operator<<(const char16_t* wide) { return *this << StringView(wide); }
    LogLine& operator<<(char c) { return *this << std::string_view(&c, 1); }
    LogLine& operator<<(bool value) { return *this << static_cast<int64_t>(value); }
    LogLine& operator<<(double value);
    template<typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    LogLine& operator<<(T value)
    {
        if constexpr (std::is_signed_v<T>)
            return append_signed(static_cast<int64_t>(value));
        else
            return append_unsigned(static_cast<uint64_t>(value));
    }

private:
    LogLine& append_signed(int64_t value);
    LogLine& append_unsigned(uint64_t value);

    std::shared_ptr<LogStream> m_stream;
    String m_text;
};

// The current log (file or null stream, chosen by the "Log" value).
LogLine get_log();
// Forces what was written to the file.
void flush_log();
// True when the log is on (the "Log" value is non-zero).
bool log_enabled();

}
