/*
 * Picks a note's icon: load reads one skin picture per FormMain icon name, and for_path asks
 * FormMain which of them fits a path.
 */
#include "screens/NoteIcons.h"

#include "core/Path.h"
#include "screens/FormMain.h"

namespace screens {

void NoteIcons::load(const skin::Properties& skin)
{
    m_my_documents = os::expand_path(u"%my_documents%");
    for (size_t i = 0; i < m_icons.size(); ++i)
        m_icons[i] = skin.picture_property(skin.find_form(FormMain::icon_names[i]), u"src");
}

const skin::ImageSlice& NoteIcons::for_path(StringView path) const
{
    return m_icons[FormMain::icon_index(path, m_my_documents)];
}

}
