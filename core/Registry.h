// Registry access by full text key path ("HKEY_CURRENT_USER\Software\Orvane").
// Every operation opens its key with create-if-missing semantics, so a read of
// an absent key creates it. A path whose root is not one of HKEY_CLASSES_ROOT,
// HKEY_LOCAL_MACHINE, HKEY_USERS or HKEY_CURRENT_USER followed by one separator
// fails without touching the registry. All return false on failure and leave
// their out argument alone.
#pragma once

#include "core/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os {

// The stored form of a key path (root and subkeys joined by "\"), or nothing
// when the root is not recognised.
std::optional<std::string> registry_key(StringView key_path);

bool reg_read_string(StringView key_path, StringView name, String& out);
bool reg_read_dword(StringView key_path, StringView name, uint32_t& out);
bool reg_read_flag(StringView key_path, StringView name, bool& out);
bool reg_write_string(StringView key_path, StringView name, StringView value);
bool reg_write_dword(StringView key_path, StringView name, uint32_t value);
// Writes HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE to persistent storage.
bool reg_flush();
// True when the key exists; unlike the reads, this does not create it.
bool reg_key_exists(StringView key_path);
// Names of the key's direct subkeys in name order (creates the key, as a read
// does); empty on failure.
std::vector<String> reg_subkeys(StringView key_path);
// True when the value existed and is gone.
bool reg_delete_value(StringView key_path, StringView name);

}
