// Where a skin's pictures and fonts come from. The program reads pictures from
// the skin's folder and makes fonts through the platform; a test or fuzz
// target can hand out its own.
#pragma once

#include "core/Text.h"
#include "skin/FontDescription.h"
#include "skin/FontRep.h"
#include "skin/ImageSlice.h"

#include <memory>

namespace skin {

class SkinResources {
public:
    virtual ~SkinResources() = default;
    // The picture file at a device path as a whole-bitmap slice; a 0 x 0
    // bitmap when it cannot be used.
    virtual ImageSlice load_picture(StringView path) = 0;
    // Never null (a FontRep without a font when the platform fails).
    virtual std::shared_ptr<FontRep> create_font(const FontDescription& description) = 0;

    // Pictures from 16-bit bitmap files, fonts from the platform.
    static SkinResources& files();
};

}
