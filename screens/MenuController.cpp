/*
 * Drives one skinned menu form. open asks the provider for rows and compares their keys with those
 * on show. It then repaints the rows, replaces them with the panel sliding in, or closes when none
 * come back. Row taps and key presses arrive through the list listener and MenuForm, while buttons
 * inside rows are queued and run on the form's next frame step. A skin reload rebuilds the form
 * and keeps the current rows and caption.
 */
#include "screens/MenuController.h"

#include "skin/ButtonWidget.h"
#include "skin/FormStack.h"
#include "skin/Language.h"
#include "skin/TextWidget.h"

namespace screens {

// The menu's root: a key press that no row or button takes closes the menu.
class MenuController::MenuForm : public skin::Widget {
public:
    explicit MenuForm(MenuController& owner)
        : m_owner(owner)
    {
    }

    bool key(const skin::KeyEvent& event) override
    {
        // Keys taken by rows or buttons come first; every other key is swallowed so it never
        // reaches the screen below, and a key-down closes an open menu.
        if (Widget::key(event))
            return true;
        if (event.down && m_owner.is_open())
            m_owner.cancel();
        return true;
    }

    void tick(double elapsed) override
    {
        Widget::tick(elapsed);
        // Queued row-button presses run after the children have stepped, once the pressed button
        // is done.
        m_owner.run_pending();
    }

private:
    MenuController& m_owner;
};

namespace {

// Shows or hides without running the widget's animation.
void set_visible_now(skin::Widget& widget, bool visible)
{
    // The animation is detached around set_visible so the change is instant, then put back for the
    // next show.
    auto animation = widget.take_animation();
    widget.set_visible(visible);
    widget.set_animation(std::move(animation));
}

}

MenuController::MenuController(skin::Properties& skin, skin::FormStack& stack, MenuProvider& provider)
    : m_skin(skin)
    , m_stack(stack)
    , m_provider(provider)
    , m_form(std::make_unique<MenuForm>(*this))
{
    bind();
    m_skin.add_listener(this);
}

MenuController::~MenuController()
{
    m_skin.remove_listener(this);
    m_stack.close_form(*m_form, false);
}

void MenuController::bind()
{
    // panel and vlist are required and throw when missing, while caption and cancel may be absent.
    // Rebinding restores the current caption and row count, so a skin reload keeps an open menu's
    // content.
    skin::build_form_or_throw(*m_form, m_skin, form_name);
    m_panel = &skin::find_or_throw(*m_form, u"panel");
    m_list = &skin::find_or_throw<skin::VListWidget>(*m_form, u"vlist");
    m_caption_widget = dynamic_cast<skin::TextWidget*>(m_form->find(u"caption"));
    m_cancel = dynamic_cast<skin::ButtonWidget*>(m_form->find(u"cancel"));
    m_list->set_listener(static_cast<skin::VListListener*>(this));
    if (m_cancel)
        m_cancel->set_listener(static_cast<skin::ButtonListener*>(this));
    if (m_caption_widget)
        m_caption_widget->set_text(m_caption);
    m_list->set_count(static_cast<int>(m_elements.size()));
}

void MenuController::reload_skin(skin::Properties&)
{
    bind();
}

bool MenuController::is_open() const
{
    return m_stack.contains(*m_form);
}

bool MenuController::animating() const
{
    auto* animation = m_panel->animation();
    return animation && animation->running();
}

bool MenuController::same_keys(const MenuElements& a, const MenuElements& b) const
{
    // Empty lists never count as the same, so an empty answer always goes on to close the menu.
    if (a.size() != b.size() || a.empty())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key)
            return false;
    return true;
}

void MenuController::open(StringView key, StringView caption, bool over)
{
    String shown = caption.empty() ? skin::Language::text(key) : String(caption);
    MenuElements fresh;
    m_provider.fill_menu(key, shown, fresh);
    // An over-open always rebuilds. Otherwise identical keys in the same order, as after toggling
    // Speaker, mean only checks or captions changed, and the rows are repainted in place without a
    // slide.
    const bool same = !over && same_keys(fresh, m_elements);
    m_elements = std::move(fresh);
    m_caption = shown;
    if (m_caption_widget)
        m_caption_widget->set_text(m_caption);
    if (same) {
        m_list->refresh();
        return;
    }
    set_visible_now(*m_panel, false);
    // A new menu starts at its first row.
    m_list->scroller().stop();
    m_list->scroller().set_offset(0.0);
    m_list->set_count(static_cast<int>(m_elements.size()));
    if (m_elements.empty()) {
        close();
        return;
    }
    // Only a first open or an over-open pushes the form; a replacement reuses the form already
    // shown.
    if (over || !is_open())
        m_stack.show_form(*m_form, true, true);
    m_panel->set_visible(true);
}

void MenuController::choose(int position)
{
    if (position < 0 || position >= static_cast<int>(m_elements.size()) || animating() || !is_open())
        return;
    // Copied because open replaces m_elements, which would leave a reference dangling.
    MenuElement chosen = m_elements[static_cast<size_t>(position)];
    if (!chosen.enabled)
        return;
    open(chosen.key, chosen.caption, false);
}

void MenuController::button_pressed(StringView name)
{
    if (animating() || !is_open())
        return;
    open(name, {}, false);
}

void MenuController::cancel()
{
    String caption;
    MenuElements none;
    // The provider hears the empty key; any rows it adds are discarded.
    m_provider.fill_menu({}, caption, none);
    m_elements.clear();
    m_list->set_count(0);
    close();
}

void MenuController::close()
{
    // A queued row-button press is dropped so it cannot reopen the closed menu.
    m_pending_button.clear();
    m_stack.close_form(*m_form, true);
}

String MenuController::template_of(const MenuElement& element) const
{
    // Example: a disabled row with template MenuElement4Buttons becomes
    // MenuElement4ButtonsDisabled, and one with no template becomes MenuElementDisabled.
    String name = element.template_name.empty() ? String(default_template) : element.template_name;
    if (!element.enabled)
        name += disabled_suffix;
    return name;
}

std::unique_ptr<skin::Widget> MenuController::create_item(skin::VListWidget&, int)
{
    // An empty item; fill_item builds the template its row needs.
    return std::make_unique<skin::Widget>();
}

void MenuController::fill_item(skin::VListWidget&, skin::Widget& item, int position)
{
    if (position < 0 || position >= static_cast<int>(m_elements.size()))
        return;
    const MenuElement& element = m_elements[static_cast<size_t>(position)];
    // The list reuses items for other rows: an item holding another
    // template is built again. The item's id remembers its template.
    String wanted = template_of(element);
    if (item.id() != wanted || item.children().empty()) {
        // A skin without the disabled variant draws the row with the
        // enabled one (it still cannot be chosen).
        if (!item.build_form(m_skin, wanted)) {
            MenuElement enabled = element;
            enabled.enabled = true;
            skin::build_form_or_throw(item, m_skin, template_of(enabled));
        }
        // The id keeps the wanted name even after a fallback, so this item does not try the
        // missing disabled template again.
        item.set_id(wanted);
        for (auto* name : row_buttons)
            if (auto* button = dynamic_cast<skin::ButtonWidget*>(item.find(name)))
                button->set_listener(static_cast<skin::ButtonListener*>(this));
    }
    // A keyless row, such as the four-button row, keeps its template's own text.
    if (!element.key.empty()) {
        if (auto* text = dynamic_cast<skin::TextWidget*>(item.find(u"#text")))
            text->set_text(element.caption.empty() ? skin::Language::text(element.key) : element.caption);
    }
    if (auto* separator = item.find(u"separator"))
        separator->set_visible(element.separator);
    if (auto* checked = item.find(u"checked"))
        checked->set_visible(element.checked);
    item.mark_repaint();
}

void MenuController::item_activated(skin::VListWidget&, int position)
{
    choose(position);
}

void MenuController::clicked(skin::ButtonWidget& button, skin::Point)
{
    if (&button == m_cancel) {
        cancel();
        return;
    }
    // The new rows may rebuild the row that holds this button, so the press
    // is acted on at the next frame step, after the button has finished.
    m_pending_button = button.id();
}

void MenuController::run_pending()
{
    if (m_pending_button.empty())
        return;
    // Taken out before acting, so each press runs once; a press arriving while the panel slides is
    // dropped by button_pressed.
    String name = std::move(m_pending_button);
    m_pending_button.clear();
    button_pressed(name);
}

}
