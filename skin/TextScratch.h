// The one scratch surface text is drawn through: the part of the target under
// a text rectangle is copied in, glyphs are drawn on it, and the result is
// copied back with the text-mark operator. It lives for the whole run and
// only grows. Used from the user-interface thread.
#pragma once

#include "skin/Geometry.h"
#include "skin/Surface16.h"

#include <memory>

namespace skin {

class TextScratch {
public:
    static TextScratch& shared();

    // A surface of at least size pixels (the current one while it is large
    // enough, else a new one covering both); none when it cannot be made.
    Surface16* reserve(Size size);

private:
    std::unique_ptr<Surface16> m_surface;
};

}
