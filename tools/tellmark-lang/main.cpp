// tellmark-lang: language files for translators.
//
//   tellmark-lang dump FILE
//       every entry as key<TAB>text, sorted by key as the program orders
//       them; control characters, backslashes and broken UTF-16 are escaped
//       (\t \r \n \\ \uXXXX), so each entry is one line.
//   tellmark-lang check FILE [--against REFERENCE] [--needs KEYS]...
//       broken lines, duplicate keys and, with a reference, keys missing from
//       FILE, keys the reference lacks and %macros% of the reference's text
//       that FILE's text drops; with --needs, every key listed in KEYS (a
//       UTF-8 text file, one key a line) that FILE lacks or leaves empty. One
//       line per problem, then a summary.
//   tellmark-lang keys
//       every key the program's own code looks up, one a line, for --needs.
//   tellmark-lang encode SOURCE OUTPUT
//       a UTF-8 source (the same format) written as UTF-16LE with byte-order
//       mark and CR LF line ends, as the program's language files are kept.
//
// FILE and the others are host paths. Exit codes: 0 no problem, 1 problems
// (or a file that cannot be read or written), 2 usage.
#include "core/Text.h"
#include "screens/LanguageFile.h"
#include "screens/LanguageKeys.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using screens::LanguageFileProblem;
using screens::LanguageFileReader;

namespace {

int usage(const std::string& problem)
{
    std::fprintf(stderr, "tellmark-lang: %s\n", problem.c_str());
    std::fprintf(stderr,
        "usage: tellmark-lang dump FILE\n"
        "       tellmark-lang check FILE [--against REFERENCE] [--needs KEYS]...\n"
        "       tellmark-lang keys\n"
        "       tellmark-lang encode SOURCE OUTPUT\n");
    return 2;
}

struct Entry {
    String text;
    uint64_t line { 0 };
};

// Everything a check needs of one file: its entries in order, and what the
// reader and the duplicate search found.
class FileReport : public LanguageFileReader::Sink {
public:
    void on_entry(String&& key, String&& text, uint64_t line) override
    {
        auto [found, added] = m_entries.try_emplace(key, Entry { text, line });
        if (!added) {
            m_problems.push_back({ line, "duplicate key '" + text::to_utf8(key) + "' (first on line "
                    + std::to_string(found->second.line) + "); the later one is used" });
            found->second = { std::move(text), line };
        }
    }
    void on_problem(const LanguageFileProblem& problem) override
    {
        m_problems.push_back({ problem.line, problem.message() });
    }

    struct Problem {
        uint64_t line; // 0: the whole file
        std::string message;
    };
    std::map<String, Entry, std::less<>> m_entries;
    std::vector<Problem> m_problems;
};

// Reads a host file into the report; an error text when it cannot.
std::string read_host_file(const std::string& path, LanguageFileReader::Sink& sink)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return "cannot open the file";
    const auto size = static_cast<int64_t>(in.tellg());
    if (size > LanguageFileReader::max_file_size)
        return "file of " + std::to_string(size) + " bytes is larger than the "
            + std::to_string(LanguageFileReader::max_file_size) + " a language file may have";
    in.seekg(0);
    LanguageFileReader reader(sink);
    std::vector<char> buffer(64 * 1024);
    int64_t total = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        auto got = in.gcount();
        total += got;
        if (total > LanguageFileReader::max_file_size)
            return "file grew past the size a language file may have";
        reader.feed(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<size_t>(got));
    }
    if (in.bad())
        return "read error";
    reader.finish();
    return {};
}

std::string escaped(StringView text)
{
    std::string out;
    String plain;
    auto flush_plain = [&] {
        out += text::to_utf8(plain);
        plain.clear();
    };
    char hex[8];
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (paired) {
            plain.push_back(c);
            plain.push_back(text[++i]);
            continue;
        }
        const char* name = c == u'\t' ? "\\t" : c == u'\r' ? "\\r" : c == u'\n' ? "\\n" : c == u'\\' ? "\\\\" : nullptr;
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool lone_surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (!name && !control && !lone_surrogate) {
            plain.push_back(c);
            continue;
        }
        flush_plain();
        if (name) {
            out += name;
        } else {
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    flush_plain();
    return out;
}

int dump(const std::string& path)
{
    FileReport report;
    if (auto error = read_host_file(path, report); !error.empty()) {
        std::fprintf(stderr, "tellmark-lang: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    for (auto& [key, entry] : report.m_entries)
        std::printf("%s\t%s\n", escaped(key).c_str(), escaped(entry.text).c_str());
    return 0;
}

// The %name% macros of a text, such as "%count%".
std::vector<String> macros(StringView text)
{
    std::vector<String> found;
    size_t start = text.find(u'%');
    while (start != StringView::npos) {
        auto end = text.find(u'%', start + 1);
        if (end == StringView::npos)
            break;
        if (end > start + 1) {
            found.emplace_back(text.substr(start, end - start + 1));
            start = text.find(u'%', end + 1);
        } else {
            start = end;
        }
    }
    return found;
}

// The keys of a --needs file: one UTF-8 key a line, blank lines skipped,
// line ends of either kind. An error text when it cannot be read.
std::string read_needed_keys(const std::string& path, std::vector<String>& keys)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot open the file";
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        auto key = text::from_utf8(line);
        if (text::to_utf8(key) != line)
            return "not valid UTF-8";
        keys.push_back(std::move(key));
    }
    return in.bad() ? "read error" : "";
}

int check(const std::string& path, const std::string& reference_path, const std::vector<std::string>& needs_paths)
{
    FileReport report;
    if (auto error = read_host_file(path, report); !error.empty()) {
        std::printf("%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    auto problems = report.m_problems;
    if (!reference_path.empty()) {
        FileReport reference;
        if (auto error = read_host_file(reference_path, reference); !error.empty()) {
            std::printf("%s: %s\n", reference_path.c_str(), error.c_str());
            return 1;
        }
        for (auto& [key, entry] : reference.m_entries) {
            auto found = report.m_entries.find(key);
            if (found == report.m_entries.end()) {
                problems.push_back({ 0, "missing key '" + text::to_utf8(key) + "' (line "
                        + std::to_string(entry.line) + " of " + reference_path + ")" });
                continue;
            }
            for (auto& macro : macros(entry.text))
                if (found->second.text.find(macro) == String::npos)
                    problems.push_back({ found->second.line, "text of '" + text::to_utf8(key) + "' lacks "
                            + text::to_utf8(macro) + ", which the reference has" });
        }
        for (auto& [key, entry] : report.m_entries)
            if (!reference.m_entries.contains(key))
                problems.push_back({ entry.line, "key '" + text::to_utf8(key) + "' is not in " + reference_path });
    }
    for (auto& needs_path : needs_paths) {
        std::vector<String> needed;
        if (auto error = read_needed_keys(needs_path, needed); !error.empty()) {
            std::printf("%s: %s\n", needs_path.c_str(), error.c_str());
            return 1;
        }
        for (auto& key : needed) {
            auto found = report.m_entries.find(key);
            if (found == report.m_entries.end())
                problems.push_back({ 0, "lacks key '" + text::to_utf8(key) + "', which " + needs_path + " needs" });
            else if (found->second.text.empty())
                problems.push_back({ found->second.line, "empty text for '" + text::to_utf8(key) + "', which "
                        + needs_path + " needs" });
        }
    }
    for (auto& problem : problems) {
        if (problem.line)
            std::printf("%s:%llu: %s\n", path.c_str(), static_cast<unsigned long long>(problem.line),
                problem.message.c_str());
        else
            std::printf("%s: %s\n", path.c_str(), problem.message.c_str());
    }
    std::printf("%s: %zu keys, %zu problem%s\n", path.c_str(), report.m_entries.size(), problems.size(),
        problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

int encode(const std::string& source_path, const std::string& output_path)
{
    std::ifstream in(source_path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tellmark-lang: %s: cannot open the file\n", source_path.c_str());
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (source.size() > static_cast<size_t>(LanguageFileReader::max_file_size)) {
        std::fprintf(stderr, "tellmark-lang: %s: too large for a language file\n", source_path.c_str());
        return 1;
    }
    auto wide = text::from_utf8(source);
    if (text::to_utf8(wide) != source) {
        std::fprintf(stderr, "tellmark-lang: %s: not valid UTF-8\n", source_path.c_str());
        return 1;
    }
    std::string bytes = "\xFF\xFE";
    auto put = [&bytes](char16_t c) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    };
    for (auto c : wide) {
        if (c == u'\r')
            continue;
        if (c == u'\n')
            put(u'\r');
        put(c);
    }
    std::ofstream out(output_path, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
        std::fprintf(stderr, "tellmark-lang: %s: cannot write the file\n", output_path.c_str());
        return 1;
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage("no command given");
    const auto& command = args[0];
    if (command == "dump") {
        if (args.size() != 2)
            return usage("dump takes FILE");
        return dump(args[1]);
    }
    if (command == "check") {
        if (args.size() < 2)
            return usage("check takes FILE [--against REFERENCE] [--needs KEYS]...");
        std::string reference;
        std::vector<std::string> needs;
        for (size_t i = 2; i < args.size(); i += 2) {
            if (i + 1 >= args.size() || (args[i] != "--against" && args[i] != "--needs")
                || (args[i] == "--against" && !reference.empty()))
                return usage("check takes FILE [--against REFERENCE] [--needs KEYS]...");
            (args[i] == "--against" ? reference : needs.emplace_back()) = args[i + 1];
        }
        return check(args[1], reference, needs);
    }
    if (command == "keys") {
        if (args.size() != 1)
            return usage("keys takes nothing");
        for (auto key : screens::language_keys::all)
            std::printf("%s\n", text::to_utf8(key).c_str());
        return 0;
    }
    if (command == "encode") {
        if (args.size() != 3)
            return usage("encode takes SOURCE OUTPUT");
        return encode(args[1], args[2]);
    }
    return usage("unknown command '" + command + "'");
}
