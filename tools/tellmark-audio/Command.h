// The subcommands of tellmark-audio. Each lives in a file of its own and
// registers itself with a static CommandRegistration, so the dispatcher in
// main.cpp knows nothing of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tool {

struct Command {
    std::string name;
    std::string usage; // one line, e.g. "info FILE"
    // Gets the arguments after the subcommand name; returns the exit code
    // (0 success, 1 failure with one line on stderr, 2 usage error).
    std::function<int(const std::vector<std::string>&)> run;
};

std::vector<Command>& commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command) { commands().push_back(std::move(command)); }
};

}
