// tellmark-skin: the skin tool chain.
//
//   tellmark-skin compile SRC.json OUTDIR
//       writes OUTDIR/<SRC name>.skin and one 16-bit .bmp per picture
//   tellmark-skin dump SKIN FORM --size WxH [--dpi N] [--lang FILE.lng]
//       loads SKIN as the program does, builds FORM, lays it out at W x H and
//       prints one line per widget
//   tellmark-skin render SKIN FORM OUT.png --size WxH [--dpi N] [--lang FILE.lng]
//       paints the form into a 5-6-5 buffer and writes it as PNG
//   tellmark-skin keys SKIN
//       the language keys the skin's texts name, one a line, sorted: the
//       "text" of every text, rich text, button, multinode and label edit
//       that holds a letter (digits and signs are shown as they stand)
//
// With --lang the texts are shown in that language; without, as their keys.
// SKIN, SRC, OUTDIR and OUT.png are host paths. Exit codes: 0 done, 1 the
// input is wrong (message on stderr), 2 bad usage.
#include "screens/Dictionary.h"
#include "skin/Language.h"
#include "skin/PropertiesImpl.h"
#include "skin/Properties.h"
#include "skin/SkinErrors.h"
#include "skin/Widget.h"
#include "tools/tellmark-skin/HostFolder.h"
#include "tools/tellmark-skin/Pictures.h"
#include "tools/tellmark-skin/SkinCompiler.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: tellmark-skin compile SRC.json OUTDIR\n"
        "       tellmark-skin dump SKIN FORM --size WxH [--dpi N] [--lang FILE.lng]\n"
        "       tellmark-skin render SKIN FORM OUT.png --size WxH [--dpi N] [--lang FILE.lng]\n"
        "       tellmark-skin keys SKIN\n");
    return 2;
}

struct FormOptions {
    std::string skin;
    std::string form;
    std::string out;
    std::string language;
    int width { 0 };
    int height { 0 };
    int dpi { 96 };
};

bool parse_number(const std::string& s, int& value, int low, int high)
{
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || !end || *end || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool parse_form_options(const std::vector<std::string>& args, size_t positional, FormOptions& options)
{
    std::vector<std::string> plain;
    bool have_size = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            const std::string& s = args[++i];
            size_t x = s.find('x');
            if (x == std::string::npos || !parse_number(s.substr(0, x), options.width, 1, skin::Surface16::max_side)
                || !parse_number(s.substr(x + 1), options.height, 1, skin::Surface16::max_side))
                return false;
            have_size = true;
        } else if (args[i] == "--dpi" && i + 1 < args.size()) {
            if (!parse_number(args[++i], options.dpi, 1, 100000))
                return false;
        } else if (args[i] == "--lang" && i + 1 < args.size()) {
            options.language = args[++i];
        } else {
            plain.push_back(args[i]);
        }
    }
    if (!have_size || plain.size() != positional)
        return false;
    options.skin = plain[0];
    options.form = plain[1];
    if (positional > 2)
        options.out = plain[2];
    return true;
}

// Why the file at host path cannot be used, for the message.
std::string reason_for(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot read the file";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    skin::SkinFile file(bytes.data(), bytes.size());
    if (!file.has_skin_header())
        return "not a skin file";
    if (std::string problem = file.check(); !problem.empty())
        return problem;
    return "a picture failed to load (missing, or not a 16-bit bitmap)";
}

std::vector<uint8_t> read_host_file(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int with_form(const FormOptions& options, const std::function<int(skin::Widget&)>& use)
{
    screens::Dictionary language;
    if (!options.language.empty()) {
        bool ok = false;
        auto bytes = read_host_file(options.language, ok);
        if (!ok) {
            std::fprintf(stderr, "tellmark-skin: %s: cannot read the file\n", options.language.c_str());
            return 1;
        }
        language.parse(bytes.data(), bytes.size());
    }
    skin::Language::Scope texts(options.language.empty() ? skin::Language::dictionary() : &language);
    tool::HostFolder folder;
    String device = folder.device_path(options.skin);
    if (device.empty()) {
        std::fprintf(stderr, "tellmark-skin: %s: cannot read the file\n", options.skin.c_str());
        return 1;
    }
    skin::DisplayConfig config;
    config.dpi = options.dpi;
    config.width = options.width;
    config.height = options.height;
    skin::Properties skin;
    if (!skin.load_skin(device, config)) {
        std::fprintf(stderr, "tellmark-skin: %s: %s\n", options.skin.c_str(), reason_for(options.skin).c_str());
        return 1;
    }
    skin::Widget root;
    try {
        skin::build_form_or_throw(root, skin, text::from_utf8(options.form));
    } catch (const skin::SkinError& e) {
        std::fprintf(stderr, "tellmark-skin: %s: %s\n", options.skin.c_str(), e.what());
        return 1;
    }
    root.place_horizontal(0, options.width);
    root.place_vertical(0, options.height);
    return use(root);
}

int dump(const std::vector<std::string>& args)
{
    FormOptions options;
    if (!parse_form_options(args, 2, options))
        return usage();
    return with_form(options, [](skin::Widget& root) {
        root.dump_lines(0, [](const String& line) { std::cout << text::to_utf8(line); });
        return 0;
    });
}

int render(const std::vector<std::string>& args)
{
    FormOptions options;
    if (!parse_form_options(args, 3, options))
        return usage();
    return with_form(options, [&options](skin::Widget& root) {
        skin::RenderSurface canvas(skin::Surface16::create(options.width, options.height));
        if (!canvas.surface()) {
            std::fprintf(stderr, "tellmark-skin: no memory for %dx%d\n", options.width, options.height);
            return 1;
        }
        canvas.surface()->clear(0);
        root.paint(canvas, { 0, 0 });
        if (!tool::write_png_from_565(options.out, *canvas.surface())) {
            std::fprintf(stderr, "tellmark-skin: cannot write %s\n", options.out.c_str());
            return 1;
        }
        return 0;
    });
}

// Whether a skin text names a language key: it holds a letter. Texts of
// digits and signs ("2", "#", a middle dot) are shown as they stand.
bool names_a_key(StringView text)
{
    for (auto c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return true;
    return false;
}

void collect_keys(const skin::SkinFile& file, skin::NodeRecord record, int depth, std::set<String>& keys)
{
    if (depth > skin::SkinFile::max_depth)
        return;
    static const std::set<String> translated { u"text", u"richtext", u"button", u"multinode", u"label_edit" };
    auto type = file.find_entry(record, skin::PropertyTable::string, u"type");
    auto text = file.find_entry(record, skin::PropertyTable::string, u"text");
    if (type >= 0 && text >= 0 && translated.count(file.text(file.text_index(type)))) {
        String key = file.text(file.text_index(text));
        if (names_a_key(key))
            keys.insert(key);
    }
    const int count = file.child_count(record);
    for (int i = 0; i < count; ++i)
        collect_keys(file, file.child(record, i), depth + 1, keys);
}

int keys(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return usage();
    bool ok = false;
    auto bytes = read_host_file(args[0], ok);
    skin::SkinFile file(bytes.data(), bytes.size());
    std::string problem = !ok ? "cannot read the file" : !file.has_skin_header() ? "not a skin file" : file.check();
    if (!problem.empty()) {
        std::fprintf(stderr, "tellmark-skin: %s: %s\n", args[0].c_str(), problem.c_str());
        return 1;
    }
    std::set<String> found;
    for (auto& [name, record] : file.forms())
        collect_keys(file, record, 0, found);
    for (auto& key : found)
        std::printf("%s\n", text::to_utf8(key).c_str());
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "compile") {
        if (args.size() != 2)
            return usage();
        tool::CompileResult result = tool::compile_skin(args[0], args[1]);
        std::fprintf(result.ok ? stdout : stderr, "%s\n", result.message.c_str());
        return result.ok ? 0 : 1;
    }
    if (command == "dump")
        return dump(args);
    if (command == "render")
        return render(args);
    if (command == "keys")
        return keys(args);
    return usage();
}
