// Process-level services: ending the process at once, starting programs, memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::process {

// Ends the process at once, without running destructors or atexit handlers.
[[noreturn]] void terminate(int exit_code);
// Starts a program detached from this one; true when it was started.
bool spawn(const std::string& program, const std::vector<std::string>& arguments);
// Opens a file with the desktop's handler for it (xdg-open); true when started.
bool open_with_desktop(const std::string& host_path);
// True when the host file is an executable program.
bool is_executable(const std::string& host_path);
// Physical memory available to new work, in bytes (MemAvailable); 0 when unknown.
uint64_t available_memory();

}
