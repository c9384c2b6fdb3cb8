// tellmark-audio: the audio engine on the command line. Dispatches to the
// registered subcommands.
#include "tools/tellmark-audio/Command.h"

#include <algorithm>
#include <cstdio>

namespace tool {

// A function-local static, built on first call, so it exists whenever it is first reached, even
// during other files' static initialization.
std::vector<Command>& commands()
{
    static std::vector<Command> all;
    return all;
}

}

static int usage()
{
    // Sorts a copy, so the shared list keeps its own order for the lookup in main.
    auto list = tool::commands();
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.name < b.name; });
    std::fprintf(stderr, "usage:\n");
    for (auto& command : list)
        std::fprintf(stderr, "  tellmark-audio %s\n", command.usage.c_str());
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string name = argv[1];
    for (auto& command : tool::commands())
        if (command.name == name)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "tellmark-audio: unknown command '%s'\n", name.c_str());
    return usage();
}
