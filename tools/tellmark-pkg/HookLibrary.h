// The setup library of a package, loaded by absolute path, with its four
// installer hooks found by name. Unloaded with this object.
#pragma once

#include "platform/SharedLibrary.h"
#include "setup/SetupHooks.h"

#include <string>

class HookLibrary {
public:
    static constexpr char file_name[] = "libtellmark-setup.so";

    explicit HookLibrary(const std::string& absolute_path);

    // True when the library loaded and has every hook; otherwise error() says
    // what is missing.
    bool is_usable() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    InstallInitHook install_init { nullptr };
    InstallExitHook install_exit { nullptr };
    UninstallInitHook uninstall_init { nullptr };
    UninstallExitHook uninstall_exit { nullptr };

private:
    platform::SharedLibrary m_library;
    std::string m_error;
};
