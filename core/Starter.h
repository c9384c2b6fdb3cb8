// The start-up controller: hands the start command to the Document, shows
// the splash for 0.5 s, then loads the languages and the default skin and
// brings up the main screen. Afterwards it stays the Application's handler:
// commands from later starts, activation, whether the program may close.
//
//   splash --timer (0.5 s)--> running          show_main_screen
//   splash --timer, no language / no skin / skin lacks a needed form or
//            widget--> failed                  fail: message box, the
//                                              Document stops (a running
//                                              recording keeps its file),
//                                              quit with exit code 1
// Construction throws the skin framework's error when the splash skin or its
// form is missing; the entry point reports it.
#pragma once

#include "core/ActiveTimer.h"
#include "core/ApplicationHandler.h"
#include "core/Text.h"
#include "core/TimerListener.h"
#include "screens/Dictionary.h"
#include "skin/Properties.h"
#include "skin/Widget.h"

#include <memory>

class Application;

namespace notes {
class Document;
}
namespace screens {
class FormMain;
class MainScreenMenus;
}

class Starter : public ApplicationHandler, public TimerListener {
public:
    static constexpr char16_t splash_skin[] = u"%app_path%/skins/bin/splash.skin";
    static constexpr char16_t default_skin[] = u"%app_path%/skins/bin/default.skin";
    static constexpr char16_t splash_form[] = u"FormSplash";
    static constexpr char16_t caption[] = u"Tellmark";
    static constexpr double splash_seconds = 0.5;
    static constexpr int failure_exit_code = 1;

    Starter(Application& application, notes::Document& document, const String& command);
    ~Starter() override;
    Starter(const Starter&) = delete;
    Starter& operator=(const Starter&) = delete;

    // Null until the splash is over (and after a failed start).
    screens::FormMain* main_screen() { return m_main.get(); }
    skin::Properties& skin() { return m_skin; }
    bool failed() const { return m_failed; }

    // The timer's work, also for tests that do not wait for it.
    void show_main_screen();

    void on_timer(ActiveTimer& timer) override;
    void on_other_instance_started(const String& command) override;
    bool may_close() override;

private:
    bool load_languages();
    void fail(StringView message);

    Application& m_application;
    notes::Document& m_document;
    ActiveTimer m_timer { this };
    skin::Properties m_splash_skin;
    skin::Widget m_splash;
    skin::Properties m_skin;
    screens::Dictionary m_language;
    std::unique_ptr<screens::FormMain> m_main;
    // The main screen's menus and dialogs; they go before it does.
    std::unique_ptr<screens::MainScreenMenus> m_menus;
    bool m_failed { false };
};
