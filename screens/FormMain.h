// The main screen: every note as a scrolling list, newest first, narrowed by
// a phone-keypad filter whose matched letters are highlighted; buttons for a
// new recording, the filter keypad and the menu. It listens to the Document
// and keeps the list in step with its notes.
//
// Two visual states:
//
//   browsing --btnFilter--> filtering
//   filtering --btnCloseFilter, erase on an empty filter, notification 0
//             or 4, end of a delete--> browsing   (close_filter)
//
//   event                     function            on failure
//   btnRecord                 clicked             Document reports it
//   btnFilter                 open_filter         -
//   btnCloseFilter            close_filter        -
//   button0..9, button_hash   type_key            ignored on an empty list
//   button_backspace          erase_key           -
//   item tapped               item_activated      nothing opens
//   delete confirmed          delete_visible_notes  an undeletable file stays
//   Document code 0..11       notified            other codes ignored
//
// Binding throws NodeNotFoundInSkin (no FormMain) or NodeNotFound (a
// required widget is missing); the caller reports it.
#pragma once

#include "notes/DocumentObserver.h"
#include "screens/Dictionary.h"
#include "screens/KeypadFilter.h"
#include "screens/MainScreenHooks.h"
#include "skin/ButtonListener.h"
#include "skin/Color.h"
#include "skin/ImageSlice.h"
#include "skin/Properties.h"
#include "skin/VListWidget.h"
#include "skin/Widget.h"

#include <array>
#include <vector>

namespace notes {
class Document;
}
namespace skin {
class ButtonWidget;
class FormStack;
class RichTextWidget;
}

namespace screens {

class FormMain : public skin::SkinListener,
                 public skin::VListListener,
                 public skin::ButtonListener,
                 public notes::DocumentObserver {
public:
    static constexpr char16_t form_name[] = u"FormMain";
    static constexpr char16_t item_form[] = u"Record";
    static constexpr char16_t highlight_node[] = u"filtered_color";
    static constexpr char16_t letters_file[] = u"%app_path%/keyboard.txt";
    static constexpr char16_t version[] = u"1.03";
    static constexpr std::array<const char16_t*, 6> icon_names {
        u"main_memory", u"main_memory_incoming", u"main_memory_outgoing",
        u"card", u"card_incoming", u"card_outgoing"
    };

    // Loads the keypad letters, binds the skin (throws as above) and
    // registers with the Document and the skin.
    FormMain(skin::Properties& skin, skin::FormStack& stack, notes::Document& document,
        StringView letters_path = letters_file);
    ~FormMain() override;
    FormMain(const FormMain&) = delete;
    FormMain& operator=(const FormMain&) = delete;

    skin::Widget& form() { return m_form; }
    void set_hooks(MainScreenHooks* hooks) { m_hooks = hooks ? hooks : &m_no_hooks; }

    // Shows the form as the current screen.
    void show(bool animated);

    void open_filter();
    void close_filter();
    // A keypad key ("0".."9" or "#"), or erase.
    void type_key(char16_t key);
    void erase_key();
    // The delete walk over the visible notes, from the last to the first
    // (the confirmation dialog's OK calls it), then close_filter.
    void delete_visible_notes();

    const String& filter_keys() const { return m_keys; }
    const std::vector<int>& visible() const { return m_visible; }
    bool filtering() const;
    skin::Color highlight() const { return m_highlight; }
    const Dictionary& letters() const { return m_letters; }

    // skin::SkinListener
    void reload_skin(skin::Properties& skin) override;
    // skin::VListListener
    std::unique_ptr<skin::Widget> create_item(skin::VListWidget& list, int position) override;
    void fill_item(skin::VListWidget& list, skin::Widget& item, int position) override;
    void item_activated(skin::VListWidget& list, int position) override;
    // skin::ButtonListener
    void clicked(skin::ButtonWidget& button, skin::Point point) override;
    // notes::DocumentObserver
    void notified(int32_t code, int32_t parameter) override;

    // Which of the six icons a note at path gets: main memory or card by
    // where it lies, the incoming or outgoing kind by its folder's name.
    static size_t icon_index(StringView path, StringView my_documents);

private:
    void bind();
    void rebuild_visible();
    void update_count();
    int position_of(int note_index) const;
    void fill_runs(skin::RichTextWidget& widget, const String& text);
    void scroll_to(int position);

    skin::Properties& m_skin;
    skin::FormStack& m_stack;
    notes::Document& m_document;
    Dictionary m_letters;
    KeypadFilter m_filter { m_letters };
    MainScreenHooks m_no_hooks;
    MainScreenHooks* m_hooks { &m_no_hooks };

    skin::Widget m_form;
    skin::ButtonWidget* m_record { nullptr };
    skin::ButtonWidget* m_filter_button { nullptr };
    skin::ButtonWidget* m_close_filter { nullptr };
    skin::ButtonWidget* m_menu { nullptr };
    skin::VListWidget* m_list { nullptr };
    skin::Widget* m_keyboard { nullptr };
    std::array<skin::ImageSlice, 6> m_icons;
    skin::Color m_highlight { 0, 0, 0, 255 };
    String m_my_documents;

    String m_keys;
    std::vector<int> m_visible;
};

}
