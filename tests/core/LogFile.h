// Reading the UTF-16LE diagnostic log in the tests of the event core.
#pragma once

#include "core/Log.h"
#include "core/Registry.h"
#include "core/Text.h"

#include <fstream>
#include <iterator>
#include <string>

namespace test {

inline constexpr char16_t log_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane";

inline void enable_log()
{
    os::reg_write_dword(log_key, u"Log", 1);
}

// Turns the log off and lets go of the file, so the next test's device
// starts a fresh one.
inline void disable_log()
{
    os::reg_write_dword(log_key, u"Log", 0);
    os::get_log() << "";
}

// The log's text after the byte-order mark; empty when there is no file.
inline String read_log_file(const std::string& host_path)
{
    std::ifstream in(host_path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    String text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

}
