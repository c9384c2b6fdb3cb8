// The program's entry point: single-instance hand-over, the Application, the
// Document with the start command, and the message loop. SIGINT and SIGTERM end the loop through the quit message,
// so everything is torn down as after closing the window.
#include "core/Application.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/SingleInstance.h"
#include "core/StartCommandHandler.h"
#include "notes/Document.h"
#include "platform/SignalWatcher.h"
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
        StartCommandHandler handler(application, document);
        handler.start(command);
        exit_code = application.run();
    }
    os::flush_log();
    return exit_code;
}
