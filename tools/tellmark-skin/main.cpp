// tellmark-skin: the skin tool chain.
//
//   tellmark-skin compile SRC.json OUTDIR
//       writes OUTDIR/<SRC name>.skin and one 16-bit .bmp per picture
//   tellmark-skin dump SKIN FORM --size WxH [--dpi N]
//       loads SKIN as the program does, builds FORM, lays it out at W x H and
//       prints one line per widget
//   tellmark-skin render SKIN FORM OUT.png --size WxH [--dpi N]
//       paints the form into a 5-6-5 buffer and writes it as PNG
//
// SKIN, SRC, OUTDIR and OUT.png are host paths. Exit codes: 0 done, 1 the
// input is wrong (message on stderr), 2 bad usage.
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
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: tellmark-skin compile SRC.json OUTDIR\n"
        "       tellmark-skin dump SKIN FORM --size WxH [--dpi N]\n"
        "       tellmark-skin render SKIN FORM OUT.png --size WxH [--dpi N]\n");
    return 2;
}

struct FormOptions {
    std::string skin;
    std::string form;
    std::string out;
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

int with_form(const FormOptions& options, const std::function<int(skin::Widget&)>& use)
{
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
    return usage();
}
