// A binary skin file read in place: the header, the string area, the form
// index (a binary search tree of named node records) and the node records with
// their six sorted property tables. Nothing is copied out of the buffer; every
// lookup works on it through offsets and binary searches.
//
// File from outside is hostile: check() walks everything reachable once and
// refuses offsets, counts and indexes that point outside the file, loops in
// the form index or the node tree, and trees too deep or too large to build.
// After a successful check() every read stays inside the buffer; the readers
// are bounded on their own as well, so a file that was never checked yields
// zeros and defaults rather than reads out of bounds.
#pragma once

#include "core/Text.h"
#include "skin/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace skin {

// A node record in the file: its file offset, or none (negative).
struct NodeRecord {
    int32_t offset { -1 };

    explicit operator bool() const { return offset >= 0; }
    friend bool operator==(NodeRecord, NodeRecord) = default;
};

// The six property tables of a node record, in file order.
enum class PropertyTable { integer = 0, font, point, string, picture, colour };

// A raw picture entry: corners as stored (design scale), picture index, flag.
struct PictureEntry {
    Point outer_top_left;
    Point inner_top_left;
    Point inner_bottom_right;
    Point outer_bottom_right;
    int picture { 0 };
    uint8_t flag { 0 };
};

class SkinFile {
public:
    static constexpr size_t header_size = 92;
    // The code units U+0421 U+043A U+0438 U+043D that open every skin file.
    static constexpr char16_t magic[4] = { 0x0421, 0x043A, 0x0438, 0x043D };
    // Limits on what check() accepts as buildable.
    static constexpr int max_depth = 128;
    static constexpr int64_t max_widgets_per_form = 20000;
    // Every picture is a file to read and every font a platform font to
    // make at load time; a real skin has a few dozen of each.
    static constexpr int64_t max_pictures = 1024;
    static constexpr int64_t max_fonts = 1024;

    static constexpr size_t entry_size(PropertyTable table)
    {
        constexpr size_t sizes[] = { 8, 8, 8, 4, 20, 8 };
        return sizes[static_cast<int>(table)];
    }

    SkinFile() = default;
    // A view of size bytes at data, which must outlive this object.
    SkinFile(const uint8_t* data, size_t size);

    // 92 bytes or more starting with the magic.
    bool has_skin_header() const;
    // Checks the whole file (see above). Empty text when it can be used,
    // otherwise what is wrong, for the log.
    std::string check();

    int picture_count() const { return m_counts[0]; }
    int font_count() const { return m_counts[1]; }
    int text_count() const { return m_counts[2]; }
    // The i-th string of the string area (pictures, then fonts, then texts),
    // valid after check().
    String picture_name(int i) const { return string_item(i); }
    String font_description(int i) const { return string_item(m_counts[0] + i); }
    String text(int i) const { return string_item(m_counts[0] + m_counts[1] + i); }

    // The node record of the top-level name, or none.
    NodeRecord find_form(StringView name) const;
    // Every top-level name with its record, in name order (in-order walk).
    std::vector<std::pair<String, NodeRecord>> forms() const;

    int child_count(NodeRecord record) const;
    NodeRecord child(NodeRecord record, int index) const;
    int entry_count(NodeRecord record, PropertyTable table) const;

    // The file offset of the table entry with that name, or -1.
    int64_t find_entry(NodeRecord record, PropertyTable table, StringView name) const;
    // The file offset of the index-th entry of the table (no range check
    // beyond the file: use entry_count).
    int64_t entry_at(NodeRecord record, PropertyTable table, int index) const;
    // The entry's name.
    String entry_name(int64_t entry) const;

    // Readers of an entry found above.
    int32_t integer_value(int64_t entry) const { return i32(entry + 4); }
    Point raw_point(int64_t entry) const
    {
        return { static_cast<int16_t>(u16(entry + 4)), static_cast<int16_t>(u16(entry + 6)) };
    }
    int text_index(int64_t entry) const { return u16(entry + 2); }
    PictureEntry picture_entry(int64_t entry) const;
    // Red, green, blue (alpha is always 255).
    uint8_t byte(int64_t offset) const;

    // Little-endian reads; 0 for bytes outside the buffer.
    uint16_t u16(int64_t offset) const;
    int32_t i32(int64_t offset) const;
    // The zero-terminated UTF-16 string at offset; empty when it is not
    // terminated inside the buffer.
    String string_at(int64_t offset) const;
    // Ordinal compare of text with the string at offset (shorter prefix first);
    // <0, 0, >0 as text orders before, equal, after.
    int compare(StringView text, int64_t offset) const;

private:
    String string_item(int i) const;
    int64_t table_start(NodeRecord record, PropertyTable table) const;
    // Offset just past the terminator of the string at offset, or -1 when
    // there is none within max_units code units (or the buffer).
    int64_t string_end(int64_t offset, int64_t max_units = INT64_MAX) const;

    // Widgets a record builds (itself and all descendants), per checked record.
    using Checked = std::unordered_map<int32_t, int64_t>;
    std::string check_record(int32_t offset, int depth, Checked& checked, std::unordered_set<int32_t>& on_path);
    std::string check_entries(int32_t record);

    const uint8_t* m_data { nullptr };
    size_t m_size { 0 };
    int m_counts[3] { 0, 0, 0 };
    std::vector<uint32_t> m_strings;
    int64_t m_claimed { 0 };
};

}
