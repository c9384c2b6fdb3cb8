// Language file bytes for the tests: UTF-16LE with byte-order mark, as shipped.
#pragma once

#include "core/Text.h"

#include <string>

namespace test {

inline std::string utf16_file(StringView text, bool byte_order_mark = true)
{
    std::string bytes = byte_order_mark ? "\xFF\xFE" : "";
    for (auto c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

}
