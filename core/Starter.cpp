/*
 * Shows a splash form and, when the timer fires, builds the main screen from the chosen language
 * and the default skin, then closes the splash. From construction until destruction it is the
 * application's handler and forwards later instances' commands to the Document. Any failure while
 * building goes through fail, which tears down partly built screens, stops the Document, shows a
 * message and posts a quit.
 */
#include "core/Starter.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "notes/Document.h"
#include "platform/MessageBox.h"
#include "platform/WindowApi.h"
#include "screens/FormMain.h"
#include "screens/LanguageKeys.h"
#include "screens/Languages.h"
#include "screens/MainScreenMenus.h"
#include "skin/DisplayConfig.h"
#include "skin/FormStack.h"
#include "skin/Language.h"

namespace {

skin::DisplayConfig display_config(const Application& application)
{
    skin::DisplayConfig config;
    auto [width, height] = application.screen_size();
    config.dpi = application.dpi();
    // A non-positive screen size keeps the config's own width and height; the dpi is always taken.
    if (width > 0 && height > 0) {
        config.width = width;
        config.height = height;
    }
    return config;
}

}

Starter::Starter(Application& application, notes::Document& document, const String& command)
    : m_application(application)
    , m_document(document)
{
    os::get_log() << "Starter:" << os::tick_count() << "\n";
    m_document.command(command);
    if (command == u"call") {
        m_application.minimise();
        m_document.set_started_for_call(true);
    }
    // The splash skin must load, or construction throws with the form name.
    if (!m_splash_skin.load_skin(splash_skin, display_config(application)))
        throw skin::NodeNotFoundInSkin(String(splash_form));
    skin::build_form_or_throw(m_splash, m_splash_skin, splash_form);
    m_application.form_stack().show_form(m_splash, false, false);
    m_application.set_handler(this);
    m_timer.start(splash_seconds);
}

Starter::~Starter()
{
    m_application.set_handler(nullptr);
    // Hooks are cleared before the menus they point to are destroyed; the language is unset only
    // after the forms are gone.
    if (m_main)
        m_main->set_hooks(nullptr);
    m_menus.reset();
    m_main.reset();
    m_application.form_stack().close_form(m_splash, false);
    skin::Language::use(nullptr);
}

void Starter::on_timer(ActiveTimer&)
{
    show_main_screen();
}

bool Starter::load_languages()
{
    screens::Languages languages(m_language);
    if (!languages.choose_at_startup())
        return false;
    skin::Language::use(&m_language);
    return true;
}

void Starter::show_main_screen()
{
    // A second timer event, or one that arrives after a failure, does nothing.
    if (m_main || m_failed)
        return;
    // Languages load before the skin because the skin failure message is looked up in m_language.
    if (!load_languages()) {
        fail(screens::Languages::no_languages_message);
        return;
    }
    if (!m_skin.load_skin(default_skin, display_config(m_application))) {
        fail(m_language.text(screens::language_keys::NoSkins));
        return;
    }
    try {
        m_main = std::make_unique<screens::FormMain>(m_skin, m_application.form_stack(), m_document);
        m_menus = std::make_unique<screens::MainScreenMenus>(m_skin, m_document, m_language, *m_main, m_application);
        m_main->set_hooks(m_menus.get());
    } catch (const skin::SkinError& error) {
        fail(m_language.text(screens::language_keys::NoSkins) + u"\n" + text::from_utf8(error.what()));
        return;
    }
    m_main->show(false);
    m_application.form_stack().close_form(m_splash, false);
    os::get_log() << "Starter: main screen up:" << os::tick_count() << "\n";
    // A recording that is already running, as after a "call" start, is announced now that the
    // screens can observe it.
    if (m_document.recording())
        m_document.notify_observers(notes::Document::record_started, 0);
    m_document.load_secondary_things();
}

void Starter::fail(StringView message)
{
    m_failed = true;
    if (m_main)
        m_main->set_hooks(nullptr);
    m_menus.reset();
    m_main.reset();
    // A recording that runs (started for a call) is finished so its file is whole.
    m_document.stop();
    platform::show_message_box(message, caption);
    platform::post_quit_message(failure_exit_code);
}

void Starter::on_other_instance_started(const String& command)
{
    os::get_log() << "on_other_instance_started:" << command << "\n";
    m_document.command(command);
    if (command != u"call")
        m_application.show();
}

bool Starter::may_close()
{
    return !m_document.recording();
}
