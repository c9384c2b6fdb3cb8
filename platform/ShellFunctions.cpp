/*
 * Keeps a name-to-function table behind one mutex. The table is built on first use with the
 * registry's stop operation already in it. provide replaces any entry of the same name, and find
 * returns null for names nobody gave.
 */
#include "platform/ShellFunctions.h"

#include "core/Text.h"
#include "platform/RegistryStore.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {

struct Table {
    std::mutex mutex;
    // The transparent comparator lets find() look up a string_view without building a string.
    std::map<std::string, void*, std::less<>> functions;
};

// The registry store keeps the launch notifications, so stopping one is
// always available here.
uint32_t stop_notification(const char16_t* name)
{
    constexpr uint32_t not_found = 0x80070057;
    // Gives 0 only when a notification of that name was removed; a null name or an unknown one
    // gives the error code.
    return name && RegistryStore::instance().remove_notification(text::to_utf8(name)) ? 0 : not_found;
}

Table& table()
{
    static Table instance;
    // Runs once, under the thread-safe static start-up, before any provide call, so a provider can
    // still replace the entry.
    static const bool provided = [] {
        instance.functions["RegistryStopNotification"] = reinterpret_cast<void*>(&stop_notification);
        return true;
    }();
    (void)provided;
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
