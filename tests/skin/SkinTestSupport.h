// Helpers for the skin tests: skins written in memory with SkinWriter,
// pictures handed out from memory, and a properties object loaded from them.
#pragma once

#include "skin/Properties.h"
#include "skin/PropertiesImpl.h"
#include "skin/SkinResources.h"
#include "skin/SkinWriter.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace skintest {

using P = skin::SkinProperty;

// A node with properties and children.
inline skin::SkinNodeSource node(std::vector<skin::SkinProperty> properties,
    std::vector<skin::SkinNodeSource> children = {})
{
    skin::SkinNodeSource n;
    n.properties = std::move(properties);
    n.children = std::move(children);
    return n;
}

// A solid picture of w x h pixels whose pixel (x, y) is base + y * w + x,
// unless fill is given.
inline std::shared_ptr<skin::Surface16> picture(int w, int h, int base = 1, int fill = -1)
{
    std::shared_ptr<skin::Surface16> s = skin::Surface16::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->set(x, y, static_cast<skin::Pixel>(fill >= 0 ? fill : base + y * w + x));
    return s;
}

// Pictures by file path from a table (a 0 x 0 picture for any other path);
// fonts through the platform.
class MemoryResources : public skin::SkinResources {
public:
    std::map<String, std::shared_ptr<skin::Surface16>> files;
    std::vector<String> asked;

    skin::ImageSlice load_picture(StringView path) override
    {
        asked.emplace_back(path);
        auto found = files.find(String(path));
        if (found == files.end())
            return skin::ImageSlice::whole(skin::Surface16::create(0, 0));
        return skin::ImageSlice::whole(found->second);
    }
    std::shared_ptr<skin::FontRep> create_font(const skin::FontDescription& description) override
    {
        return skin::FontRep::create(description);
    }
};

inline std::unique_ptr<skin::PropertiesImpl> impl_of(const skin::SkinSource& source, MemoryResources& resources,
    int dpi = 96, const skin::SkinLayout& layout = {})
{
    skin::SkinWriteResult written = skin::write_skin(source, layout);
    EXPECT_EQ(written.error, "");
    skin::DisplayConfig config;
    config.dpi = dpi;
    return std::make_unique<skin::PropertiesImpl>(std::move(written.bytes), u"", config, resources);
}

// Loads source into skin; pictures named in source.pictures resolve to
// resources.files[name + ".bmp"].
inline bool load(skin::Properties& skin, const skin::SkinSource& source, MemoryResources& resources, int dpi = 96,
    const skin::SkinLayout& layout = {})
{
    return skin.adopt(impl_of(source, resources, dpi, layout), u"memory");
}

}
