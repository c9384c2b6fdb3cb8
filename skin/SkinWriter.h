// Writes the binary skin file from a tree of named nodes with typed
// properties: the header, the property names (which must lie in the first
// 64 KiB), the string area (picture names, font descriptions, texts), the
// form index as a binary search tree and the node records with their sorted
// property tables. The skin compiler uses it, and tests use its layout
// choices to check that the reader relies on none of them.
#pragma once

#include "core/Text.h"
#include "skin/Color.h"
#include "skin/Geometry.h"
#include "skin/SkinFile.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace skin {

struct SkinProperty {
    PropertyTable table { PropertyTable::integer };
    String name;
    // Integer value, or the font index for the font table.
    int32_t integer { 0 };
    // Design-scale point (stored as 16-bit numbers).
    Point point;
    // The text of a string property (texts are gathered into the text list).
    String text;
    // Corners at design scale, picture index and flag.
    PictureEntry picture;
    Color colour;
    // Where the property was written in a source, for error messages.
    int line { 0 };

    static SkinProperty integer_value(StringView name, int32_t value);
    static SkinProperty font(StringView name, int32_t index);
    static SkinProperty point_value(StringView name, Point value);
    static SkinProperty string(StringView name, StringView text);
    static SkinProperty picture_value(StringView name, const PictureEntry& value);
    static SkinProperty colour_value(StringView name, Color value);
};

struct SkinNodeSource {
    std::vector<SkinProperty> properties;
    std::vector<SkinNodeSource> children;
    int line { 0 };
};

struct SkinSource {
    std::vector<String> pictures;
    std::vector<String> fonts;
    // Top-level nodes (forms and plain nodes) by name.
    std::vector<std::pair<String, SkinNodeSource>> nodes;
};

// Choices a writer is free to make; the reader must accept every one.
struct SkinLayout {
    // Written into the reserved header bytes, every byte the reader never
    // reads, and gaps.
    uint8_t junk { 0 };
    // Bytes of junk before every string, table block, record and index entry
    // (an odd number puts everything at odd offsets).
    int gap { 0 };
    // The form index as a chain (every entry's left child empty) instead of
    // a balanced tree.
    bool chain_index { false };
    // Child records before their parent instead of after it.
    bool children_first { false };
    // The string area at the end of the file instead of before the records.
    bool string_area_last { false };
    // Texts in the reverse of the order they are first used.
    bool reverse_texts { false };
};

struct SkinWriteResult {
    std::vector<uint8_t> bytes;
    // Empty when written; otherwise what is wrong and the source line.
    std::string error;
    int error_line { 0 };
};

SkinWriteResult write_skin(const SkinSource& source, const SkinLayout& layout = {});

}
