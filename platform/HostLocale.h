// The host's locale for messages, which stands in for the device's default
// language.
#pragma once

#include <string>

namespace platform {

// The locale that names the language of messages: LC_ALL, then LC_MESSAGES,
// then LANG, the first one set and not empty ("ru_RU.UTF-8", "C", ...).
// Empty when none is set.
std::string message_locale();

}
