// tellmark-pkg: the device's package installer.
//
//   tellmark-pkg install [DIR]   install the program in DIR (default: this
//                                tool's own folder) into the device
//   tellmark-pkg remove          remove the installed program
//
// The device is TELLMARK_DEVICE (or the default device root); the program
// goes to its "\Program Files\Tellmark". Exit codes: 0 done, 1 failed (the
// reason on stderr), 2 usage.
#include "PackageInstaller.h"

#include "platform/DeviceNamespace.h"

#include <cstdio>
#include <string>

namespace {

int usage(const char* problem)
{
    std::fprintf(stderr, "tellmark-pkg: %s\n", problem);
    std::fprintf(stderr, "usage: tellmark-pkg install [DIR]\n       tellmark-pkg remove\n");
    return 2;
}

std::string own_folder()
{
    auto exe = platform::DeviceNamespace::executable_path();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage("no command");
    std::string command = argv[1];
    PackageInstaller installer;
    bool done = false;
    if (command == "install" && argc <= 3)
        done = installer.install(argc == 3 ? argv[2] : own_folder());
    else if (command == "remove" && argc == 2)
        done = installer.remove();
    else
        return usage(command == "install" || command == "remove" ? "too many arguments" : "unknown command");
    if (!done) {
        std::fprintf(stderr, "tellmark-pkg: %s\n", installer.error().c_str());
        return 1;
    }
    return 0;
}
