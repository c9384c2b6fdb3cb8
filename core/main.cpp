// The program's entry point: single-instance hand-over, the Application, the
// Document, the start-up controller with the start command, and the message
// loop. A skin that lacks a needed form or widget ends the program with a
// message box naming them and exit code 1. SIGINT and SIGTERM end the loop through the quit message,
// so everything is torn down as after closing the window.
#include "core/Application.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/SingleInstance.h"
#include "core/Starter.h"
#include "notes/Document.h"
#include "platform/MessageBox.h"
#include "platform/SignalWatcher.h"
#include "skin/SkinErrors.h"
#include "platform/WindowApi.h"

#include <cstdio>

namespace {

String command_line(int argc, char** argv)
{
    String line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += u' ';
        line += text::from_utf8(argv[i]);
    }
    return line;
}

}

int main(int argc, char** argv)
{
    os::get_log() << "WinMain:" << os::tick_count() << "\n";
    platform::SignalWatcher signals([](int) { platform::post_quit_message(0); });
    String command = command_line(argc, argv);
    SingleInstance instance(command, Application::application_name, Application::main_window_class());
    if (instance.show_running_instance()) {
        if (instance.exit_code() != 0)
            std::fprintf(stderr, "tellmark: %s\n", instance.reason().c_str());
        return instance.exit_code();
    }
    os::get_log() << "WinMain1:" << os::tick_count() << "\n";
    int exit_code = 0;
    {
        Application application(&instance);
        os::get_log() << "WinMain2:" << os::tick_count() << "\n";
        notes::Document document;
        try {
            Starter starter(application, document, command);
            exit_code = application.run();
        } catch (const skin::SkinError& error) {
            // A recording started by the command is finished so its file is whole.
            document.stop();
            platform::show_message_box(text::from_utf8(error.what()), Starter::caption);
            exit_code = Starter::failure_exit_code;
        }
    }
    os::flush_log();
    return exit_code;
}
