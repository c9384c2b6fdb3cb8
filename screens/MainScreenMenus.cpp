/*
 * Joins the main screen to its menu, recording and playback screens, acting both as the screen's
 * hooks and as the menu's host. m_languages is constructed before m_menu, which holds a reference
 * to it, because members start in declaration order.
 */
#include "screens/MainScreenMenus.h"

#include "core/Application.h"
#include "screens/FormMain.h"
#include "screens/LanguageKeys.h"

namespace screens {

MainScreenMenus::MainScreenMenus(skin::Properties& skin, notes::Document& document, Dictionary& language,
    FormMain& main, Application& application)
    : m_main(main)
    , m_application(application)
    , m_languages(language)
    , m_menu(skin, application.form_stack(), document, m_languages, *this)
    , m_recording(skin, application.form_stack(), document)
    , m_view(skin, application.form_stack(), document)
{
}

void MainScreenMenus::open_menu(StringView name)
{
    // Other menu names are ignored.
    if (name == language_keys::MainMenu)
        m_menu.open();
}

void MainScreenMenus::show_error(StringView text)
{
    m_menu.error().show(text);
}

void MainScreenMenus::show_recording(bool refresh_name)
{
    m_recording.show(refresh_name);
}

void MainScreenMenus::show_view(int)
{
    // The Document has made the note current; the screen reads it there.
    m_view.show();
}

std::vector<size_t> MainScreenMenus::visible_notes() const
{
    std::vector<size_t> result;
    // Negative indexes from the screen's list are dropped before the menu sees them.
    for (int index : m_main.visible())
        if (index >= 0)
            result.push_back(static_cast<size_t>(index));
    return result;
}

void MainScreenMenus::close_filter()
{
    m_main.close_filter();
}

void MainScreenMenus::minimize()
{
    m_application.minimise();
}

void MainScreenMenus::quit()
{
    m_application.post_quit();
}

}
