/*
 * Builds the main screen's menu rows for each key MenuController asks about and carries out those
 * rows' actions on the Document, its settings, the host screen and the language list. fill_menu is
 * the single entry point. A key either yields rows, which keep the menu open, or runs an action
 * and yields none, which closes the menu. Every key is afterwards offered to Languages too. The
 * listed notes are read afresh from the host through listed() each time they are needed.
 */
#include "screens/MainMenu.h"

#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Path.h"
#include "notes/Document.h"
#include "notes/NotesStorage.h"
#include "screens/LanguageKeys.h"
#include "screens/Languages.h"
#include "screens/MainMenuHost.h"
#include "skin/Language.h"

#include <algorithm>

namespace screens {

namespace keys = language_keys;

namespace {

// Copies text with each occurrence of macro replaced by value, scanning on from just past each
// replacement, so a value that contains macro is not replaced again. An empty macro stops at once
// and returns the text unchanged. Example: "Delete %count%?" with "%count%" and "3" gives "Delete
// 3?".
String replace_all(StringView text, StringView macro, StringView value)
{
    String result;
    size_t at = 0;
    while (true) {
        auto found = text.find(macro, at);
        if (found == StringView::npos || macro.empty())
            break;
        result.append(text.substr(at, found - at)).append(value);
        at = found + macro.size();
    }
    result.append(text.substr(at));
    return result;
}

// A row captioned later with the language text of key, its check mark shown when checked.
MenuElement row(StringView key, bool checked = false)
{
    MenuElement element { String(key) };
    element.checked = checked;
    return element;
}

}

MainMenu::MainMenu(skin::Properties& skin, skin::FormStack& stack, notes::Document& document, Languages& languages,
    MainMenuHost& host, device::HardwareKeys keys)
    : m_document(document)
    , m_languages(languages)
    , m_host(host)
    , m_keys(keys)
    , m_menu(skin, stack, *this)
    , m_confirmation(skin, stack, *this)
    , m_error(skin, stack)
    , m_quick_record(skin, stack, keys)
    , m_about(skin, stack)
    , m_reload(skin, stack)
{
}

void MainMenu::open()
{
    m_menu.open(keys::MainMenu, {}, true);
}

std::vector<size_t> MainMenu::listed() const
{
    auto visible = m_host.visible_notes();
    const size_t count = m_document.notes().size();
    // Only indexes of notes that exist, each once, in the Document's order.
    visible.erase(std::remove_if(visible.begin(), visible.end(), [&](size_t n) { return n >= count; }), visible.end());
    // Example with five notes: host indexes {4, 1, 9, 1} lose 9, sort to {1, 1, 4} and dedupe to
    // {1, 4}.
    std::sort(visible.begin(), visible.end());
    visible.erase(std::unique(visible.begin(), visible.end()), visible.end());
    return visible;
}

void MainMenu::fill_menu(StringView key, String& caption, MenuElements& elements)
{
    if (key == keys::MainMenu) {
        // A keyless first row whose template may carry the row buttons MenuController listens to
        // (About, Help, Minimize, Exit); pressing one opens that button's name as a key.
        elements.push_back(MenuElement({}, {}, u"MenuElement4Buttons"));
        elements.push_back(row(keys::File));
        elements.push_back(row(keys::Settings));
        elements.push_back(row(keys::Cancel));
    } else if (key == keys::File) {
        file_rows(elements);
    } else if (key == keys::DeleteFiles) {
        // Branches that only act push no rows, and a menu answered with no rows closes; deletion
        // itself waits for dialog_confirmed.
        ask_delete();
    } else if (key == keys::Move) {
        move_listed();
    } else if (key == keys::Refresh) {
        m_document.rebuild_notes_list();
    } else if (key == keys::Settings) {
        settings_rows(caption, elements);
    } else if (key == keys::Format) {
        choice_rows({ keys::Mp3Low, keys::Mp3Middle, keys::Mp3High }, m_document.settings().format(), true, elements);
    } else if (key == keys::Boost) {
        choice_rows({ keys::BoostOff, keys::Boost1, keys::Boost2, keys::Boost3 }, m_document.settings().boost(), false,
            elements);
    } else if (settings_action(key)) {
        m_document.save_settings();
        settings_rows(caption, elements);
    } else if (key == keys::QuickRecord) {
        m_quick_record.show();
    } else if (key == keys::Minimize) {
        m_host.minimize();
    } else if (key == keys::Help) {
        open_help();
    } else if (key == keys::About) {
        m_about.show();
    } else if (key == keys::Exit) {
        m_document.stop();
        m_host.quit();
    }
    // The language rows and choices; a language that loaded reloads the skin.
    if (m_languages.fill_menu(key, elements))
        m_reload.start();
}

void MainMenu::file_rows(MenuElements& elements)
{
    if (!listed().empty())
        elements.push_back(row(keys::DeleteFiles));
    if (can_move())
        elements.push_back(row(keys::Move));
    elements.push_back(row(keys::Refresh));
    elements.push_back(row(keys::Cancel));
}

void MainMenu::settings_rows(String& caption, MenuElements& elements)
{
    auto& settings = m_document.settings();
    // Overwrites the caption MenuController passed in, so Settings keeps its title when reached
    // through a choice menu's closing row, whose caption is the Cancel text.
    caption = skin::Language::text(keys::Settings);
    elements.push_back(row(keys::AutoRecord, settings.auto_record()));
    elements.push_back(row(keys::Speaker, settings.speaker()));
    // The Format row's caption is the current format's language text rather than the word Format.
    elements.push_back(MenuElement(keys::Format, skin::Language::text(settings.format())));
    elements.push_back(row(keys::Boost, settings.boost() != keys::BoostOff));
    if (m_keys.count() > 0)
        elements.push_back(row(keys::QuickRecord));
    if (m_languages.has_choice())
        elements.push_back(row(keys::Language));
    elements.push_back(row(keys::Cancel));
}

void MainMenu::choice_rows(const std::initializer_list<const char16_t*>& choices, StringView current,
    bool first_checkable, MenuElements& elements)
{
    bool first = true;
    for (auto* choice : choices) {
        // A row is checked when it matches current, except the first row when first_checkable is
        // false: with Boost at BoostOff no row is checked, while Format checks Mp3Low when it is
        // current.
        elements.push_back(row(choice, (first_checkable || !first) && current == choice));
        first = false;
    }
    // This closing row has key Settings, so choosing it reopens the Settings rows.
    elements.push_back(MenuElement(keys::Settings, skin::Language::text(keys::Cancel)));
}

// True tells fill_menu to save and show the Settings rows; false means key is not a settings
// action.
bool MainMenu::settings_action(StringView key)
{
    auto& settings = m_document.settings();
    if (key == keys::AutoRecord) {
        toggle_auto_record();
    } else if (key == keys::Speaker) {
        settings.set_speaker(!settings.speaker());
    } else if (key == keys::Mp3Low || key == keys::Mp3Middle || key == keys::Mp3High) {
        settings.set_format(key);
    } else if (key == keys::BoostOff || key == keys::Boost1 || key == keys::Boost2 || key == keys::Boost3) {
        m_document.set_boost(key);
    } else {
        return false;
    }
    return true;
}

void MainMenu::toggle_auto_record()
{
    auto& settings = m_document.settings();
    const bool on = !settings.auto_record();
    // The setting follows the notification: a check mark never shows
    // automatic recording that the phone would not start.
    if (!m_document.set_call_notification(on)) {
        os::get_log() << "AutoRecord: the call notification could not be " << (on ? "registered" : "removed") << "\n";
        // The setting and its check mark stay unchanged; fill_menu still saves and shows Settings.
        return;
    }
    settings.set_auto_record(on);
}

void MainMenu::ask_delete()
{
    // The count is taken when asking; delete_listed reads the list again after confirmation.
    auto text = replace_all(skin::Language::text(keys::Confirm_deleting), count_macro, text::number(listed().size()));
    m_confirmation.show(text, keys::DeleteFiles);
}

void MainMenu::dialog_confirmed(Dialog& dialog)
{
    // Only the confirmation opened for DeleteFiles leads to deleting.
    if (&dialog == &m_confirmation && m_confirmation.purpose() == keys::DeleteFiles)
        delete_listed();
}

void MainMenu::delete_listed()
{
    os::get_log() << "os::delete_file 3\n";
    auto visible = listed();
    auto& notes = m_document.notes();
    // From the last down, so the indexes not yet visited stay valid.
    for (auto n = visible.rbegin(); n != visible.rend(); ++n) {
        if (os::delete_file(notes[*n].path))
            notes.remove_at(*n);
        else
            os::get_log() << "delete kept " << notes[*n].path << "\n";
    }
    m_host.close_filter();
}

bool MainMenu::can_move() const
{
    // Fewer than two storage entries leaves nowhere else to move to.
    if (notes::NotesStorage::build_storage_list().size() < 2)
        return false;
    auto documents = os::expand_path(u"%my_documents%");
    auto& notes = m_document.notes();
    // Only listed notes under the documents folder count.
    for (auto n : listed())
        if (os::path_inside_folder(documents, notes[n].path))
            return true;
    return false;
}

bool MainMenu::move_listed()
{
    auto storages = notes::NotesStorage::build_storage_list();
    if (storages.size() < 2)
        return true;
    // The destination is the last entry of the storage list.
    const String folder = storages.back().path;
    auto documents = os::expand_path(u"%my_documents%");
    auto& notes = m_document.notes();
    // The folder is checked or created once; if that fails, the first note needing a move reports
    // the error, and notes moved before a failure stay moved.
    bool ready = os::FileInfo(folder).is_directory() || os::create_folder(folder);
    for (auto n : listed()) {
        if (!os::path_inside_folder(documents, notes[n].path))
            continue;
        if (!ready || !notes.move_note(n, folder)) {
            os::get_log() << "Move stopped at " << notes[n].path << "\n";
            m_error.show(skin::Language::text(keys::Sorry_cannot_move_files));
            return false;
        }
    }
    return true;
}

bool MainMenu::open_help()
{
    String page = skin::Language::text(keys::Help_link);
    // The page name comes from the language file: a plain file name in the
    // help folder, never a path that leads elsewhere.
    if (!Languages::is_valid_name(page)) {
        os::get_log() << "Help page name refused: " << page << "\n";
        return false;
    }
    // help_folder ends in a separator, so the page name is appended directly.
    String path = String(help_folder) + page;
    if (!os::FileInfo(path).exists()) {
        os::get_log() << "Help page missing: " << path << "\n";
        return false;
    }
    if (!os::execute_file(path, {})) {
        os::get_log() << "Help page not opened: " << path << "\n";
        return false;
    }
    return true;
}

}
