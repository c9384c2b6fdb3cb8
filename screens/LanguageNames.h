// The table of system language names: for each primary language identifier
// (the low 10 bits of a language identifier, 0 to 98) an upper-case English
// name and a two-letter code, from which a language file name is guessed
// ("RUSSIAN" -> "RUSSIAN.lng"). The device's language comes from the host's
// messages locale.
#pragma once

#include "core/Text.h"

#include <cstdint>
#include <string_view>

namespace screens::language_names {

constexpr uint32_t slot_count = 99;

// The name for a language identifier; empty when its primary part is above 98
// or names no language in the table. code, when given, receives the
// two-letter code (empty along with the name).
String name_of(uint32_t language_id, String* code = nullptr);

// The language identifier (primary language, default sublanguage) of a POSIX
// locale name such as "ru_RU.UTF-8"; 0 when the locale names no language of
// the table ("C", "POSIX", empty, unknown codes).
uint16_t language_id_of_locale(std::string_view locale);

// The device's default language identifier: that of the host's messages locale.
uint16_t device_language_id();

// name_of(device_language_id(), code).
String system_language_name(String* code = nullptr);

}
