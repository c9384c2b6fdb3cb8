/*
 * Walks the device's hardware key list and releases each key whose command starts a program in the
 * install folder; a failed release is logged and the loop goes on.
 */
#include "setup/ButtonRelease.h"

#include "core/Log.h"
#include "device/HardwareKeys.h"

namespace setup {

void release_program_buttons(const char16_t* install_folder, bool smartphone)
{
    // An empty folder would match every command: release nothing instead.
    if (!install_folder || !*install_folder)
        return;
    device::HardwareKeys keys(smartphone);
    for (auto key : keys.list()) {
        if (!device::HardwareKeys::starts_program_in(key.command, install_folder))
            continue;
        if (!keys.release(key))
            os::get_log() << "release failed {" << key.display_name << "}\n";
    }
}

}
