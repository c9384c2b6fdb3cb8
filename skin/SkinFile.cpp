/*
 * Reads a skin straight from its bytes through little-endian accessors that return 0 for any read
 * outside the buffer, so bad offsets give zeros instead of reading past the end. check() validates
 * the header, the string area, the form index and every node record reachable from it, and fills
 * m_strings and the counts. Form names sit in a binary search tree of 12-byte index entries, each
 * followed by its form's root record. Records hold property tables found by binary search, plus
 * child offsets.
 */
#include "skin/SkinFile.h"


namespace skin {

namespace {

// These header fields sit at fixed offsets and each is a 32-bit little-endian value: the root
// index entry, the picture count, the font count, the string area start and the text count.
constexpr int64_t header_root = 72;
constexpr int64_t header_pictures = 76;
constexpr int64_t header_fonts = 80;
constexpr int64_t header_strings = 84;
constexpr int64_t header_texts = 88;
// A node record holds seven 16-bit table bounds and a 16-bit child count. Its 4-byte child offsets
// follow it.
constexpr int64_t record_size = 16;
// An index entry holds the offset of the smaller subtree, the offset of the larger subtree and the
// name offset.
constexpr int64_t index_entry_size = 12;
// Names are compared by scanning; a bound on their length keeps every
// lookup and the check cheap whatever the file holds.
constexpr int64_t max_name_units = 1024;

std::string describe(const char* what, int64_t offset)
{
    return std::string(what) + " at " + std::to_string(offset);
}

}

SkinFile::SkinFile(const uint8_t* data, size_t size) : m_data(data), m_size(size) { }

uint16_t SkinFile::u16(int64_t offset) const
{
    // An out-of-range read yields 0, which every string scan treats as a terminator.
    if (offset < 0 || offset + 2 > static_cast<int64_t>(m_size))
        return 0;
    return static_cast<uint16_t>(m_data[offset] | m_data[offset + 1] << 8);
}

int32_t SkinFile::i32(int64_t offset) const
{
    if (offset < 0 || offset + 4 > static_cast<int64_t>(m_size))
        return 0;
    // The value is built unsigned so the high byte never shifts into a sign bit. The all-ones
    // pattern reads back as -1, which marks an absent link.
    uint32_t v = static_cast<uint32_t>(m_data[offset]) | static_cast<uint32_t>(m_data[offset + 1]) << 8
        | static_cast<uint32_t>(m_data[offset + 2]) << 16 | static_cast<uint32_t>(m_data[offset + 3]) << 24;
    return static_cast<int32_t>(v);
}

uint8_t SkinFile::byte(int64_t offset) const
{
    if (offset < 0 || offset >= static_cast<int64_t>(m_size))
        return 0;
    return m_data[offset];
}

bool SkinFile::has_skin_header() const
{
    if (m_size < header_size)
        return false;
    // The first four 16-bit units must equal magic.
    for (int i = 0; i < 4; ++i)
        if (u16(2 * i) != magic[i])
            return false;
    return true;
}

int64_t SkinFile::string_end(int64_t offset, int64_t max_units) const
{
    if (offset < 0)
        return -1;
    int64_t limit = static_cast<int64_t>(m_size);
    // The scan is capped at max_units code units plus the terminator. With 1024, a name has at
    // most 1024 units, and the scan covers at most 2050 bytes.
    if (max_units < (limit - offset) / 2)
        limit = offset + 2 * (max_units + 1);
    for (int64_t p = offset; p + 2 <= limit; p += 2)
        if (u16(p) == 0)
            return p + 2;
    return -1;
}

String SkinFile::string_at(int64_t offset) const
{
    String out;
    if (offset < 0)
        return out;
    for (int64_t p = offset; p + 2 <= static_cast<int64_t>(m_size); p += 2) {
        char16_t unit = static_cast<char16_t>(u16(p));
        if (unit == 0)
            return out;
        out += unit;
    }
    // A string that runs off the end yields an empty result, not a partial one.
    return {};
}

// Orders text against the stored string unit by unit, with a prefix sorting first. For example,
// "ab" against a stored "abc" gives -1, because the stored unit at index 2 is not 0.
int SkinFile::compare(StringView text, int64_t offset) const
{
    for (size_t i = 0;; ++i) {
        int64_t p = offset + 2 * static_cast<int64_t>(i);
        // Past the end of the buffer counts as the terminator.
        char16_t unit = static_cast<char16_t>(u16(p));
        if (i == text.size())
            return unit == 0 ? 0 : -1;
        if (unit == 0)
            return 1;
        if (text[i] != unit)
            return text[i] < unit ? -1 : 1;
    }
}

String SkinFile::string_item(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_strings.size())
        return {};
    return string_at(m_strings[i]);
}

NodeRecord SkinFile::find_form(StringView name) const
{
    if (!has_skin_header())
        return {};
    int64_t entry = i32(header_root);
    // Each step goes one level down; a checked file has no loops, and the
    // bound keeps an unchecked one from spinning.
    for (size_t steps = 0; entry >= 0 && steps <= m_size / index_entry_size; ++steps) {
        // Descends the tree: a name that sorts smaller follows the link at +0, and a larger one
        // follows the link at +4.
        int c = compare(name, i32(entry + 8));
        if (c == 0)
            return { static_cast<int32_t>(entry + index_entry_size) };
        entry = i32(entry + (c < 0 ? 0 : 4));
    }
    return {};
}

std::vector<std::pair<String, NodeRecord>> SkinFile::forms() const
{
    std::vector<std::pair<String, NodeRecord>> out;
    if (!has_skin_header())
        return out;
    // In order without recursion: an index may be a long chain. The step
    // bound keeps an unchecked file with loops from spinning.
    std::vector<int64_t> path;
    int64_t entry = i32(header_root);
    for (size_t steps = 0; (entry >= 0 || !path.empty()) && steps <= 2 * (m_size / index_entry_size + 1); ++steps) {
        if (entry >= 0) {
            path.push_back(entry);
            // Goes down the smaller side as far as it reaches, then emits the entry and continues
            // with its larger subtree, which lists the forms in name order.
            entry = i32(entry);
            continue;
        }
        entry = path.back();
        path.pop_back();
        out.emplace_back(string_at(i32(entry + 8)), NodeRecord { static_cast<int32_t>(entry + index_entry_size) });
        entry = i32(entry + 4);
    }
    return out;
}

int SkinFile::child_count(NodeRecord record) const
{
    // The child count is at record offset +14; a null record has no children.
    return record ? u16(record.offset + 14) : 0;
}

NodeRecord SkinFile::child(NodeRecord record, int index) const
{
    if (!record || index < 0 || index >= child_count(record))
        return {};
    int32_t offset = i32(record.offset + record_size + 4 * int64_t(index));
    // Every negative stored offset becomes -1.
    return { offset < 0 ? -1 : offset };
}

int64_t SkinFile::table_start(NodeRecord record, PropertyTable table) const
{
    // Table bounds are 16-bit offsets from the record, so every table lies within 65535 bytes of
    // it.
    return record.offset + u16(record.offset + 2 * static_cast<int>(table));
}

int SkinFile::entry_count(NodeRecord record, PropertyTable table) const
{
    if (!record)
        return 0;
    int index = static_cast<int>(table);
    int begin = u16(record.offset + 2 * index);
    // Table i ends where table i + 1 begins. An inverted pair counts as empty, and a partial
    // trailing entry is dropped by the division.
    int end = u16(record.offset + 2 * (index + 1));
    if (end <= begin)
        return 0;
    return static_cast<int>((end - begin) / entry_size(table));
}

int64_t SkinFile::entry_at(NodeRecord record, PropertyTable table, int index) const
{
    return table_start(record, table) + static_cast<int64_t>(index) * static_cast<int64_t>(entry_size(table));
}

int64_t SkinFile::find_entry(NodeRecord record, PropertyTable table, StringView name) const
{
    int lo = 0;
    int hi = entry_count(record, table);
    // The binary search needs each table sorted by name in the order compare() uses.
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int64_t entry = entry_at(record, table, mid);
        int c = compare(name, u16(entry));
        if (c == 0)
            return entry;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

String SkinFile::entry_name(int64_t entry) const
{
    return string_at(u16(entry));
}

PictureEntry SkinFile::picture_entry(int64_t entry) const
{
    PictureEntry out;
    // The name offset is at +0, the four corner points are 16-bit pairs at +2 to +16, the picture
    // index is at +18 and the flag at +19.
    out.outer_top_left = { u16(entry + 2), u16(entry + 4) };
    out.inner_top_left = { u16(entry + 6), u16(entry + 8) };
    out.inner_bottom_right = { u16(entry + 10), u16(entry + 12) };
    out.outer_bottom_right = { u16(entry + 14), u16(entry + 16) };
    out.picture = byte(entry + 18);
    out.flag = byte(entry + 19);
    return out;
}

std::string SkinFile::check_entries(int32_t record)
{
    const NodeRecord node { record };
    // There is one limit per table, in PropertyTable order. A value of -1 means that table's
    // values are not checked as indices.
    const int limits[] = { -1, font_count(), -1, text_count(), picture_count(), -1 };
    for (int t = 0; t < 6; ++t) {
        auto table = static_cast<PropertyTable>(t);
        int count = entry_count(node, table);
        for (int i = 0; i < count; ++i) {
            int64_t entry = entry_at(node, table, i);
            int64_t name = u16(entry);
            if (string_end(name, max_name_units) < 0)
                return describe("property name not terminated within its limit, entry", entry);
            int64_t index = -1;
            // Fonts store a 32-bit index at +4, texts are found through text_index, and pictures
            // store a byte at +18.
            if (table == PropertyTable::font)
                index = i32(entry + 4);
            else if (table == PropertyTable::string)
                index = text_index(entry);
            else if (table == PropertyTable::picture)
                index = byte(entry + 18);
            if (limits[t] >= 0 && (index < 0 || index >= limits[t]))
                return describe("property refers to a missing font, text or picture, entry", entry);
        }
    }
    return {};
}

std::string SkinFile::check_record(int32_t offset, int depth, Checked& checked, std::unordered_set<int32_t>& on_path)
{
    // A record already checked because another parent lists it is accepted again, and its stored
    // widget count is reused.
    if (checked.count(offset))
        return {};
    // on_path holds the records on the current descent, so meeting one of them again means a
    // cycle.
    if (on_path.count(offset))
        return describe("node tree loops back to the record", offset);
    if (depth > max_depth)
        return describe("node tree deeper than the limit at the record", offset);
    if (offset < 0 || offset + record_size > static_cast<int64_t>(m_size))
        return describe("node record outside the file", offset);
    int previous = 0;
    // The seven bounds must never decrease. The last one marks where the record's property data
    // ends.
    for (int i = 0; i < 7; ++i) {
        int bound = u16(offset + 2 * i);
        if (bound < previous)
            return describe("property tables out of order in the record", offset);
        previous = bound;
    }
    if (offset + previous > static_cast<int64_t>(m_size))
        return describe("property tables past the end of the file in the record", offset);
    const int children = u16(offset + 14);
    if (offset + record_size + 4 * int64_t(children) > static_cast<int64_t>(m_size))
        return describe("child list past the end of the file in the record", offset);
    // Records of a well-formed file do not overlap, so all of them together
    // claim no more than the file; the budget keeps overlapping records in a
    // hostile file from making the check slow.
    m_claimed += record_size + 4 * int64_t(children) + (previous - u16(offset));
    if (m_claimed > 2 * static_cast<int64_t>(m_size) + 65536)
        return describe("node records claim more than the file holds, at the record", offset);
    if (auto error = check_entries(offset); !error.empty())
        return error;

    on_path.insert(offset);
    // widgets counts this record plus everything below it. A subtree is counted once for each
    // parent that lists it.
    int64_t widgets = 1;
    for (int i = 0; i < children; ++i) {
        int32_t child_offset = i32(offset + record_size + 4 * int64_t(i));
        if (auto error = check_record(child_offset, depth + 1, checked, on_path); !error.empty())
            return error;
        widgets += checked[child_offset];
        if (widgets > max_widgets_per_form)
            return describe("more widgets than a form may build, under the record", offset);
    }
    // The record leaves the path after its children, so a sibling that shares a record is not
    // taken for a loop.
    on_path.erase(offset);
    checked[offset] = widgets;
    return {};
}

std::string SkinFile::check()
{
    m_strings.clear();
    // These are reset first, so a failed check leaves no stale strings or counts.
    m_counts[0] = m_counts[1] = m_counts[2] = 0;
    m_claimed = 0;
    if (!has_skin_header())
        return "not a skin file";
    const int64_t pictures = i32(header_pictures);
    const int64_t fonts = i32(header_fonts);
    const int64_t texts = i32(header_texts);
    const int64_t area = i32(header_strings);
    if (pictures < 0 || fonts < 0 || texts < 0)
        return "negative picture, font or text count";
    if (pictures > max_pictures || fonts > max_fonts)
        return "more pictures or fonts than a skin may hold";
    if (area < 0 || area > static_cast<int64_t>(m_size))
        return describe("string area outside the file", area);
    // Each string needs at least a 2-byte terminator, so a count above half the remaining bytes
    // cannot fit. This rejects huge counts before the loop runs.
    if (pictures + fonts + texts > (static_cast<int64_t>(m_size) - area) / 2)
        return "more strings than the string area can hold";
    int64_t p = area;
    for (int64_t i = 0; i < pictures + fonts + texts; ++i) {
        // Strings lie back to back; each one begins where the previous terminator ends, and
        // m_strings records every start.
        int64_t end = string_end(p);
        if (end < 0)
            return describe("string not terminated", p);
        m_strings.push_back(static_cast<uint32_t>(p));
        p = end;
    }
    m_counts[0] = static_cast<int>(pictures);
    m_counts[1] = static_cast<int>(fonts);
    m_counts[2] = static_cast<int>(texts);

    Checked checked;
    std::unordered_set<int32_t> on_path;
    std::unordered_set<int64_t> entries;
    // The form index is walked with an explicit stack, where -1 stands for an absent link.
    std::vector<int64_t> pending { i32(header_root) };
    while (!pending.empty()) {
        int64_t entry = pending.back();
        pending.pop_back();
        if (entry == -1)
            continue;
        if (entry < 0 || entry + index_entry_size + record_size > static_cast<int64_t>(m_size))
            return describe("form index entry outside the file", entry);
        // Reaching an entry twice means the index is not a tree, which would make lookups and
        // listings repeat.
        if (!entries.insert(entry).second)
            return describe("form index reaches an entry twice", entry);
        int64_t name = i32(entry + 8);
        if (string_end(name, max_name_units) < 0)
            return describe("form name not terminated within its limit, entry", entry);
        // Form roots start at depth 1. checked is shared across all forms, so a record used by
        // several forms is checked once.
        if (auto error = check_record(static_cast<int32_t>(entry + index_entry_size), 1, checked, on_path);
            !error.empty())
            return error;
        pending.push_back(i32(entry));
        pending.push_back(i32(entry + 4));
    }
    return {};
}

}
