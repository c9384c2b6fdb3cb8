// The quick-record key screen (skin form "QuickRecord"): one row per hardware
// button (skin element "HardwareKey" with "name", "icon", "checked" and
// "unchecked"); tapping a row makes that button start a quick recording and
// gives back any other button this program holds, tapping the assigned
// button gives it back. "btnOk" closes the screen.
//
// Row tap t, for the buttons as listed:
//   every other button that starts this program   released
//   t, when it does not start this program        assigned "\"<program>\" record"
//   t, when it starts this program                released
// A button whose release fails stays assigned, and then t is not assigned,
// so two buttons never start the program. A failed write leaves the row as
// the device has it (the device API changes the record only on success).
#pragma once

#include "device/HardwareKeys.h"
#include "skin/ButtonListener.h"
#include "skin/Color.h"
#include "skin/ImageSlice.h"
#include "skin/Properties.h"
#include "skin/VListWidget.h"
#include "skin/Widget.h"

#include <map>
#include <memory>
#include <vector>

namespace skin {
class ButtonWidget;
class FormStack;
class TextWidget;
}

namespace screens {

class FormQuickRecord : public skin::VListListener, public skin::ButtonListener, public skin::SkinListener {
public:
    static constexpr char16_t form_name[] = u"QuickRecord";
    static constexpr char16_t row_template[] = u"HardwareKey";
    static constexpr char16_t icon_color_node[] = u"icon_color";

    FormQuickRecord(skin::Properties& skin, skin::FormStack& stack, device::HardwareKeys keys = device::HardwareKeys());
    ~FormQuickRecord() override;
    FormQuickRecord(const FormQuickRecord&) = delete;
    FormQuickRecord& operator=(const FormQuickRecord&) = delete;

    // Reads the buttons afresh and fills the screen.
    void prepare();
    // prepare(), then opens the screen over the current one.
    void show();
    bool is_open() const;
    // The row at position was tapped (see the table above).
    void tap(int position);
    const std::vector<device::HardwareKey>& keys() const { return m_list_keys; }
    skin::Widget& form() { return *m_form; }
    skin::VListWidget& list() { return *m_list; }
    skin::Color icon_color() const { return m_icon_color; }

    std::unique_ptr<skin::Widget> create_item(skin::VListWidget& list, int position) override;
    void fill_item(skin::VListWidget& list, skin::Widget& item, int position) override;
    void item_activated(skin::VListWidget& list, int position) override;
    void clicked(skin::ButtonWidget& button, skin::Point point) override;
    void reload_skin(skin::Properties& skin) override;

private:
    void bind();
    // The icon's picture on the icon colour, at the skin's scale; empty when
    // there is no picture for it.
    skin::ImageSlice icon_slice(os::IconKind kind);

    skin::Properties& m_skin;
    skin::FormStack& m_stack;
    device::HardwareKeys m_device;
    std::vector<device::HardwareKey> m_list_keys;
    std::unique_ptr<skin::Widget> m_form;
    skin::VListWidget* m_list { nullptr };
    skin::TextWidget* m_text { nullptr };
    skin::Color m_icon_color { 0, 0, 0, 255 };
    std::map<os::IconKind, skin::ImageSlice> m_icons;
};

}
