/*
 * Keeps a string value and shows it either in the "#text" label or in the "#edit" field, switching
 * to the field on a press and back when text entry ends. The widget listens to its own edit field
 * and clear button, keeps m_value in step with the edit's text through text_changed, and passes
 * the edit's reports on to its own listener when that is an edit listener.
 */
#include "skin/LabelEditWidget.h"

#include "skin/ButtonWidget.h"
#include "skin/Language.h"
#include "skin/TextEntryHost.h"

namespace skin {

void LabelEditWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    String key = skin.string_property(record, u"text");
    // An absent key leaves the value empty instead of being looked up.
    m_value = key.empty() ? String() : Language::text(key);
    m_edit = dynamic_cast<EditWidget*>(find(u"#edit"));
    m_label = dynamic_cast<TextWidget*>(find(u"#text"));
    m_clear = find(u"clear");
    if (m_edit) {
        // The listener is set before set_text, so the starting text reaches text_changed the way
        // later changes do.
        m_edit->set_listener(static_cast<EditListener*>(this));
        m_edit->set_text(m_value);
    }
    if (auto* button = dynamic_cast<ButtonWidget*>(m_clear))
        button->set_listener(static_cast<ButtonListener*>(this));
    m_editing = false;
    show_label();
}

EditListener* LabelEditWidget::outer() const { return dynamic_cast<EditListener*>(listener()); }

void LabelEditWidget::set_value(StringView value)
{
    // An equal value returns early, so listeners hear nothing for a repeated value.
    if (m_value == value)
        return;
    m_value = String(value);
    if (m_label)
        m_label->set_text(m_value);
    if (m_edit)
        m_edit->set_text(m_value); // tells text_changed, which tells the listener
    else if (EditListener* l = outer(); l && m_edit)
        l->text_changed(*m_edit);
}

void LabelEditWidget::show_label()
{
    if (m_label) {
        m_label->set_text(m_value);
        m_label->set_visible(true);
    }
    // The edit field is shown here only when there is no label to show the value in.
    if (m_edit)
        m_edit->set_visible(!m_label);
}

void LabelEditWidget::begin_editing()
{
    if (m_editing || !m_edit)
        return;
    m_editing = true;
    if (m_label)
        m_label->set_visible(false);
    m_edit->set_visible(true);
    // Selects the whole value, from 0 to its length.
    m_edit->set_selection(0, static_cast<int>(m_value.size()));
    if (TextEntryHost* host = TextEntryHost::current())
        host->start(*m_edit);
}

bool LabelEditWidget::pointer(const PointerEvent& event)
{
    // The clear button and a shown edit field take their own events.
    if (Widget::pointer(event))
        return true;
    // Only a fresh press that no child took starts editing; a cancelled press, or any press while
    // editing, is left unhandled.
    if (event.down && !event.cancel && !m_editing && m_edit) {
        begin_editing();
        return true;
    }
    return false;
}

void LabelEditWidget::text_changed(EditWidget& edit)
{
    m_value = edit.text();
    if (m_label)
        m_label->set_text(m_value);
    if (EditListener* l = outer())
        l->text_changed(edit);
}

void LabelEditWidget::entry_ended(EditWidget& edit)
{
    if (m_editing) {
        m_editing = false;
        show_label();
    }
    if (EditListener* l = outer())
        l->entry_ended(edit);
}

void LabelEditWidget::clicked(ButtonWidget&, Point)
{
    // With an edit field, emptying goes through set_text, so text_changed updates the value and
    // tells the listener.
    if (m_edit)
        m_edit->set_text(u"");
    else
        set_value(u"");
}

}
