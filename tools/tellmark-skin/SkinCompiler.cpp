/*
 * Compiles a JSON skin description into a .skin file plus one BMP per picture. compile_skin reads
 * and parses the source, then Compiler checks the document and builds a skin::SkinSource. It reads
 * pictures first, converting each PNG beside the source into a BMP in the output folder, then
 * fonts, then nodes, whose properties look pictures and fonts up by name. A failed check throws a
 * local Failure with the JSON line, reported as "path:line: message". The result is serialized by
 * write_skin and read back by SkinFile before it is saved.
 */
#include "tools/tellmark-skin/SkinCompiler.h"

#include "skin/SkinFile.h"
#include "skin/SkinWriter.h"
#include "tools/tellmark-skin/JsonValue.h"
#include "tools/tellmark-skin/Pictures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace tool {

namespace {

using skin::SkinProperty;
using skin::PropertyTable;
using Kind = JsonValue::Kind;

struct Failure {
    std::string message;
    int line;
};

[[noreturn]] void fail(const std::string& message, int line)
{
    throw Failure { message, line };
}

struct PictureSource {
    int index;
    skin::Size size;
};

class Compiler {
public:
    // Each Compiler serves a single compile call, which moves m_source out.
    Compiler(const fs::path& source_folder, const fs::path& out_dir) : m_folder(source_folder), m_out(out_dir) { }

    skin::SkinSource compile(const JsonValue& root)
    {
        if (root.kind != Kind::object)
            fail("the document must be an object", root.line);
        // Only the three known sections are allowed. They are read in a fixed order, whatever
        // their order in the file, so nodes can name pictures and fonts written after them.
        for (auto& [key, value] : root.members)
            if (key != u"pictures" && key != u"fonts" && key != u"nodes")
                fail("unknown section {" + text::to_utf8(key) + "}", value.line);
        if (auto* pictures = root.member(u"pictures"))
            read_pictures(*pictures);
        if (auto* fonts = root.member(u"fonts"))
            read_fonts(*fonts);
        const JsonValue* nodes = root.member(u"nodes");
        if (!nodes || nodes->kind != Kind::object)
            fail("\"nodes\" must be an object of named nodes", nodes ? nodes->line : root.line);
        for (auto& [name, value] : nodes->members)
            m_source.nodes.emplace_back(name, read_node(value, 0));
        return std::move(m_source);
    }

private:
    void read_pictures(const JsonValue& pictures)
    {
        if (pictures.kind != Kind::object)
            fail("\"pictures\" must be an object of name: PNG file", pictures.line);
        for (auto& [name, value] : pictures.members) {
            if (m_pictures.count(name))
                fail("picture {" + text::to_utf8(name) + "} given twice", value.line);
            // The count is checked before adding, so at most 256 pictures get indices 0 to 255.
            if (m_source.pictures.size() >= 256)
                fail("more than 256 pictures", value.line);
            // A picture is either a file name string or an object with png and an optional
            // mark_opaque; a mark_opaque that is not a boolean counts as false.
            const JsonValue* file = &value;
            bool mark_opaque = false;
            if (value.kind == Kind::object) {
                file = value.member(u"png");
                const JsonValue* mark = value.member(u"mark_opaque");
                mark_opaque = mark && mark->kind == Kind::boolean && mark->boolean;
            }
            if (!file || file->kind != Kind::string)
                fail("picture {" + text::to_utf8(name) + "} needs a PNG file", value.line);
            // PNG paths are relative to the folder holding the skin source. Each BMP is named
            // after its picture, so "logo" becomes logo.bmp in the output folder, and it stays
            // written even if a later check fails.
            const fs::path png = m_folder / text::to_utf8(file->text);
            PngPicture picture = read_png_as_565(png.string(), mark_opaque);
            if (!picture.pixels)
                fail("missing or unreadable picture " + png.string() + " (" + picture.error + ")", value.line);
            const fs::path bmp = m_out / (text::to_utf8(name) + ".bmp");
            if (!write_bmp_565(bmp.string(), *picture.pixels))
                fail("cannot write " + bmp.string(), value.line);
            // The index is the picture's position in m_source.pictures; the size is kept to
            // default and bound the rectangles of picture properties.
            m_pictures[name] = { static_cast<int>(m_source.pictures.size()), picture.pixels->size() };
            m_source.pictures.push_back(name);
        }
    }

    void read_fonts(const JsonValue& fonts)
    {
        if (fonts.kind != Kind::object)
            fail("\"fonts\" must be an object of name: \"SIZE BOLD ITALIC UNDERLINE FACE\"", fonts.line);
        for (auto& [name, value] : fonts.members) {
            if (value.kind != Kind::string)
                fail("font {" + text::to_utf8(name) + "} must be a font string", value.line);
            if (m_fonts.count(name))
                fail("font {" + text::to_utf8(name) + "} given twice", value.line);
            // A font's index is its position in m_source.fonts; the font string itself is stored
            // unparsed.
            m_fonts[name] = static_cast<int>(m_source.fonts.size());
            m_source.fonts.push_back(value.text);
        }
    }

    static int16_t coordinate(const JsonValue& v)
    {
        // Only whole numbers that fit int16 pass: 12.0 is accepted, 12.5 and 40000 are not.
        if (v.kind != Kind::number || !v.integral || v.integer < -32768 || v.integer > 32767)
            fail("a coordinate must be a whole number from -32768 to 32767", v.line);
        return static_cast<int16_t>(v.integer);
    }

    // Returns left, top, right, bottom. All must be non-negative, and equal opposite corners are
    // allowed, giving an empty rectangle.
    static std::vector<int> rectangle(const JsonValue& v, const char* what)
    {
        if (v.kind != Kind::array || v.items.size() != 4)
            fail(std::string(what) + " must be [left, top, right, bottom]", v.line);
        std::vector<int> out;
        for (auto& item : v.items) {
            int c = coordinate(item);
            if (c < 0)
                fail(std::string(what) + " corners cannot be negative", item.line);
            out.push_back(c);
        }
        if (out[0] > out[2] || out[1] > out[3])
            fail(std::string(what) + " has its corners the wrong way round", v.line);
        return out;
    }

    static skin::Color colour(const JsonValue& v)
    {
        const String& t = v.text;
        // The lambda is called only after the length and '#' check below, so t[1] to t[6] exist;
        // "#ff8000" yields red 255, green 128, blue 0, alpha 255.
        auto hex = [&](size_t at) -> int {
            int value = 0;
            for (size_t i = at; i < at + 2; ++i) {
                char16_t c = t[i];
                int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : c >= u'A' && c <= u'F'                                   ? c - u'A' + 10
                                                                                : -1;
                if (d < 0)
                    fail("a colour is written \"#RRGGBB\"", v.line);
                value = value * 16 + d;
            }
            return value;
        };
        if (v.kind != Kind::string || t.size() != 7 || t[0] != u'#')
            fail("a colour is written \"#RRGGBB\"", v.line);
        return { static_cast<uint8_t>(hex(1)), static_cast<uint8_t>(hex(3)), static_cast<uint8_t>(hex(5)), 255 };
    }

    // The JSON kind picks the property type: a number becomes an integer, a string becomes text of
    // at most 65535 units, a two-item array becomes a point, and an object becomes a colour, font
    // or picture. Booleans and null fail.
    SkinProperty read_property(const String& name, const JsonValue& v)
    {
        SkinProperty p;
        switch (v.kind) {
        case Kind::number:
            if (!v.integral || v.integer < INT32_MIN || v.integer > INT32_MAX)
                fail("integer property {" + text::to_utf8(name) + "} must be a whole 32-bit number", v.line);
            p = SkinProperty::integer_value(name, static_cast<int32_t>(v.integer));
            break;
        case Kind::string:
            if (v.text.size() > 0xFFFF)
                fail("text too long", v.line);
            p = SkinProperty::string(name, v.text);
            break;
        case Kind::array:
            if (v.items.size() != 2)
                fail("point property {" + text::to_utf8(name) + "} must be [x, y]", v.line);
            p = SkinProperty::point_value(name, { coordinate(v.items[0]), coordinate(v.items[1]) });
            break;
        case Kind::object:
            p = read_object_property(name, v);
            break;
        default:
            fail("unknown property kind for {" + text::to_utf8(name) + "}", v.line);
        }
        // Each property carries its source line into the skin source.
        p.line = v.line;
        return p;
    }

    SkinProperty read_object_property(const String& name, const JsonValue& v)
    {
        // A colour or font object must have exactly that one member; with more members it falls
        // through to the picture case and fails unless it has a picture member.
        if (auto* c = v.member(u"color"); c && v.members.size() == 1)
            return SkinProperty::colour_value(name, colour(*c));
        if (auto* f = v.member(u"font"); f && v.members.size() == 1) {
            auto found = f->kind == Kind::string ? m_fonts.find(f->text) : m_fonts.end();
            if (found == m_fonts.end())
                fail("unknown font {" + text::to_utf8(f->text) + "}", f->line);
            return SkinProperty::font(name, found->second);
        }
        if (auto* pic = v.member(u"picture")) {
            for (auto& [key, value] : v.members)
                if (key != u"picture" && key != u"outer" && key != u"inner" && key != u"insets" && key != u"flag")
                    fail("unknown picture field {" + text::to_utf8(key) + "}", value.line);
            auto found = pic->kind == Kind::string ? m_pictures.find(pic->text) : m_pictures.end();
            if (found == m_pictures.end())
                fail("missing picture {" + text::to_utf8(pic->text) + "}", pic->line);
            const skin::Size size = found->second.size;
            // outer defaults to the whole picture and must end within it; inner defaults to outer.
            std::vector<int> outer { 0, 0, size.width, size.height };
            if (auto* o = v.member(u"outer"))
                outer = rectangle(*o, "outer");
            if (outer[2] > size.width || outer[3] > size.height)
                fail("outer rectangle beyond the picture", v.line);
            std::vector<int> inner = outer;
            if (auto* i = v.member(u"inner"))
                inner = rectangle(*i, "inner");
            // When insets are present they replace any inner and are measured inward from outer:
            // outer [0, 0, 20, 10] with insets [2, 3, 4, 5] gives inner [2, 3, 16, 5].
            if (auto* insets = v.member(u"insets")) {
                std::vector<int> in = rectangle(*insets, "insets");
                inner = { outer[0] + in[0], outer[1] + in[1], outer[2] - in[2], outer[3] - in[3] };
            }
            // The final inner rectangle must lie within outer and must not be inverted, which
            // insets larger than outer would cause.
            if (inner[0] < outer[0] || inner[1] < outer[1] || inner[2] > outer[2] || inner[3] > outer[3]
                || inner[0] > inner[2] || inner[1] > inner[3])
                fail("inner rectangle must lie inside the outer one", v.line);
            skin::PictureEntry e;
            e.outer_top_left = { outer[0], outer[1] };
            e.inner_top_left = { inner[0], inner[1] };
            e.inner_bottom_right = { inner[2], inner[3] };
            e.outer_bottom_right = { outer[2], outer[3] };
            e.picture = found->second.index;
            // Without a flag member the entry keeps PictureEntry's default flag.
            if (auto* flag = v.member(u"flag")) {
                if (flag->kind != Kind::number || !flag->integral || flag->integer < 0 || flag->integer > 255)
                    fail("flag must be 0 ... 255", flag->line);
                e.flag = static_cast<uint8_t>(flag->integer);
            }
            return SkinProperty::picture_value(name, e);
        }
        fail("unknown property kind for {" + text::to_utf8(name) + "}", v.line);
    }

    // A member named children holds nested nodes and may appear anywhere among the properties;
    // every other member becomes a property in source order. Top-level nodes start at depth 0, and
    // depth beyond SkinFile::max_depth fails.
    skin::SkinNodeSource read_node(const JsonValue& v, int depth)
    {
        if (v.kind != Kind::object)
            fail("a node must be an object", v.line);
        if (depth > skin::SkinFile::max_depth)
            fail("nodes nested too deeply", v.line);
        skin::SkinNodeSource node;
        node.line = v.line;
        for (auto& [key, value] : v.members) {
            if (key == u"children") {
                if (value.kind != Kind::array)
                    fail("\"children\" must be an array of nodes", value.line);
                for (auto& child : value.items)
                    node.children.push_back(read_node(child, depth + 1));
                continue;
            }
            node.properties.push_back(read_property(key, value));
        }
        return node;
    }

    fs::path m_folder;
    fs::path m_out;
    skin::SkinSource m_source;
    std::map<String, PictureSource> m_pictures;
    std::map<String, int> m_fonts;
};

}

CompileResult compile_skin(const std::string& source_path, const std::string& out_dir)
{
    CompileResult result;
    std::ifstream in(source_path, std::ios::binary);
    if (!in) {
        result.message = source_path + ": cannot read";
        return result;
    }
    // The whole file is read in binary, so the parser sees the bytes unchanged, line endings
    // included; skip_space treats \r as space.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonParse parsed = parse_json(text);
    if (!parsed.error.empty()) {
        result.message = source_path + ":" + std::to_string(parsed.error_line) + ": " + parsed.error;
        return result;
    }
    std::error_code error;
    // An error creating the output folder is ignored here; it shows up when the first BMP or the
    // skin file cannot be written.
    fs::create_directories(out_dir, error);
    const fs::path source(source_path);
    skin::SkinSource skin_source;
    try {
        // Compiling runs before the output file is opened, so a failed check leaves no .skin file,
        // though BMPs already written remain.
        skin_source = Compiler(source.parent_path(), out_dir).compile(parsed.value);
    } catch (const Failure& failure) {
        result.message = source_path + ":" + std::to_string(failure.line) + ": " + failure.message;
        return result;
    }
    skin::SkinWriteResult written = skin::write_skin(skin_source);
    if (!written.error.empty()) {
        result.message = source_path + ":" + std::to_string(written.error_line) + ": " + written.error;
        return result;
    }
    // What we write must pass the reader's own check.
    skin::SkinFile check(written.bytes.data(), written.bytes.size());
    if (std::string problem = check.check(); !problem.empty()) {
        result.message = source_path + ": the written skin does not read back: " + problem;
        return result;
    }
    // The output is named after the source's stem: "ui/main.json" becomes main.skin in out_dir.
    const fs::path out = fs::path(out_dir) / (source.stem().string() + ".skin");
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(written.bytes.data()), static_cast<std::streamsize>(written.bytes.size()));
    // Only the stream state after the write is tested; on success the message names the written
    // file.
    if (!file) {
        result.message = "cannot write " + out.string();
        return result;
    }
    result.ok = true;
    result.message = "wrote " + out.string();
    return result;
}

}
