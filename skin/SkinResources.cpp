/*
 * Supplies the program's default resources from one shared instance made on first use: pictures
 * through load_565 at the given path, fonts through FontRep::create.
 */
#include "skin/SkinResources.h"

#include "skin/BitmapLoader.h"

namespace skin {

namespace {

class FileResources final : public SkinResources {
public:
    ImageSlice load_picture(StringView path) override { return load_565(path); }
    std::shared_ptr<FontRep> create_font(const FontDescription& description) override
    {
        return FontRep::create(description);
    }
};

}

SkinResources& SkinResources::files()
{
    static FileResources resources;
    return resources;
}

}
