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
{
}

void MainScreenMenus::open_menu(StringView name)
{
    if (name == language_keys::MainMenu)
        m_menu.open();
}

void MainScreenMenus::show_error(StringView text)
{
    m_menu.error().show(text);
}

std::vector<size_t> MainScreenMenus::visible_notes() const
{
    std::vector<size_t> result;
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
