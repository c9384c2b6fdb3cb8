// tellmark-phone: plays the phone network for the program from the shell.
//
//   tellmark-phone ring NUMBER [NAME]   an incoming call rings
//   tellmark-phone dial NUMBER [NAME]   an outgoing call is dialled
//   tellmark-phone answer               the call connects
//   tellmark-phone hangup               the call ends
//   tellmark-phone status               prints the phone state
//   tellmark-phone speaker on|off       the speakerphone
//   tellmark-phone press BUTTON         runs a hardware button's command
//
// It writes the phone state values the program reads, so a call that
// connects starts a program registered for it, as the phone would.
// Exit codes: 0 success, 1 refused (a call already under way, nothing to
// answer) or the registry failed, 2 usage.
#include "core/Text.h"
#include "platform/PhoneNetwork.h"
#include "tools/tellmark-phone/PressCommand.h"

#include <cstdio>
#include <string>

using platform::PhoneNetwork;

namespace {

int usage(const char* problem)
{
    std::fprintf(stderr, "tellmark-phone: %s\n", problem);
    std::fprintf(stderr,
        "usage: tellmark-phone ring NUMBER [NAME]\n"
        "       tellmark-phone dial NUMBER [NAME]\n"
        "       tellmark-phone answer | hangup | status\n"
        "       tellmark-phone speaker on|off\n"
        "       tellmark-phone press BUTTON\n");
    return 2;
}

int result(bool ok, const char* refused)
{
    if (ok)
        return 0;
    std::fprintf(stderr, "tellmark-phone: %s\n", refused);
    return 1;
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage("no command");
    std::string command = argv[1];
    if (command == "press")
        return press_command(argc - 2, argv + 2);
    if (command == "ring" || command == "dial") {
        if (argc < 3 || argc > 4)
            return usage("ring and dial take a number and an optional name");
        auto number = text::from_utf8(argv[2]);
        auto name = argc == 4 ? text::from_utf8(argv[3]) : std::u16string();
        bool ok = command == "ring" ? PhoneNetwork::ring(number, name) : PhoneNetwork::dial(number, name);
        return result(ok, "a call is already under way");
    }
    if (argc != 2 && command != "speaker")
        return usage("too many arguments");
    if (command == "answer")
        return result(PhoneNetwork::answer(), "no call to answer");
    if (command == "hangup")
        return result(PhoneNetwork::hangup(), "cannot write the phone state");
    if (command == "status") {
        std::fputs(PhoneNetwork::describe().c_str(), stdout);
        return 0;
    }
    if (command == "speaker") {
        if (argc != 3 || (std::string(argv[2]) != "on" && std::string(argv[2]) != "off"))
            return usage("speaker takes on or off");
        return result(PhoneNetwork::set_speaker(std::string(argv[2]) == "on"), "cannot write the phone state");
    }
    return usage("unknown command");
}
