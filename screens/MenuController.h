// One skinned menu sheet shared by a screen's whole menu tree: it shows the
// rows a MenuProvider fills for a key on the skin form "Menu" (children
// "panel", "vlist", optional "caption" and "cancel"), and turns a chosen row,
// a button of a four-button row, "cancel" or a key into the next call of the
// provider. Rows are drawn by the skin element the element names (default
// "MenuElement", with "Disabled" appended for a disabled row).
//
//   closed --open(k, c, over = true), rows--> open (form over the screen)
//   open   --choose / button: provider fills rows, same keys--> open (rows redrawn)
//   open   --choose / button: other rows--> open (content replaced, panel slides in)
//   open   --choose / button: no rows--> closed
//   open   --cancel, untaken key press--> closed (provider gets the empty key)
//
// | transition        | function                                          |
// |-------------------|---------------------------------------------------|
// | closed -> open    | open(over = true)                                 |
// | open -> open      | open(over = false), via choose() and button_pressed() |
// | open -> closed    | open() with no rows, cancel()                     |
//
// While the panel's show animation runs, row taps and buttons are ignored,
// so a second tap on a sliding menu does not act twice. A skin without the
// form or a required child throws the skin framework's errors.
#pragma once

#include "screens/MenuElement.h"
#include "screens/MenuProvider.h"
#include "skin/ButtonListener.h"
#include "skin/Properties.h"
#include "skin/VListWidget.h"
#include "skin/Widget.h"

#include <memory>

namespace skin {
class ButtonWidget;
class FormStack;
class TextWidget;
}

namespace screens {

class MenuController : public skin::VListListener, public skin::ButtonListener, public skin::SkinListener {
public:
    static constexpr char16_t form_name[] = u"Menu";
    static constexpr char16_t default_template[] = u"MenuElement";
    static constexpr char16_t disabled_suffix[] = u"Disabled";
    // The buttons a four-button row may carry; pressing one opens its name.
    static constexpr const char16_t* row_buttons[] = { u"About", u"Help", u"Minimize", u"Exit" };

    MenuController(skin::Properties& skin, skin::FormStack& stack, MenuProvider& provider);
    ~MenuController() override;
    MenuController(const MenuController&) = delete;
    MenuController& operator=(const MenuController&) = delete;

    // Opens the menu of key (see the table above). An empty caption shows
    // the language text of key.
    void open(StringView key, StringView caption = {}, bool over = true);
    // The row at position was chosen: an enabled row opens its key in place.
    void choose(int position);
    // A button of a four-button row was pressed.
    void button_pressed(StringView name);
    // Tells the provider (empty key) and closes.
    void cancel();
    // A button of a four-button row pressed since the last frame step is
    // acted on now (the menu form's frame step calls this).
    void run_pending();

    bool is_open() const;
    const MenuElements& elements() const { return m_elements; }
    const String& caption() const { return m_caption; }
    skin::Widget& form() { return *m_form; }
    skin::VListWidget& list() { return *m_list; }
    // True while the panel slides in; input on rows is ignored then.
    bool animating() const;

    // VListListener
    std::unique_ptr<skin::Widget> create_item(skin::VListWidget& list, int position) override;
    void fill_item(skin::VListWidget& list, skin::Widget& item, int position) override;
    void item_activated(skin::VListWidget& list, int position) override;
    // ButtonListener
    void clicked(skin::ButtonWidget& button, skin::Point point) override;
    // SkinListener: the form is built again from the new skin.
    void reload_skin(skin::Properties& skin) override;

private:
    class MenuForm;

    void bind();
    void close();
    String template_of(const MenuElement& element) const;
    bool same_keys(const MenuElements& a, const MenuElements& b) const;

    skin::Properties& m_skin;
    skin::FormStack& m_stack;
    MenuProvider& m_provider;
    std::unique_ptr<skin::Widget> m_form;
    skin::Widget* m_panel { nullptr };
    skin::VListWidget* m_list { nullptr };
    skin::TextWidget* m_caption_widget { nullptr };
    skin::ButtonWidget* m_cancel { nullptr };
    MenuElements m_elements;
    String m_caption;
    String m_pending_button;
};

}
