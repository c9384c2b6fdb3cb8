/*
 * Implements the shared skin object. Loading builds a complete PropertiesImpl on the side and
 * swaps it in only when it reports loaded. Every property lookup goes through entry, which yields
 * -1 for an unloaded skin, a none record or a missing name, so each accessor can return its
 * fallback. Found values are then checked and converted: font, text and picture indices are
 * range-checked, and points and picture corners pass through scaled. m_skin is never null, because
 * the constructor creates one and adopt swaps in only a non-null skin.
 */
#include "skin/Properties.h"

#include "core/Clock.h"
#include "core/Log.h"

#include <algorithm>

namespace skin {

Properties::Properties() : m_skin(std::make_unique<PropertiesImpl>()) { }

Properties::~Properties() = default;

bool Properties::load_skin(StringView path, const DisplayConfig& config, SkinResources& resources)
{
    os::get_log() << "Properties::load_skin 1\n";
    auto skin = std::make_unique<PropertiesImpl>(path, config, resources);
    os::get_log() << "Properties::load_skin 2\n";
    return adopt(std::move(skin), path);
}

bool Properties::adopt(std::unique_ptr<PropertiesImpl> skin, StringView path)
{
    // A null or unloaded skin returns before the swap, so m_skin and m_path stay as they were.
    if (!skin || !skin->loaded())
        return false;
    os::get_log() << "Properties::load_skin 3\n";
    // The old skin goes with the temporary; pictures and fonts taken from it
    // live on while someone holds them.
    std::swap(m_skin, skin);
    m_path = String(path);
    return true;
}

void Properties::send_reload_skin()
{
    const uint32_t start = os::tick_count();
    // A copy: a listener may register or leave while being told.
    auto listeners = m_listeners;
    for (SkinListener* listener : listeners)
        listener->reload_skin(*this);
    os::get_log() << "PropertiesImpl::send_reload_skin the rest time=" << (os::tick_count() - start) << "\n";
}

void Properties::add_listener(SkinListener* listener)
{
    // Null and duplicate registrations are ignored, so each listener is told once per reload.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Properties::remove_listener(SkinListener* listener)
{
    // Removing a listener that was never registered does nothing.
    std::erase(m_listeners, listener);
}

NodeRecord Properties::find_form(StringView name) const
{
    return loaded() ? file().find_form(name) : NodeRecord {};
}

int Properties::child_count(NodeRecord record) const
{
    return loaded() ? file().child_count(record) : 0;
}

NodeRecord Properties::child(NodeRecord record, int index) const
{
    return loaded() ? file().child(record, index) : NodeRecord {};
}

bool Properties::has_entries(NodeRecord record, PropertyTable table) const
{
    return loaded() && file().entry_count(record, table) > 0;
}

int64_t Properties::entry(NodeRecord record, PropertyTable table, StringView name) const
{
    if (!loaded() || !record)
        return -1;
    return file().find_entry(record, table, name);
}

int Properties::scaled(int value) const
{
    int shift = scale_shift();
    if (shift >= 32 || shift < 0)
        return 0;
    // Example: a shift of 1 turns 10 into 20. The power of two is formed in 64 bits, so a shift of
    // 31 is still defined.
    return static_cast<int>(static_cast<int64_t>(value) * (int64_t(1) << shift));
}

int Properties::int_property(NodeRecord record, StringView name, int fallback) const
{
    int64_t e = entry(record, PropertyTable::integer, name);
    return e < 0 ? fallback : file().integer_value(e);
}

std::shared_ptr<FontRep> Properties::font_property(NodeRecord record, StringView name,
    std::shared_ptr<FontRep> fallback) const
{
    int64_t e = entry(record, PropertyTable::font, name);
    if (e < 0)
        return fallback;
    int32_t index = file().integer_value(e);
    const auto& fonts = m_skin->fonts();
    // A stored index outside the font list gives the fallback instead of reading past the end.
    if (index < 0 || static_cast<size_t>(index) >= fonts.size())
        return fallback;
    return fonts[index];
}

Point Properties::point_property(NodeRecord record, StringView name, Point fallback) const
{
    int64_t e = entry(record, PropertyTable::point, name);
    if (e < 0)
        return fallback;
    Point p = file().raw_point(e);
    return { scaled(p.x), scaled(p.y) };
}

String Properties::string_property(NodeRecord record, StringView name, StringView fallback) const
{
    int64_t e = entry(record, PropertyTable::string, name);
    if (e < 0)
        return String(fallback);
    int index = file().text_index(e);
    const auto& texts = m_skin->texts();
    // The unsigned comparison also sends a negative index to the fallback, because a negative
    // index converts to a huge size.
    if (static_cast<size_t>(index) >= texts.size())
        return String(fallback);
    return texts[index];
}

ImageSlice Properties::picture_property(NodeRecord record, StringView name, const ImageSlice& fallback) const
{
    int64_t e = entry(record, PropertyTable::picture, name);
    if (e < 0)
        return fallback;
    PictureEntry raw = file().picture_entry(e);
    const auto& pictures = m_skin->pictures();
    if (static_cast<size_t>(raw.picture) >= pictures.size())
        return fallback;
    // All four corners are scaled the same way as point properties, and the shift itself is stored
    // in the slice as well.
    auto shifted = [this](Point p) { return Point { scaled(p.x), scaled(p.y) }; };
    ImageSlice slice;
    slice.bitmap = pictures[raw.picture].bitmap;
    slice.outer_top_left = shifted(raw.outer_top_left);
    slice.inner_top_left = shifted(raw.inner_top_left);
    slice.inner_bottom_right = shifted(raw.inner_bottom_right);
    slice.outer_bottom_right = shifted(raw.outer_bottom_right);
    slice.flag = raw.flag;
    slice.scale_shift = scale_shift();
    return slice;
}

Color Properties::color_property(NodeRecord record, StringView name, Color fallback) const
{
    int64_t e = entry(record, PropertyTable::colour, name);
    if (e < 0)
        return fallback;
    // The colour comes from three bytes at fixed offsets within the entry; alpha is always 255.
    return { file().byte(e + 4), file().byte(e + 5), file().byte(e + 6), 255 };
}

}
