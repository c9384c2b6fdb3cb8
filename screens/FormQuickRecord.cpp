/*
 * Lists the device's hardware buttons as rows of a skin list and turns a tap on a row into
 * assigning or releasing the quick-record command. The constructor builds the form, and bind()
 * runs again on every skin reload. The rows come from m_list_keys, which stays empty until
 * prepare() reads the device. The list widget builds and fills rows through create_item and
 * fill_item, and passes activations to tap. Icons are painted once per kind on the skin's icon
 * colour and cached in m_icons.
 */
#include "screens/FormQuickRecord.h"

#include "screens/LanguageKeys.h"
#include "skin/BitmapLoader.h"
#include "skin/ButtonWidget.h"
#include "skin/FormStack.h"
#include "skin/ImageWidget.h"
#include "skin/Language.h"
#include "skin/Painter.h"
#include "skin/PixelOp.h"
#include "skin/TextWidget.h"

namespace screens {

FormQuickRecord::FormQuickRecord(skin::Properties& skin, skin::FormStack& stack, device::HardwareKeys keys)
    : m_skin(skin)
    , m_stack(stack)
    , m_device(keys)
    , m_form(std::make_unique<skin::Widget>())
{
    bind();
    m_skin.add_listener(this);
}

FormQuickRecord::~FormQuickRecord()
{
    // Skin reloads stop first, and the form leaves the stack before m_form, which the stack refers
    // to, is destroyed after this body.
    m_skin.remove_listener(this);
    m_stack.close_form(*m_form, false);
}

void FormQuickRecord::bind()
{
    skin::build_form_or_throw(*m_form, m_skin, form_name);
    skin::find_or_throw<skin::ButtonWidget>(*m_form, u"btnOk").set_listener(static_cast<skin::ButtonListener*>(this));
    m_text = &skin::find_or_throw<skin::TextWidget>(*m_form, u"text");
    m_list = &skin::find_or_throw<skin::VListWidget>(*m_form, u"list");
    m_list->set_listener(static_cast<skin::VListListener*>(this));
    // Missing colour property falls back to opaque black.
    m_icon_color = m_skin.color_property(m_skin.find_form(icon_color_node), u"color", { 0, 0, 0, 255 });
    // Cached icons were painted on the previous icon colour, so a rebind drops them and icon_slice
    // repaints them on demand.
    m_icons.clear();
    m_text->set_text(skin::Language::text(language_keys::SelectButton));
    // On the first bind the key list is still empty, so the list has no rows until prepare().
    m_list->set_count(static_cast<int>(m_list_keys.size()));
}

void FormQuickRecord::reload_skin(skin::Properties&)
{
    bind();
}

void FormQuickRecord::prepare()
{
    m_list_keys = m_device.list();
    m_text->set_text(skin::Language::text(language_keys::SelectButton));
    m_list->set_count(static_cast<int>(m_list_keys.size()));
}

void FormQuickRecord::show()
{
    prepare();
    m_stack.show_form(*m_form, false, true);
}

bool FormQuickRecord::is_open() const
{
    return m_stack.contains(*m_form);
}

void FormQuickRecord::tap(int position)
{
    // Out-of-range positions, such as a stale row after a shorter reread, are ignored.
    if (position < 0 || position >= static_cast<int>(m_list_keys.size()))
        return;
    // A row is refilled only when the list currently holds an item for it.
    auto refresh = [&](size_t index) {
        if (auto* item = m_list->item_at(static_cast<int>(index)))
            fill_item(*m_list, *item, static_cast<int>(index));
    };
    const size_t tapped = static_cast<size_t>(position);
    bool others_free = true;
    // Example: A assigned, B and C free, tap B: A is released, and B is assigned only if that
    // release succeeded.
    for (size_t i = 0; i < m_list_keys.size(); ++i) {
        auto& key = m_list_keys[i];
        if (i == tapped || !key.assigned)
            continue;
        if (!m_device.release(key))
            others_free = false;
        refresh(i);
    }
    auto& key = m_list_keys[tapped];
    // The tapped button is released whatever others_free says.
    if (key.assigned)
        m_device.release(key);
    else if (others_free)
        m_device.assign(key, device::HardwareKeys::quick_record_command());
    refresh(tapped);
}

std::unique_ptr<skin::Widget> FormQuickRecord::create_item(skin::VListWidget&, int)
{
    auto item = std::make_unique<skin::Widget>();
    skin::build_form_or_throw(*item, m_skin, row_template);
    // Required children, checked once per item.
    skin::find_or_throw(*item, u"checked");
    skin::find_or_throw(*item, u"unchecked");
    skin::find_or_throw<skin::ImageWidget>(*item, u"icon");
    skin::find_or_throw<skin::TextWidget>(*item, u"name");
    return item;
}

void FormQuickRecord::fill_item(skin::VListWidget&, skin::Widget& item, int position)
{
    if (position < 0 || position >= static_cast<int>(m_list_keys.size()))
        return;
    const auto& key = m_list_keys[static_cast<size_t>(position)];
    skin::find_or_throw<skin::TextWidget>(item, u"name").set_text(key.display_name);
    skin::find_or_throw(item, u"checked").set_visible(key.assigned);
    skin::find_or_throw(item, u"unchecked").set_visible(!key.assigned);
    // Without an icon the row's picture stays as the skin has it.
    if (key.icon) {
        auto slice = icon_slice(key.icon->kind);
        if (!slice.empty())
            skin::find_or_throw<skin::ImageWidget>(item, u"icon").set_picture(slice);
    }
    item.mark_repaint();
}

skin::ImageSlice FormQuickRecord::icon_slice(os::IconKind kind)
{
    // Empty results are cached too, so a kind without a picture is not loaded again.
    auto found = m_icons.find(kind);
    if (found != m_icons.end())
        return found->second;
    skin::ImageSlice result;
    auto picture = skin::load_565(os::icon_picture(kind));
    if (!picture.empty()) {
        // The icon keeps its own (small-icon) size; the key colour around
        // its shape shows the icon colour of the skin.
        const int width = picture.bitmap->width();
        const int height = picture.bitmap->height();
        std::shared_ptr<skin::Surface16> surface = skin::Surface16::create(width, height);
        if (surface) {
            const skin::Rect all { 0, 0, width, height };
            skin::fill(*surface, all, all, m_icon_color);
            skin::blit(*surface, all, { 0, 0 }, *picture.bitmap, all, *skin::make_pixel_op(skin::PixelOpKind::key));
            result = skin::ImageSlice::whole(surface);
            const int shift = m_skin.scale_shift();
            result.scale_shift = shift;
            // Corners are kept in skin units: a 16 by 16 icon with shift 1 ends at 32, 32.
            result.inner_bottom_right = result.outer_bottom_right = { width << shift, height << shift };
        }
    }
    m_icons[kind] = result;
    return result;
}

void FormQuickRecord::item_activated(skin::VListWidget&, int position)
{
    tap(position);
}

void FormQuickRecord::clicked(skin::ButtonWidget&, skin::Point)
{
    m_stack.close_form(*m_form, true);
}

}
