/*
 * Turns a SkinSource into the bytes of a skin file by appending to one growing buffer and patching
 * header fields as offsets become known. Writer lays down a junk-filled header with the magic,
 * then numbers each distinct text and writes each distinct property name once. It then writes the
 * string area and the form index in the order the layout picks; each index entry carries its node
 * record, with child records and sorted property tables placed around it. A broken rule throws a
 * Failure, which write_skin reports as an error and a line.
 */
#include "skin/SkinWriter.h"

#include <algorithm>
#include <map>

namespace skin {

SkinProperty SkinProperty::integer_value(StringView name, int32_t value)
{
    SkinProperty p;
    p.table = PropertyTable::integer;
    p.name = String(name);
    p.integer = value;
    return p;
}

SkinProperty SkinProperty::font(StringView name, int32_t index)
{
    // The font table stores its index exactly like an integer, 4 bytes at entry offset 4, so only
    // the table differs.
    SkinProperty p = integer_value(name, index);
    p.table = PropertyTable::font;
    return p;
}

SkinProperty SkinProperty::point_value(StringView name, Point value)
{
    SkinProperty p;
    p.table = PropertyTable::point;
    p.name = String(name);
    p.point = value;
    return p;
}

SkinProperty SkinProperty::string(StringView name, StringView text)
{
    SkinProperty p;
    p.table = PropertyTable::string;
    p.name = String(name);
    p.text = String(text);
    return p;
}

SkinProperty SkinProperty::picture_value(StringView name, const PictureEntry& value)
{
    SkinProperty p;
    p.table = PropertyTable::picture;
    p.name = String(name);
    p.picture = value;
    return p;
}

SkinProperty SkinProperty::colour_value(StringView name, Color value)
{
    SkinProperty p;
    p.table = PropertyTable::colour;
    p.name = String(name);
    p.colour = value;
    return p;
}

namespace {

// Thrown by any Writer step on the first broken rule and caught only in write_skin; line is the
// source line of the offending property or node.
struct Failure {
    std::string message;
    int line;
};

class Writer {
public:
    Writer(const SkinSource& source, const SkinLayout& layout) : m_source(source), m_layout(layout) { }

    std::vector<uint8_t> write()
    {
        m_out.assign(SkinFile::header_size, m_layout.junk);
        for (int i = 0; i < 4; ++i)
            put16(2 * i, SkinFile::magic[i]);
        // Texts and names are numbered and placed before any table is built, because table entries
        // store text indexes and name offsets.
        gather_texts();
        write_names();
        if (!m_layout.string_area_last)
            write_string_area();
        // Offset 72 holds the root index entry; with no nodes write_index returns -1, which is
        // stored as 0xFFFFFFFF.
        put32(72, static_cast<uint32_t>(write_index()));
        if (m_layout.string_area_last)
            write_string_area();
        return std::move(m_out);
    }

private:
    void gap()
    {
        m_out.insert(m_out.end(), static_cast<size_t>(std::max(m_layout.gap, 0)), m_layout.junk);
    }
    void put16(size_t at, uint16_t v)
    {
        m_out[at] = static_cast<uint8_t>(v);
        m_out[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void put32(size_t at, uint32_t v)
    {
        put16(at, static_cast<uint16_t>(v));
        put16(at + 2, static_cast<uint16_t>(v >> 16));
    }
    // Writes s as UTF-16 little-endian plus a two-byte zero terminator and returns where it
    // starts; "ab" appends 61 00 62 00 00 00.
    size_t append_string(StringView s)
    {
        size_t at = m_out.size();
        for (char16_t c : s) {
            m_out.push_back(static_cast<uint8_t>(c));
            m_out.push_back(static_cast<uint8_t>(c >> 8));
        }
        m_out.push_back(0);
        m_out.push_back(0);
        return at;
    }

    // Numbers each distinct text by first use, depth first, so a node's own string properties come
    // before its children's.
    void gather_texts(const SkinNodeSource& node)
    {
        for (auto& p : node.properties)
            if (p.table == PropertyTable::string && !m_text_index.count(p.text)) {
                m_text_index[p.text] = static_cast<int>(m_texts.size());
                m_texts.push_back(p.text);
            }
        for (auto& child : node.children)
            gather_texts(child);
    }
    void gather_texts()
    {
        for (auto& [name, node] : m_source.nodes)
            gather_texts(node);
        // Reversing the list changes every text's position, so the whole map is rebuilt from the
        // new positions.
        if (m_layout.reverse_texts) {
            std::reverse(m_texts.begin(), m_texts.end());
            for (size_t i = 0; i < m_texts.size(); ++i)
                m_text_index[m_texts[i]] = static_cast<int>(i);
        }
    }

    void write_names(const SkinNodeSource& node)
    {
        for (auto& p : node.properties) {
            // A name shared by several properties or nodes is written once and reused through
            // m_name_offset.
            if (m_name_offset.count(p.name))
                continue;
            gap();
            size_t at = append_string(p.name);
            // Entries keep a name's offset in two bytes; refusing any name whose end passes byte
            // 65536 keeps every start offset inside that range.
            if (m_out.size() > 65536)
                throw Failure { "property names past the first 64 KiB of the file at {" + text::to_utf8(p.name)
                        + "}",
                    p.line };
            m_name_offset[p.name] = at;
        }
        for (auto& child : node.children)
            write_names(child);
    }
    void write_names()
    {
        for (auto& [name, node] : m_source.nodes)
            write_names(node);
    }

    void write_string_area()
    {
        gap();
        // Header fields: picture count at 76, font count at 80, offset of the first string at 84,
        // text count at 88. The strings then follow back to back, so string i is found by counting
        // across pictures, fonts and texts in that order.
        put32(76, static_cast<uint32_t>(m_source.pictures.size()));
        put32(80, static_cast<uint32_t>(m_source.fonts.size()));
        put32(84, static_cast<uint32_t>(m_out.size()));
        put32(88, static_cast<uint32_t>(m_texts.size()));
        for (auto& s : m_source.pictures)
            append_string(s);
        for (auto& s : m_source.fonts)
            append_string(s);
        for (auto& s : m_texts)
            append_string(s);
    }

    // The property tables of a node, each sorted by name, as bytes.
    std::vector<uint8_t> tables(const SkinNodeSource& node, uint16_t bounds[7], size_t base)
    {
        // bounds receives seven offsets from the record start: where each of the six tables
        // begins, then where the last one ends. base is the room already taken by the record
        // header and its gap.
        std::vector<uint8_t> bytes;
        auto put = [&bytes](size_t at, uint32_t v, int size) {
            for (int i = 0; i < size; ++i)
                bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        for (int t = 0; t < 6; ++t) {
            std::vector<const SkinProperty*> entries;
            for (auto& p : node.properties)
                if (static_cast<int>(p.table) == t)
                    entries.push_back(&p);
            // Sorting by name lets the reader binary-search each table; a name may appear in
            // several tables, but twice in one table is refused below.
            std::stable_sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->name < b->name; });
            for (size_t i = 1; i < entries.size(); ++i)
                if (entries[i]->name == entries[i - 1]->name)
                    throw Failure { "property {" + text::to_utf8(entries[i]->name) + "} given twice",
                        entries[i]->line };
            const size_t offset = base + bytes.size();
            // Table bounds are 16-bit, so a table starting past 0xFFFF from the record start
            // cannot be described.
            if (offset > 0xFFFF)
                throw Failure { "property tables of one node larger than 64 KiB", node.line };
            bounds[t] = static_cast<uint16_t>(offset);
            const auto table = static_cast<PropertyTable>(t);
            for (auto* p : entries) {
                size_t at = bytes.size();
                // Bytes the entry leaves unset keep the junk value, such as bytes 2 and 3 of
                // integer, font, point and colour entries.
                bytes.resize(at + SkinFile::entry_size(table), m_layout.junk);
                put(at, static_cast<uint32_t>(m_name_offset.at(p->name)), 2);
                switch (table) {
                case PropertyTable::integer:
                case PropertyTable::font:
                    put(at + 4, static_cast<uint32_t>(p->integer), 4);
                    break;
                case PropertyTable::point:
                    put(at + 4, static_cast<uint16_t>(p->point.x), 2);
                    put(at + 6, static_cast<uint16_t>(p->point.y), 2);
                    break;
                case PropertyTable::string:
                    // String entries are 4 bytes: the name offset, then a 16-bit index into the
                    // text list.
                    put(at + 2, static_cast<uint32_t>(m_text_index.at(p->text)), 2);
                    break;
                case PropertyTable::picture: {
                    const PictureEntry& e = p->picture;
                    // Corners go at 2, 6, 10 and 14 as x then y, 16 bits each; byte 18 takes the
                    // low byte of the picture index and byte 19 the flag.
                    const Point corners[] = { e.outer_top_left, e.inner_top_left, e.inner_bottom_right,
                        e.outer_bottom_right };
                    for (int c = 0; c < 4; ++c) {
                        put(at + 2 + 4 * c, static_cast<uint16_t>(corners[c].x), 2);
                        put(at + 4 + 4 * c, static_cast<uint16_t>(corners[c].y), 2);
                    }
                    bytes[at + 18] = static_cast<uint8_t>(e.picture);
                    bytes[at + 19] = e.flag;
                    break;
                }
                case PropertyTable::colour:
                    bytes[at + 4] = p->colour.red;
                    bytes[at + 5] = p->colour.green;
                    bytes[at + 6] = p->colour.blue;
                    break;
                }
            }
        }
        const size_t end = base + bytes.size();
        if (end > 0xFFFF)
            throw Failure { "property tables of one node larger than 64 KiB", node.line };
        bounds[6] = static_cast<uint16_t>(end);
        return bytes;
    }

    // Writes a node record (the caller has placed any entry header before
    // it) and its children; returns its offset.
    size_t write_record(const SkinNodeSource& node, bool gap_before = true)
    {
        // The child count is stored in 16 bits at record offset 14.
        if (node.children.size() > 0xFFFF)
            throw Failure { "more than 65535 children", node.line };
        std::vector<size_t> child_offsets;
        // A record inside an index entry must follow the entry's header.
        const bool children_first = m_layout.children_first && gap_before;
        // Children written first already have their offsets; otherwise the offsets are collected
        // after the tables. Either way they are patched into the list below.
        if (children_first)
            for (auto& child : node.children)
                child_offsets.push_back(write_record(child));
        if (gap_before)
            gap();
        const size_t record = m_out.size();
        // Record layout: seven 16-bit table bounds at 0 to 13, the child count at 14, 4-byte child
        // offsets from 16, a gap of junk, then the tables. Two children with gap 3 give list 24
        // and table_base 27.
        const size_t list = 16 + 4 * node.children.size();
        const size_t table_base = list + static_cast<size_t>(std::max(m_layout.gap, 0));
        uint16_t bounds[7] {};
        std::vector<uint8_t> table_bytes = tables(node, bounds, table_base);
        // The header is reserved as junk first; bounds and count overwrite it, and the child
        // offsets are patched in once every child is placed.
        m_out.resize(record + table_base, m_layout.junk);
        for (int i = 0; i < 7; ++i)
            put16(record + 2 * i, bounds[i]);
        put16(record + 14, static_cast<uint16_t>(node.children.size()));
        m_out.insert(m_out.end(), table_bytes.begin(), table_bytes.end());
        if (!children_first)
            for (auto& child : node.children)
                child_offsets.push_back(write_record(child));
        for (size_t i = 0; i < child_offsets.size(); ++i)
            put32(record + 16 + 4 * i, static_cast<uint32_t>(child_offsets[i]));
        return record;
    }

    // Writes the entries of sorted[lo, hi) as a search tree; returns the
    // root's offset or -1.
    int64_t write_entries(const std::vector<const std::pair<String, SkinNodeSource>*>& sorted, size_t lo, size_t hi)
    {
        if (lo >= hi)
            return -1;
        // chain_index roots each subtree at its lowest name, so every left subtree is empty and
        // the index becomes a right-leaning chain. Otherwise the middle is used: lo 0 and hi 5
        // give 2.
        const size_t mid = m_layout.chain_index ? lo : lo + (hi - lo) / 2;
        gap();
        const size_t entry = m_out.size();
        // Entry header: left offset at 0, right at 4, name offset at 8. The node record begins
        // right after it at entry + 12, and the name string follows the record.
        m_out.resize(entry + 12, m_layout.junk);
        const auto& [name, node] = *sorted[mid];
        write_record(node, false);
        const size_t name_at = append_string(name);
        put32(entry + 8, static_cast<uint32_t>(name_at));
        int64_t left = write_entries(sorted, lo, mid);
        int64_t right = write_entries(sorted, mid + 1, hi);
        put32(entry, static_cast<uint32_t>(left));
        put32(entry + 4, static_cast<uint32_t>(right));
        return static_cast<int64_t>(entry);
    }

    int64_t write_index()
    {
        std::vector<const std::pair<String, SkinNodeSource>*> sorted;
        for (auto& named : m_source.nodes)
            sorted.push_back(&named);
        // String order makes the written tree a search tree, and equal neighbours after sorting
        // mean a repeated node name.
        std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        for (size_t i = 1; i < sorted.size(); ++i)
            if (sorted[i]->first == sorted[i - 1]->first)
                throw Failure { "node {" + text::to_utf8(sorted[i]->first) + "} given twice", sorted[i]->second.line };
        return write_entries(sorted, 0, sorted.size());
    }

    const SkinSource& m_source;
    const SkinLayout& m_layout;
    std::vector<uint8_t> m_out;
    std::vector<String> m_texts;
    std::map<String, int> m_text_index;
    std::map<String, size_t> m_name_offset;
};

}

SkinWriteResult write_skin(const SkinSource& source, const SkinLayout& layout)
{
    SkinWriteResult result;
    try {
        // On failure bytes stay empty, and error and error_line describe the first broken rule.
        result.bytes = Writer(source, layout).write();
    } catch (const Failure& failure) {
        result.error = failure.message;
        result.error_line = failure.line;
    }
    return result;
}

}
