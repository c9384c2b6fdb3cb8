// The program's choice of language: the language files in the program
// folder, the choice at start-up (the stored "Language" value, then the
// device's language, then English, then any file), whether a language menu is
// worth offering, and the language rows of the Settings menu.
#pragma once

#include "core/Text.h"
#include "screens/Dictionary.h"
#include "screens/MenuElement.h"

#include <vector>

namespace screens {

class Languages {
public:
    static constexpr char16_t product_name[] = u"Tellmark";
    // Shown by start-up, in both shipped languages, when no language loads.
    static constexpr char16_t no_languages_message[]
        = u"No languages, please reinstall\nНе найдены языковые файлы, нужна переустановка\n";
    static constexpr char16_t menu_key[] = u"Language";
    static constexpr char16_t row_key_prefix[] = u"Language#";

    // Loads into dictionary, which outlives this object. The folder holding
    // the language files is the program's own unless a test gives another.
    explicit Languages(Dictionary& dictionary, StringView product = product_name, StringView folder = u"%app_path%");

    // Loads the first language that works: the stored choice, the device's
    // language, "english", then every listed file in turn. False when none
    // loads (start-up then tells the user and ends). Writes no choice back.
    bool choose_at_startup();

    // Paths of the *.lng files directly in the folder, in the order the
    // folder walk gives them.
    std::vector<String> list_files() const;
    // True when there is more than one language to choose from.
    bool has_choice() const { return list_files().size() > 1; }

    // The language part of the menu provider. For "Language" it appends one
    // row per file (sorted by path, captioned with the bare file name, the
    // current one checked) and a "Cancel" row. For "Language#<name>" it loads
    // that language and, when that worked and it was not already the one in
    // use, stores the choice and returns true: the caller then reloads the
    // skin so every text is fetched again. False for any other key, for a
    // refused name and for a file that fails to load (the old language stays).
    bool fill_menu(StringView key, MenuElements& elements, StringView row_template = u"MenuElement");

    // A language name must name a file in the folder: not empty, not "." or
    // "..", and without separators, drive colons, wildcards or control
    // characters. Outside data (the registry, menu keys) is held to it.
    static bool is_valid_name(StringView name);
    // The file name without folder and extension.
    static String title_of(StringView path);

    String product_key() const;

private:
    // Loads the named language, finding its file without regard to letter
    // case as the device's file system would.
    bool load_named(StringView name);
    String file_for(StringView name) const;

    Dictionary& m_dictionary;
    String m_product;
    String m_folder;
};

}
