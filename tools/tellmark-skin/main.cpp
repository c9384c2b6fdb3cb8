// tellmark-skin: the skin tool chain.
//
//   tellmark-skin compile SRC.json OUTDIR
//       writes OUTDIR/<SRC name>.skin and one 16-bit .bmp per picture
//   tellmark-skin dump SKIN FORM --size WxH [--dpi N] [--lang FILE] [EVENTS]
//       loads SKIN as the program does, builds FORM, lays it out at W x H and
//       prints one line per widget
//   tellmark-skin render SKIN FORM OUT.png --size WxH [--dpi N] [--lang FILE] [EVENTS]
//       paints the form into a 5-6-5 buffer and writes it as PNG
//   tellmark-skin keys SKIN
//       the language keys the skin's texts name, one a line, sorted: the
//       "text" of every text, rich text, button, multinode and label edit
//       that holds a letter (digits and signs are shown as they stand)
//
// --lang FILE shows the texts of that language file (else the language keys).
// --rows N:FORM gives every list N rows, each item built from the skin's
// FORM, its "#row" texts showing "Row 1", "Row 2", ...
// EVENTS drive the form before it is dumped or painted, in the order given,
// each as often as wanted:
//   --tap X,Y     a press and a release at X,Y
//   --key NAME    a press and a release of the key of that name ("Enter",
//                 "SOFT_LEFT", "A", ...)
//   --type TEXT   characters typed into the text-entry field
//   --ticks N     N frame steps of 40 ms (animations, movies, list motion)
// What the widgets report on the way (clicks, edited texts) is printed as
// lines "event: ..." on stdout.
//
// SKIN, SRC, OUTDIR and OUT.png are host paths. Exit codes: 0 done, 1 the
// input is wrong (message on stderr), 2 bad usage.
#include "platform/Clipboard.h"
#include "screens/Dictionary.h"
#include "skin/ButtonWidget.h"
#include "skin/EditWidget.h"
#include "skin/FormStack.h"
#include "skin/KeyCode.h"
#include "skin/Language.h"
#include "skin/MultiNodeWidget.h"
#include "skin/PropertiesImpl.h"
#include "skin/Properties.h"
#include "skin/SkinErrors.h"
#include "skin/TextEntryHost.h"
#include "skin/VListWidget.h"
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
        "       tellmark-skin dump SKIN FORM --size WxH [--dpi N] [--lang FILE] [EVENTS]\n"
        "       tellmark-skin render SKIN FORM OUT.png --size WxH [--dpi N] [--lang FILE] [EVENTS]\n"
        "       tellmark-skin keys SKIN\n"
        "EVENTS, applied in order: --tap X,Y  --key NAME  --type TEXT  --ticks N\n"
        "--rows N:FORM gives every list N rows built from FORM\n");
    return 2;
}

struct Action {
    enum Kind { tap, key, type, ticks };
    explicit Action(Kind k) : kind(k) { }
    Kind kind;
    skin::Point point;
    skin::KeyCode code { skin::KeyCode::None };
    String text;
    int count { 0 };
};

struct FormOptions {
    std::string skin;
    std::string form;
    std::string out;
    std::string language;
    int rows { 0 };
    String row_form;
    int width { 0 };
    int height { 0 };
    int dpi { 96 };
    std::vector<Action> actions;
};

// Longest run of frame steps one --ticks may ask for (about an hour).
constexpr int most_ticks = 100000;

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
        } else if (args[i] == "--rows" && i + 1 < args.size()) {
            const std::string& s = args[++i];
            size_t colon = s.find(':');
            if (colon == std::string::npos || colon + 1 == s.size()
                || !parse_number(s.substr(0, colon), options.rows, 0, 1000000))
                return false;
            options.row_form = text::from_utf8(s.substr(colon + 1));
        } else if (args[i] == "--lang" && i + 1 < args.size()) {
            options.language = args[++i];
        } else if (args[i] == "--tap" && i + 1 < args.size()) {
            const std::string& s = args[++i];
            size_t comma = s.find(',');
            Action tap(Action::tap);
            if (comma == std::string::npos || !parse_number(s.substr(0, comma), tap.point.x, -100000, 100000)
                || !parse_number(s.substr(comma + 1), tap.point.y, -100000, 100000))
                return false;
            options.actions.push_back(tap);
        } else if (args[i] == "--key" && i + 1 < args.size()) {
            auto code = skin::key_code_of_name(text::from_utf8(args[++i]));
            if (!code) {
                std::fprintf(stderr, "tellmark-skin: no key is named {%s}\n", args[i].c_str());
                return false;
            }
            Action key(Action::key);
            key.code = *code;
            options.actions.push_back(key);
        } else if (args[i] == "--type" && i + 1 < args.size()) {
            Action type(Action::type);
            type.text = text::from_utf8(args[++i]);
            options.actions.push_back(type);
        } else if (args[i] == "--ticks" && i + 1 < args.size()) {
            Action ticks(Action::ticks);
            if (!parse_number(args[++i], ticks.count, 0, most_ticks))
                return false;
            options.actions.push_back(ticks);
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

// Rows for the lists of a form, made from one item form of the skin.
class Rows : public skin::VListListener {
public:
    Rows(const skin::Properties& skin, String form, int count) : m_skin(skin), m_form(std::move(form)), m_count(count) { }

    void attach(skin::Widget& widget)
    {
        if (m_count <= 0)
            return;
        if (auto* list = dynamic_cast<skin::VListWidget*>(&widget)) {
            list->set_listener(this);
            list->set_count(m_count);
        }
        for (auto& child : widget.children())
            attach(*child);
    }
    std::unique_ptr<skin::Widget> create_item(skin::VListWidget&, int) override
    {
        auto item = std::make_unique<skin::Widget>();
        try {
            item->build_form(m_skin, m_form);
        } catch (const skin::SkinError&) {
            // A partly built item still shows what it has.
        }
        return item;
    }
    void fill_item(skin::VListWidget&, skin::Widget& item, int position) override
    {
        item.set_text_by_id(u"#row", u"Row " + text::number(position + 1));
    }
    void item_activated(skin::VListWidget& list, int position) override
    {
        std::cout << "event: activated {" << text::to_utf8(list.id()) << "} " << position << "\n";
    }

private:
    const skin::Properties& m_skin;
    String m_form;
    int m_count;
};

// Shows the form on a form stack, as the program does, with a text-entry
// host, and prints what its buttons and edit fields report.
class Driver : public skin::ButtonListener, public skin::EditListener {
public:
    Driver(skin::Widget& root, skin::Size screen) : m_host(m_clipboard)
    {
        m_stack.set_screen_size(screen);
        m_stack.show_form(root, false, false);
        listen(root);
    }

    skin::FormStack& stack() { return m_stack; }

    void run(const Action& action)
    {
        switch (action.kind) {
        case Action::tap:
            m_stack.pointer(skin::PointerEvent::press(action.point));
            m_stack.pointer(skin::PointerEvent::release(action.point));
            break;
        case Action::key:
            m_stack.key({ action.code, true });
            m_stack.key({ action.code, false });
            break;
        case Action::type:
            for (char16_t c : action.text)
                m_stack.character(c);
            break;
        case Action::ticks:
            for (int i = 0; i < action.count; ++i)
                m_stack.tick(0.04);
            break;
        }
    }

private:
    // Every button, multinode and edit field without a listener reports here.
    void listen(skin::Widget& widget)
    {
        bool reports = dynamic_cast<skin::ButtonWidget*>(&widget) || dynamic_cast<skin::MultiNodeWidget*>(&widget)
            || dynamic_cast<skin::EditWidget*>(&widget);
        if (reports && !widget.listener())
            widget.set_listener(static_cast<skin::ButtonListener*>(this));
        if (auto* edit = dynamic_cast<skin::EditWidget*>(&widget); edit && edit->listener() == static_cast<skin::ButtonListener*>(this))
            edit->set_listener(static_cast<skin::EditListener*>(this));
        for (auto& child : widget.children())
            listen(*child);
    }
    static void print(const std::string& line) { std::cout << "event: " << line << "\n"; }
    static std::string where(skin::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    void clicked(skin::ButtonWidget& button, skin::Point point) override
    {
        print("clicked {" + text::to_utf8(button.id()) + "} " + where(point));
    }
    void text_changed(skin::EditWidget& edit) override
    {
        print("text {" + text::to_utf8(edit.id()) + "} " + text::to_utf8(edit.text()));
    }

    platform::MemoryClipboard m_clipboard;
    skin::TextEntryHost m_host;
    skin::FormStack m_stack;
};

int with_form(const FormOptions& options, const std::function<int(skin::Widget&, skin::FormStack&)>& use)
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
    screens::Dictionary dictionary;
    if (!options.language.empty()) {
        String language = folder.device_path(options.language);
        if (language.empty() || !dictionary.load(language)) {
            std::fprintf(stderr, "tellmark-skin: %s: cannot read the language file\n", options.language.c_str());
            return 1;
        }
    }
    skin::Language::Scope texts(options.language.empty() ? nullptr : &dictionary);
    skin::Widget root;
    try {
        skin::build_form_or_throw(root, skin, text::from_utf8(options.form));
    } catch (const skin::SkinError& e) {
        std::fprintf(stderr, "tellmark-skin: %s: %s\n", options.skin.c_str(), e.what());
        return 1;
    }
    Rows rows(skin, options.row_form, options.rows);
    rows.attach(root);
    Driver driver(root, { options.width, options.height });
    for (const Action& action : options.actions)
        driver.run(action);
    return use(root, driver.stack());
}

int dump(const std::vector<std::string>& args)
{
    FormOptions options;
    if (!parse_form_options(args, 2, options))
        return usage();
    return with_form(options, [](skin::Widget& root, skin::FormStack&) {
        root.dump_lines(0, [](const String& line) { std::cout << text::to_utf8(line); });
        return 0;
    });
}

int render(const std::vector<std::string>& args)
{
    FormOptions options;
    if (!parse_form_options(args, 3, options))
        return usage();
    return with_form(options, [&options](skin::Widget&, skin::FormStack& stack) {
        skin::RenderSurface canvas(skin::Surface16::create(options.width, options.height));
        if (!canvas.surface()) {
            std::fprintf(stderr, "tellmark-skin: no memory for %dx%d\n", options.width, options.height);
            return 1;
        }
        canvas.surface()->clear(0);
        stack.paint(canvas);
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
    std::ifstream in(args[0], std::ios::binary);
    const bool opened = static_cast<bool>(in);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    skin::SkinFile file(bytes.data(), bytes.size());
    std::string problem = !opened ? "cannot read the file" : !file.has_skin_header() ? "not a skin file" : file.check();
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
