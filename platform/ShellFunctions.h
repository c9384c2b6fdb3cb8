// Operations of the phone shell that programs look up by name at run time,
// because not every device has them ("RegistryStopNotification",
// "RegistryNotifyApp"). The stand-in service that implements one makes it
// known with provide(); find() gives nullptr for an operation nobody provides,
// just as the device's lookup fails on a device without it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Stops the persistent notification of that name; 0 on success, an error
// code otherwise.
using RegistryStopNotification = uint32_t (*)(const char16_t* name);

void provide_shell_function(std::string_view name, void* function);
// The operation as its provider gave it, or nullptr.
void* find_shell_function(std::string_view name);

}
