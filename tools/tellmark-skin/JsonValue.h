// A small JSON reader for skin sources that remembers the line every value
// starts on, so that errors can name it. Strings are kept as UTF-16.
#pragma once

#include "core/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tool {

struct JsonMember;

struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind { Kind::null };
    int line { 0 };
    bool boolean { false };
    double number { 0 };
    bool integral { false };
    int64_t integer { 0 };
    String text;
    std::vector<JsonValue> items;                     // array
    std::vector<JsonMember> members; // object, in source order

    // The member named key, or null.
    const JsonValue* member(StringView key) const;
};

struct JsonMember {
    String key;
    JsonValue value;
};

struct JsonParse {
    JsonValue value;
    std::string error; // empty when parsed
    int error_line { 0 };
};

JsonParse parse_json(const std::string& source);

}
