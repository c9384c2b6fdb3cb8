// What a skin font string asks for: size, bold, italic, underline and face,
// plus the multiplier the skin's scale shift puts on the size.
//
// The text form is "SIZE BOLD ITALIC UNDERLINE FACE": four integers (optional
// sign) separated by white space, non-zero meaning on, then white space and
// the face name as the rest of the string, spaces included. Parsing fills the
// fields in that order over the values already held and stops at the first
// one that is missing or malformed.
#pragma once

#include "core/Text.h"

namespace skin {

struct FontDescription {
    int size { 12 };
    bool bold { false };
    bool italic { false };
    bool underline { false };
    String face { u"Tahoma" };
    // The size is multiplied by this when the font is made.
    int size_multiplier { 1 };

    // The skin's defaults: size 12, plain, "Tahoma", multiplier 2^scale_shift
    // (0 for a shift of 32 or more, or a negative one).
    static FontDescription skin_defaults(int scale_shift);

    // Parses text over the current fields (see above). Numbers beyond the
    // range of int are held at its limits.
    void parse(StringView text);

    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

}
