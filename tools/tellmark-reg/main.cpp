// tellmark-reg: the device registry from the shell.
//
//   tellmark-reg get KEY VALUE
//   tellmark-reg set KEY VALUE dword|string DATA
//   tellmark-reg list KEY
//   tellmark-reg delete KEY [VALUE]
//
// KEY is a full path such as "HKEY_CURRENT_USER\Software\Orvane".
// Exit codes: 0 success, 1 key or value absent (or the store failed), 2 usage.
// Like the device's registry, get creates an absent key (but not the value).
#include "core/Registry.h"
#include "core/Text.h"
#include "platform/RegistryStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using platform::RegistryStore;
using platform::RegType;
using platform::RegValue;

namespace {

// Prints the problem and the usage text to stderr and returns 2, the usage exit code, so callers
// can write return usage(...) directly.
int usage(const char* problem)
{
    std::fprintf(stderr, "tellmark-reg: %s\n", problem);
    std::fprintf(stderr,
        "usage: tellmark-reg get KEY VALUE\n"
        "       tellmark-reg set KEY VALUE dword|string DATA\n"
        "       tellmark-reg list KEY\n"
        "       tellmark-reg delete KEY [VALUE]\n");
    return 2;
}

// Dwords print in decimal and strings in UTF-8; anything else prints as lowercase hex, two digits
// per byte. A dword whose as_dword yields nothing breaks out of the switch and is printed as hex
// too.
std::string describe(const RegValue& value)
{
    switch (value.type) {
    case RegType::Dword:
        if (auto number = value.as_dword())
            return std::to_string(*number);
        break;
    case RegType::String:
        return text::to_utf8(value.as_string().value_or(String()));
    default:
        break;
    }
    // Binary values, and typed values of a size the type cannot have, as hex.
    std::string hex;
    char digits[4];
    for (auto byte : value.data) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

const char* type_name(RegType type)
{
    switch (type) {
    case RegType::Dword:
        return "dword";
    case RegType::String:
        return "string";
    default:
        return "binary";
    }
}

// Accepts decimal, 0x hex or leading-0 octal, as strtoll with base 0 does, from -2147483648 to
// 4294967295. Negatives wrap into unsigned form, so "-1" gives 4294967295 and "0x10" gives 16.
// Empty text, trailing characters or out-of-range values fail.
bool parse_dword(const std::string& text, uint32_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // errno is cleared first so that an ERANGE left by an earlier call is not taken for this
    // one's.
    errno = 0;
    auto value = std::strtoll(text.c_str(), &end, 0);
    if (*end != '\0' || errno != 0 || value < -2147483648LL || value > 4294967295LL)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

int store_failed(RegistryStore& store)
{
    std::fprintf(stderr, "tellmark-reg: %s\n", store.last_error().c_str());
    return 1;
}

}

int main(int argc, char** argv)
{
    // args[0] is the command and args[1] the key; every command needs both, so they are checked
    // before dispatch.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage("no command given");
    auto& command = args[0];
    if (args.size() < 2)
        return usage("no key given");
    // An empty result from os::registry_key is reported as an unknown root, before the store is
    // touched.
    auto key = os::registry_key(text::from_utf8(args[1]));
    if (!key)
        return usage(("unknown root in key '" + args[1] + "' (use HKEY_CURRENT_USER\\..., HKEY_LOCAL_MACHINE\\..., HKEY_CLASSES_ROOT\\... or HKEY_USERS\\...)").c_str());

    // The store is opened before any command runs, so a failing store reports its own error with
    // exit code 1.
    auto& store = RegistryStore::instance();
    if (!store.is_ok())
        return store_failed(store);

    if (command == "get") {
        if (args.size() != 3)
            return usage("get takes KEY VALUE");
        auto value = store.get(*key, args[2]);
        // A missing value counts as a store failure only when an error was recorded and the key
        // still does not exist; otherwise it is an ordinary absence with exit 1 and a message
        // naming the value.
        if (!value) {
            if (!store.last_error().empty() && !store.key_exists(*key))
                return store_failed(store);
            std::fprintf(stderr, "tellmark-reg: no value '%s' under %s\n", args[2].c_str(), key->c_str());
            return 1;
        }
        std::printf("%s\n", describe(*value).c_str());
        return 0;
    }
    if (command == "set") {
        if (args.size() != 5)
            return usage("set takes KEY VALUE dword|string DATA");
        RegValue value;
        if (args[3] == "dword") {
            uint32_t number = 0;
            if (!parse_dword(args[4], number))
                return usage(("'" + args[4] + "' is not a 32-bit number").c_str());
            value = RegValue::dword(number);
        } else if (args[3] == "string") {
            value = RegValue::string(text::from_utf8(args[4]));
        } else {
            return usage(("unknown type '" + args[3] + "' (use dword or string)").c_str());
        }
        // Set succeeds only if both the write and the flush succeed; when set fails,
        // short-circuiting skips the flush.
        if (!store.set(*key, args[2], value) || !store.flush())
            return store_failed(store);
        return 0;
    }
    if (command == "list") {
        if (args.size() != 2)
            return usage("list takes KEY");
        if (!store.key_exists(*key)) {
            std::fprintf(stderr, "tellmark-reg: no key %s\n", key->c_str());
            return 1;
        }
        // Subkeys come first, each with a trailing backslash, then one tab-separated line per
        // value: name, type name, described data.
        for (auto& subkey : store.subkeys(*key))
            std::printf("%s\\\n", subkey.c_str());
        for (auto& [name, value] : store.values(*key))
            std::printf("%s\t%s\t%s\n", name.c_str(), type_name(value.type), describe(value).c_str());
        return 0;
    }
    if (command == "delete") {
        if (args.size() != 2 && args.size() != 3)
            return usage("delete takes KEY [VALUE]");
        // Three arguments remove one value; two remove the whole key.
        bool removed = args.size() == 3 ? store.remove_value(*key, args[2]) : store.remove_key(*key);
        if (!removed) {
            // A false result while the store is still healthy means the target was absent, giving
            // exit 1.
            if (!store.is_ok())
                return store_failed(store);
            std::fprintf(stderr, "tellmark-reg: no %s\n",
                args.size() == 3 ? ("value '" + args[2] + "' under " + *key).c_str() : ("key " + *key).c_str());
            return 1;
        }
        store.flush();
        return 0;
    }
    // Any other command word ends as a usage error, after the key has been validated and the store
    // opened.
    return usage(("unknown command '" + command + "'").c_str());
}
