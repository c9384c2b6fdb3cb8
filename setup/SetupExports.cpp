// The four hooks the package installer calls. None reports a failure: every
// step logs what went wrong and the installer always goes on.
#include "setup/SetupHooks.h"

#include "device/DeviceKind.h"
#include "setup/ButtonRelease.h"
#include "setup/CallNotificationStop.h"
#include "setup/ShortcutRenamer.h"

#include "core/Log.h"
#include "platform/DeviceNamespace.h"

#include <exception>

namespace {

// Runs a hook's steps; nothing thrown (out of memory) may cross into the
// installer, which knows no C++.
template<typename Steps>
int run_hook(const char* hook, Steps steps) noexcept
{
    try {
        // The hooks run inside the installer on the device, where the
        // program's folder is the installed one, not the installer's own.
        platform::DeviceNamespace::place_program_folder_on_device();
        steps();
    } catch (const std::exception& error) {
        try {
            os::get_log() << hook << " failed: " << error.what() << "\n";
        } catch (...) {
        }
    } catch (...) {
    }
    return SETUP_CONTINUE;
}

}

extern "C" {

int Install_Init(SetupWindow)
{
    return SETUP_CONTINUE;
}

int Install_Exit(SetupWindow, const char16_t* install_folder)
{
    return run_hook("Install_Exit", [&] {
        setup::rename_shortcut(install_folder, setup::ShortcutDirection::Install, device::is_smartphone());
    });
}

int Uninstall_Init(SetupWindow, const char16_t* install_folder)
{
    return run_hook("Uninstall_Init", [&] {
        bool smartphone = device::is_smartphone();
        setup::rename_shortcut(install_folder, setup::ShortcutDirection::Remove, smartphone);
        setup::stop_call_notification();
        setup::release_program_buttons(install_folder, smartphone);
    });
}

int Uninstall_Exit(SetupWindow)
{
    return SETUP_CONTINUE;
}

}
