// "label_edit": a text label that turns into an edit field when pressed
// (the name editor). Children: "#text" (a text showing the value), "#edit"
// (the edit field, hidden until editing) and "clear" (a button that empties
// the value). "text" is a language key for the starting value.
//
//   state    event                  action                             next
//   showing  press on the label     "#edit" shown with the value and   editing
//                                   made the text-entry field, "#text"
//                                   hidden
//   editing  the edit's text changes value follows; listener told     editing
//   editing  text entry ends        "#text" shows the value, "#edit"   showing
//                                   hidden
//   any      "clear" clicked        value emptied; listener told        same
// The label's listener, when it is an edit listener, hears text_changed
// and entry_ended with the inner edit field.
#pragma once

#include "skin/ButtonListener.h"
#include "skin/EditWidget.h"
#include "skin/TextWidget.h"
#include "skin/Widget.h"

namespace skin {

class LabelEditWidget : public Widget, private EditListener, private ButtonListener {
public:
    void load(const Properties& skin, NodeRecord record) override;

    const String& value() const { return m_value; }
    void set_value(StringView value);
    bool editing() const { return m_editing; }
    // Starts editing as a press on the label would.
    void begin_editing();

    EditWidget* edit() const { return m_edit; }
    TextWidget* label() const { return m_label; }
    Widget* clear_button() const { return m_clear; }

    bool pointer(const PointerEvent& event) override;

private:
    void text_changed(EditWidget& edit) override;
    void entry_ended(EditWidget& edit) override;
    void clicked(ButtonWidget& button, Point point) override;
    void show_label();
    EditListener* outer() const;

    String m_value;
    EditWidget* m_edit { nullptr };
    TextWidget* m_label { nullptr };
    Widget* m_clear { nullptr };
    bool m_editing { false };
};

}
