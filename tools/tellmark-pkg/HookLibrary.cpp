/*
 * Loads the setup library and looks up its four installer hooks by their exported names. m_error
 * holds either the load failure or the names of the missing hooks, and an empty m_error means
 * every hook pointer is set.
 */
#include "HookLibrary.h"

HookLibrary::HookLibrary(const std::string& absolute_path)
    : m_library(absolute_path)
{
    // On a load failure the hooks are not looked up and stay null.
    if (!m_library.is_loaded()) {
        m_error = "cannot load the setup library: " + m_library.error();
        return;
    }
    install_init = reinterpret_cast<InstallInitHook>(m_library.symbol("Install_Init"));
    install_exit = reinterpret_cast<InstallExitHook>(m_library.symbol("Install_Exit"));
    uninstall_init = reinterpret_cast<UninstallInitHook>(m_library.symbol("Uninstall_Init"));
    uninstall_exit = reinterpret_cast<UninstallExitHook>(m_library.symbol("Uninstall_Exit"));
    std::string missing;
    // Collects every missing name rather than stopping at the first; for example, lacking
    // Install_Exit and Uninstall_Exit gives "Install_Exit, Uninstall_Exit".
    for (auto [name, hook] : { std::pair { "Install_Init", reinterpret_cast<void*>(install_init) },
             std::pair { "Install_Exit", reinterpret_cast<void*>(install_exit) },
             std::pair { "Uninstall_Init", reinterpret_cast<void*>(uninstall_init) },
             std::pair { "Uninstall_Exit", reinterpret_cast<void*>(uninstall_exit) } })
        if (!hook)
            missing += std::string(missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        m_error = absolute_path + " lacks the hook(s) " + missing;
}
