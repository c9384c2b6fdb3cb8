/*
 * Finds, chooses and loads language files from one folder into a shared dictionary, and stores the
 * chosen name in the registry under the product's key. list_files gathers the *.lng paths,
 * file_for turns a language name into a path, and load_named checks the name before loading it.
 * choose_at_startup tries candidates in a fixed order, and fill_menu both builds the language menu
 * and handles the choice of one of its rows.
 */
#include "screens/Languages.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "screens/LanguageNames.h"

#include <algorithm>

namespace screens {

namespace {

class FileCollector : public os::FolderVisitor {
public:
    bool on_file(const String& path) override
    {
        m_files.push_back(path);
        return true;
    }
    bool on_folder(const String&) override { return true; }

    std::vector<String> m_files;
};

constexpr char16_t extension[] = u".lng";

}

Languages::Languages(Dictionary& dictionary, StringView product, StringView folder)
    : m_dictionary(dictionary)
    , m_product(product)
    , m_folder(folder)
{
}

String Languages::product_key() const
{
    return u"HKEY_CURRENT_USER\\Software\\Orvane\\" + m_product;
}

bool Languages::is_valid_name(StringView name)
{
    // A name may hold no control character and none of the path characters listed, and may not be
    // "." or "..", so it can only be a plain file name inside the folder.
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (auto c : name)
        if (c < 0x20 || c == 0x7F || StringView(u"\\/:*?\"<>|").find(c) != StringView::npos)
            return false;
    return true;
}

String Languages::title_of(StringView path)
{
    return os::name_without_extension(os::file_name_part(path));
}

std::vector<String> Languages::list_files() const
{
    FileCollector collector;
    // Subfolders are not searched: no folder matches the folder pattern.
    os::enum_folder(m_folder, u"*.lng", u"do_not_search", false, collector);
    return std::move(collector.m_files);
}

String Languages::file_for(StringView name) const
{
    // The device's file system finds "RUSSIAN.lng" under the name
    // "russian.lng"; the host's may not, so the listed names are matched here.
    String folded;
    // An exact title match wins at once; otherwise the first title equal without case is used, and
    // when neither exists the folder and name + ".lng" are joined even though no such file is
    // listed.
    for (auto& path : list_files()) {
        auto title = title_of(path);
        if (title == name)
            return path;
        if (folded.empty() && text::equals_ignoring_case(title, name))
            folded = path;
    }
    return folded.empty() ? os::join(m_folder, String(name) + extension) : folded;
}

bool Languages::load_named(StringView name)
{
    if (!is_valid_name(name)) {
        os::get_log() << "language name refused: " << name << "\n";
        return false;
    }
    return m_dictionary.load(file_for(name));
}

bool Languages::choose_at_startup()
{
    String stored;
    // Candidates in order: the name stored in the registry, the system language's name, "english",
    // then each listed file until one loads.
    if (os::reg_read_string(product_key(), u"Language", stored) && load_named(stored))
        return true;
    auto system = language_names::system_language_name();
    if (!system.empty() && load_named(system))
        return true;
    if (load_named(u"english"))
        return true;
    for (auto& path : list_files())
        if (m_dictionary.load(path))
            return true;
    return false;
}

bool Languages::fill_menu(StringView key, MenuElements& elements, StringView row_template)
{
    if (key == menu_key) {
        auto files = list_files();
        std::sort(files.begin(), files.end());
        const auto current = title_of(m_dictionary.path());
        for (auto& path : files) {
            auto title = title_of(path);
            MenuElement row(row_key_prefix + title, title, String(row_template));
            // A row is checked only when a dictionary is loaded and its title equals the current
            // file's title without case.
            row.checked = !m_dictionary.path().empty() && text::equals_ignoring_case(title, current);
            elements.push_back(std::move(row));
        }
        elements.emplace_back(u"Cancel", String(), String(row_template));
        return false;
    }
    const StringView prefix = row_key_prefix;
    if (!key.starts_with(prefix))
        return false;
    const auto name = key.substr(prefix.size());
    if (!is_valid_name(name)) {
        os::get_log() << "language name refused: " << name << "\n";
        return false;
    }
    const auto path = file_for(name);
    // Choosing the language already loaded changes nothing and returns false; only a successful
    // load is stored and reported as true.
    if (!m_dictionary.path().empty() && os::same_path(path, m_dictionary.path()))
        return false;
    if (!m_dictionary.load(path))
        return false;
    os::reg_write_string(product_key(), u"Language", name);
    os::reg_flush();
    return true;
}

}
