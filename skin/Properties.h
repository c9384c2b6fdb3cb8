// The loaded skin shared by all forms: answers the property lookups of the
// node tree. load_skin reads a new file into a PropertiesImpl and swaps it in
// only when the whole load succeeded, so a failed load keeps the old skin;
// send_reload_skin then tells the listeners (the screens rebuild their forms).
//
// Every accessor takes a node record and returns the caller's default when
// the record is none or its table has no entry of that name. Points and
// picture corners are shifted left by the scale shift; defaults are returned
// as given.
#pragma once

#include "core/Text.h"
#include "skin/Color.h"
#include "skin/DisplayConfig.h"
#include "skin/FontRep.h"
#include "skin/Geometry.h"
#include "skin/ImageSlice.h"
#include "skin/PropertiesImpl.h"
#include "skin/SkinFile.h"

#include <memory>
#include <vector>

namespace skin {

class Properties;

class SkinListener {
public:
    virtual ~SkinListener() = default;
    virtual void reload_skin(Properties& skin) = 0;
};

class Properties {
public:
    Properties();
    ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    // Loads the skin file at path; true when it was read and swapped in,
    // false (this object unchanged) otherwise.
    bool load_skin(StringView path, const DisplayConfig& config, SkinResources& resources = SkinResources::files());
    // Swaps in a skin read elsewhere when it loaded; same result as load_skin.
    bool adopt(std::unique_ptr<PropertiesImpl> skin, StringView path);
    // Calls reload_skin on every listener in order of registration.
    void send_reload_skin();
    void add_listener(SkinListener* listener);
    void remove_listener(SkinListener* listener);

    bool loaded() const { return m_skin->loaded(); }
    // The path of the skin file last loaded successfully.
    const String& path() const { return m_path; }
    int scale_shift() const { return m_skin->scale_shift(); }
    const SkinFile& file() const { return m_skin->file(); }

    NodeRecord find_form(StringView name) const;
    int child_count(NodeRecord record) const;
    NodeRecord child(NodeRecord record, int index) const;
    bool has_entries(NodeRecord record, PropertyTable table) const;

    int int_property(NodeRecord record, StringView name, int fallback) const;
    std::shared_ptr<FontRep> font_property(NodeRecord record, StringView name,
        std::shared_ptr<FontRep> fallback) const;
    Point point_property(NodeRecord record, StringView name, Point fallback) const;
    String string_property(NodeRecord record, StringView name, StringView fallback = {}) const;
    ImageSlice picture_property(NodeRecord record, StringView name, const ImageSlice& fallback = {}) const;
    Color color_property(NodeRecord record, StringView name, Color fallback) const;

    // A design coordinate shifted by the scale shift (0 for a shift of 32 or more).
    int scaled(int value) const;

private:
    int64_t entry(NodeRecord record, PropertyTable table, StringView name) const;

    std::vector<SkinListener*> m_listeners;
    std::unique_ptr<PropertiesImpl> m_skin;
    String m_path;
};

}
