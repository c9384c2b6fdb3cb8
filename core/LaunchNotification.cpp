/*
 * Registers launch notifications with the platform's registry store. The key path is resolved, and
 * the command text is split into a host program path and its arguments. Both go into one record,
 * stored under the notification's name, which removal later looks up by that same name.
 */
#include "core/LaunchNotification.h"

#include "core/Path.h"
#include "core/Registry.h"
#include "platform/DeviceNamespace.h"
#include "platform/RegistryStore.h"

#include <optional>

namespace os {

namespace {

struct Command {
    std::string program; // host path
    std::vector<std::string> arguments;
};

// Needs a leading quote and a non-empty quoted path. For "\a.exe" -x  y the program is the host
// form of \a.exe and the arguments are "-x" and "y", since runs of spaces give no empty arguments.
std::optional<Command> parse_command(StringView text)
{
    if (text.size() < 2 || text.front() != u'"')
        return std::nullopt;
    auto close = text.find(u'"', 1);
    if (close == StringView::npos || close == 1)
        return std::nullopt;
    auto host = platform::DeviceNamespace::current()->to_host(expand_path(text.substr(1, close - 1)));
    // A program path the namespace cannot map makes the whole command invalid.
    if (!host)
        return std::nullopt;
    Command command { *host, {} };
    String current;
    for (char16_t c : text.substr(close + 1)) {
        if (c == u' ') {
            if (!current.empty())
                command.arguments.push_back(text::to_utf8(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        command.arguments.push_back(text::to_utf8(current));
    return command;
}

}

uint32_t registry_notify_app(StringView key_path, StringView value_name, StringView name, StringView command,
    uint32_t mask, uint32_t target)
{
    auto key = registry_key(key_path);
    auto parsed = parse_command(command);
    if (!key || !parsed || name.empty())
        return notify_invalid;
    platform::LaunchNotification notification;
    notification.name = text::to_utf8(name);
    notification.key = *key;
    notification.value_name = text::to_utf8(value_name);
    notification.mask = mask;
    notification.target = target;
    notification.program = parsed->program;
    notification.arguments = parsed->arguments;
    // Each store outcome maps to one of the header's result codes.
    switch (platform::RegistryStore::instance().add_notification(notification)) {
    case platform::NotifyResult::Registered:
        return 0;
    case platform::NotifyResult::AlreadyRegistered:
        return notify_already_registered;
    case platform::NotifyResult::Failed:
        break;
    }
    return notify_failed;
}

uint32_t registry_stop_notification(StringView name)
{
    return platform::RegistryStore::instance().remove_notification(text::to_utf8(name)) ? 0 : notify_invalid;
}

}
