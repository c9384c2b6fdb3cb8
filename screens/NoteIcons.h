// The six pictures that tell where a note lies (main memory or card) and
// whether it is an incoming or outgoing call, as the main list shows them;
// the recording and playback screens show the same one for their note.
#pragma once

#include "core/Text.h"
#include "skin/ImageSlice.h"
#include "skin/Properties.h"

#include <array>

namespace screens {

class NoteIcons {
public:
    // Reads the pictures from the skin's icon nodes (an empty picture for a
    // node the skin lacks).
    void load(const skin::Properties& skin);
    const skin::ImageSlice& for_path(StringView path) const;

private:
    std::array<skin::ImageSlice, 6> m_icons;
    String m_my_documents;
};

}
