#include "platform/ShellFunctions.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {

struct Table {
    std::mutex mutex;
    std::map<std::string, void*, std::less<>> functions;
};

Table& table()
{
    static Table instance;
    return instance;
}

}

void provide_shell_function(std::string_view name, void* function)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    t.functions[std::string(name)] = function;
}

void* find_shell_function(std::string_view name)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto found = t.functions.find(name);
    return found == t.functions.end() ? nullptr : found->second;
}

}
