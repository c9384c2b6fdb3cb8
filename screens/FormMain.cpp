/*
 * Drives the main list. m_visible holds, in document order, the indices of the notes whose artist
 * or title matches the typed keys, or of all notes when no keys are typed. The list widget asks
 * create_item and fill_item for rows by their position in m_visible. Keypad clicks edit m_keys and
 * rebuild m_visible, while Document notifications rebuild, refresh or close the filter. The filter
 * state lives in widget visibility, which bind() resets on every skin load.
 */
#include "screens/FormMain.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Path.h"
#include "notes/Document.h"
#include "screens/LanguageKeys.h"
#include "skin/ButtonWidget.h"
#include "skin/FormStack.h"
#include "skin/ImageWidget.h"
#include "skin/Language.h"
#include "skin/RichTextWidget.h"

namespace screens {

namespace {

// These offsets are added to a base of 0 (main memory) or card_icons (card) to index icon_names:
// incoming is 1 or 4, outgoing is 2 or 5.
constexpr int incoming_offset = 1;
constexpr int outgoing_offset = 2;
constexpr size_t card_icons = 3;

}

FormMain::FormMain(skin::Properties& skin, skin::FormStack& stack, notes::Document& document, StringView letters_path)
    : m_skin(skin)
    , m_stack(stack)
    , m_document(document)
{
    // A missing keyboard.txt leaves every key standing for itself.
    if (!m_letters.load(letters_path))
        os::get_log() << "FormMain: no keypad letters in " << letters_path << "\n";
    m_my_documents = os::expand_path(u"%my_documents%");
    bind();
    m_skin.add_listener(this);
    // Registered only after bind(), so notifications always find the list and buttons bound.
    m_document.register_observer(this);
}

FormMain::~FormMain()
{
    m_document.unregister_observer(this);
    m_skin.remove_listener(this);
    m_stack.close_form(m_form, false);
}

void FormMain::bind()
{
    skin::build_form_or_throw(m_form, m_skin, form_name);
    m_record = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnRecord");
    m_filter_button = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnFilter");
    m_close_filter = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnCloseFilter");
    m_menu = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnMenu");
    m_list = &skin::find_or_throw<skin::VListWidget>(m_form, u"list");
    m_keyboard = &skin::find_or_throw(m_form, u"KeyboardContainer");
    // The casts pick the ButtonListener base, because this object is also a VListListener,
    // SkinListener and DocumentObserver.
    for (auto* button : { m_record, m_filter_button, m_close_filter, m_menu })
        button->set_listener(static_cast<skin::ButtonListener*>(this));
    static constexpr const char16_t* keypad_ids[] = {
        u"button0", u"button1", u"button2", u"button3", u"button4", u"button5",
        u"button6", u"button7", u"button8", u"button9", u"button_backspace", u"button_hash"
    };
    for (const char16_t* id : keypad_ids)
        skin::find_or_throw<skin::ButtonWidget>(*m_keyboard, id).set_listener(static_cast<skin::ButtonListener*>(this));
    m_list->set_listener(static_cast<skin::VListListener*>(this));

    for (size_t i = 0; i < icon_names.size(); ++i)
        m_icons[i] = m_skin.picture_property(m_skin.find_form(icon_names[i]), u"src");
    // Opaque black is passed as the color to use when the skin gives none.
    m_highlight = m_skin.color_property(m_skin.find_form(highlight_node), u"color", skin::Color { 0, 0, 0, 255 });

    // Every bind starts in the browsing state: the keypad and the close button are hidden and the
    // filter button is shown.
    m_close_filter->set_visible(false);
    m_keyboard->set_visible(false);
    m_filter_button->set_visible(true);
    update_count();
}

void FormMain::reload_skin(skin::Properties&)
{
    // The form leaves the stack while it is rebuilt and, if it was shown, comes back without
    // animation.
    bool shown = m_stack.contains(m_form);
    if (shown)
        m_stack.close_form(m_form, false);
    bind();
    if (shown)
        m_stack.show_form(m_form, false, false);
}

void FormMain::show(bool animated)
{
    m_stack.show_form(m_form, false, animated);
}

bool FormMain::filtering() const
{
    // The close button is shown only while filtering, so its visibility is the state.
    return m_close_filter->visible();
}

size_t FormMain::icon_index(StringView path, StringView my_documents)
{
    // Inside the folder, not merely beginning like it ("\My Documents2").
    String folder_prefix = os::strip_trailing_separator(my_documents);
    // With my_documents "\My Documents\", the prefix is "\My Documents". "\My
    // Documents\Incoming\x" matches case-insensitively, and the next character is a separator, so
    // it is main memory. In "\My Documents2\x" the next character is '2', so that path counts as
    // card.
    bool main_memory = path.size() > folder_prefix.size()
        && text::equals_ignoring_case(path.substr(0, folder_prefix.size()), folder_prefix)
        && os::is_separator(path[folder_prefix.size()]);
    size_t base = main_memory ? 0 : card_icons;
    // The last folder name decides the kind; "Incoming" and "Outgoing" are compared
    // case-sensitively, and any other name gets the plain icon.
    String folder = os::file_name_part(os::strip_trailing_separator(os::folder_part(path)));
    if (folder == u"Incoming")
        return base + incoming_offset;
    if (folder == u"Outgoing")
        return base + outgoing_offset;
    return base;
}

void FormMain::rebuild_visible()
{
    const auto& notes = m_document.notes();
    m_visible.clear();
    for (size_t i = 0; i < notes.size(); ++i) {
        if (m_keys.empty() || m_filter.match(notes[i].artist, m_keys) >= 0 || m_filter.match(notes[i].title, m_keys) >= 0)
            m_visible.push_back(static_cast<int>(i));
    }
}

void FormMain::update_count()
{
    m_list->set_count(static_cast<int>(m_visible.size()));
}

int FormMain::position_of(int note_index) const
{
    // Returns -1 for a note that is filtered out; callers then skip it.
    for (size_t p = 0; p < m_visible.size(); ++p) {
        if (m_visible[p] == note_index)
            return static_cast<int>(p);
    }
    return -1;
}

std::unique_ptr<skin::Widget> FormMain::create_item(skin::VListWidget&, int)
{
    auto item = std::make_unique<skin::Widget>();
    skin::build_form_or_throw(*item, m_skin, item_form);
    // Looking the three widgets up here makes a skin that lacks one throw when the row is created,
    // before fill_item relies on them.
    skin::find_or_throw<skin::ImageWidget>(*item, u"icon");
    skin::find_or_throw<skin::RichTextWidget>(*item, u"artist");
    skin::find_or_throw<skin::RichTextWidget>(*item, u"name");
    return item;
}

void FormMain::fill_runs(skin::RichTextWidget& widget, const String& text)
{
    int at = m_keys.empty() ? -1 : m_filter.match(text, m_keys);
    if (at < 0) {
        widget.set_runs({ { text, widget.font(), widget.color() } });
        return;
    }
    size_t start = static_cast<size_t>(at);
    // The highlight is clipped at the end of the text. A match at 3 in a 5-character text with 4
    // keys highlights min(4, 2) = 2 characters; the first run may be empty.
    size_t length = std::min(m_keys.size(), text.size() - start);
    widget.set_runs({
        { text.substr(0, start), widget.font(), widget.color() },
        { text.substr(start, length), widget.font(), m_highlight },
        { text.substr(start + length), widget.font(), widget.color() },
    });
}

void FormMain::fill_item(skin::VListWidget&, skin::Widget& item, int position)
{
    // A position or note index that no longer fits leaves the row unfilled.
    if (position < 0 || static_cast<size_t>(position) >= m_visible.size())
        return;
    size_t index = static_cast<size_t>(m_visible[static_cast<size_t>(position)]);
    const auto& notes = m_document.notes();
    if (index >= notes.size())
        return;
    const notes::NoteEntry& note = notes[index];
    skin::find_or_throw<skin::ImageWidget>(item, u"icon").set_picture(m_icons[icon_index(note.path, m_my_documents)]);
    fill_runs(skin::find_or_throw<skin::RichTextWidget>(item, u"artist"), note.artist);
    fill_runs(skin::find_or_throw<skin::RichTextWidget>(item, u"name"), note.title);
}

void FormMain::item_activated(skin::VListWidget&, int position)
{
    if (position < 0 || static_cast<size_t>(position) >= m_visible.size())
        return;
    int index = m_visible[static_cast<size_t>(position)];
    // Playback starts at 0.0. The view opens only when play succeeded, and it gets the note index,
    // not the list position.
    if (m_document.play(m_document.notes()[static_cast<size_t>(index)].path, 0.0))
        m_hooks->show_view(index);
}

void FormMain::clicked(skin::ButtonWidget& button, skin::Point)
{
    StringView id = button.id();
    if (&button == m_record)
        m_document.record(String(), String(), notes::Document::ask_phone, false);
    else if (&button == m_filter_button)
        open_filter();
    else if (&button == m_close_filter)
        close_filter();
    else if (&button == m_menu)
        m_hooks->open_menu(language_keys::MainMenu);
    else if (id == u"button_backspace")
        erase_key();
    else if (id == u"button_hash")
        type_key(u'#');
    else if (id.size() == 7 && id.substr(0, 6) == u"button" && id[6] >= u'0' && id[6] <= u'9')
        type_key(id[6]);
}

void FormMain::open_filter()
{
    m_filter_button->set_visible(false);
    m_close_filter->set_visible(true);
    m_keyboard->set_visible(true);
}

void FormMain::close_filter()
{
    m_filter_button->set_visible(true);
    m_close_filter->set_visible(false);
    m_keys.clear();
    rebuild_visible();
    update_count();
    if (m_keyboard->visible())
        m_keyboard->set_visible(false);
}

void FormMain::type_key(char16_t key)
{
    // Nothing can be narrowed on an empty list, so keys are ignored while no note is visible.
    if (m_visible.empty())
        return;
    m_keys += key;
    rebuild_visible();
    update_count();
}

void FormMain::erase_key()
{
    // Erasing on an empty filter leaves the filter altogether.
    if (m_keys.empty()) {
        close_filter();
        return;
    }
    m_keys.pop_back();
    rebuild_visible();
    update_count();
}

void FormMain::delete_visible_notes()
{
    os::get_log() << "os::delete_file 3\n";
    auto& notes = m_document.notes();
    // The walk runs from the end, so each removal happens at a higher index than any still to
    // visit. With visible {2, 5}, note 5 goes first and index 2 stays valid. A file that could not
    // be deleted keeps its note.
    for (size_t p = m_visible.size(); p-- > 0;) {
        size_t index = static_cast<size_t>(m_visible[p]);
        if (index < notes.size() && os::delete_file(notes[index].path))
            notes.remove_at(index);
    }
    // After the removals m_visible is stale; close_filter clears the keys and rebuilds it.
    close_filter();
}

void FormMain::scroll_to(int position)
{
    if (position < 0)
        return;
    int height = m_list->item_height();
    // Position 3 with items 40 high reveals the range from 120 to 160.
    m_list->scroller().reveal(position * height, height);
    m_list->refresh();
}

void FormMain::notified(int32_t code, int32_t parameter)
{
    switch (code) {
    case notes::Document::notes_rebuilt:
        // A rebuilt note set drops the filter, which also rebuilds the visible list.
        close_filter();
        break;
    case notes::Document::note_found:
    case notes::Document::note_removed:
        // Found or removed notes rebuild the visible list and keep the typed keys.
        rebuild_visible();
        update_count();
        break;
    case notes::Document::note_changed:
        // A change to a note that is filtered out needs no redraw.
        if (position_of(parameter) >= 0)
            m_list->refresh();
        break;
    case notes::Document::record_started:
        // The filter closes first, so the new note is visible and has a position to scroll to.
        close_filter();
        scroll_to(position_of(parameter));
        m_hooks->show_recording(true);
        break;
    case notes::Document::record_appended:
        m_hooks->show_recording(true);
        break;
    case notes::Document::card_problem:
        m_hooks->show_error(skin::Language::text(language_keys::Sorry_card_problem));
        break;
    case notes::Document::writer_failed:
        m_hooks->show_error(skin::Language::text(language_keys::Sorry_no_memory));
        break;
    case notes::Document::buffer_failed:
        m_hooks->show_error(skin::Language::text(language_keys::Sorry_too_slow_device));
        break;
    default:
        break;
    }
}

}
