/*
 * Turns text key paths into the store's key form and runs each read, write, flush, listing and
 * delete through the one platform::RegistryStore instance. Every operation first passes its path
 * through registry_key, so an unrecognised root fails before the store is reached. Names and keys
 * go to the store as UTF-8; subkey names come back converted to String.
 */
#include "core/Registry.h"

#include "platform/RegistryStore.h"

#include <array>

namespace os {

std::optional<std::string> registry_key(StringView key_path)
{
    static constexpr std::array<StringView, 4> roots {
        u"HKEY_CLASSES_ROOT", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS", u"HKEY_CURRENT_USER"
    };
    // Roots are matched case-sensitively; the root must be followed by at least one character, and
    // that character must be a separator. Example: "HKEY_CURRENT_USER/Software/Orvane/" gives
    // "HKEY_CURRENT_USER\Software\Orvane", and "HKEY_CURRENT_USER\" gives "HKEY_CURRENT_USER"
    // alone.
    for (auto root : roots) {
        if (key_path.size() <= root.size() || !key_path.starts_with(root))
            continue;
        auto separator = key_path[root.size()];
        if (separator != u'\\' && separator != u'/')
            continue;
        auto sub = String(key_path.substr(root.size() + 1));
        for (auto& c : sub)
            if (c == u'/')
                c = u'\\';
        // Trailing separators are dropped so that "a\" and "a" name the same stored key.
        while (!sub.empty() && sub.back() == u'\\')
            sub.pop_back();
        auto key = text::to_utf8(root);
        if (!sub.empty())
            key.append("\\").append(text::to_utf8(sub));
        return key;
    }
    return std::nullopt;
}

static std::optional<platform::RegValue> read_value(StringView key_path, StringView name)
{
    auto key = registry_key(key_path);
    if (!key)
        return std::nullopt;
    return platform::RegistryStore::instance().get(*key, text::to_utf8(name));
}

bool reg_read_string(StringView key_path, StringView name, String& out)
{
    auto value = read_value(key_path, name);
    // When as_string gives nothing, the call fails just as for a missing value, and out is not
    // touched.
    auto result = value ? value->as_string() : std::nullopt;
    if (!result)
        return false;
    out = *result;
    return true;
}

bool reg_read_dword(StringView key_path, StringView name, uint32_t& out)
{
    auto value = read_value(key_path, name);
    auto result = value ? value->as_dword() : std::nullopt;
    if (!result)
        return false;
    out = *result;
    return true;
}

bool reg_read_flag(StringView key_path, StringView name, bool& out)
{
    uint32_t value = 0;
    if (!reg_read_dword(key_path, name, value))
        return false;
    // Any nonzero number reads as true; for example, 2 gives true.
    out = value != 0;
    return true;
}

static bool write_value(StringView key_path, StringView name, const platform::RegValue& value)
{
    auto key = registry_key(key_path);
    return key && platform::RegistryStore::instance().set(*key, text::to_utf8(name), value);
}

bool reg_write_string(StringView key_path, StringView name, StringView value)
{
    return write_value(key_path, name, platform::RegValue::string(String(value)));
}

bool reg_write_dword(StringView key_path, StringView name, uint32_t value)
{
    return write_value(key_path, name, platform::RegValue::dword(value));
}

bool reg_flush()
{
    return platform::RegistryStore::instance().flush();
}

bool reg_key_exists(StringView key_path)
{
    auto key = registry_key(key_path);
    return key && platform::RegistryStore::instance().key_exists(*key);
}

std::vector<String> reg_subkeys(StringView key_path)
{
    std::vector<String> result;
    auto key = registry_key(key_path);
    auto& store = platform::RegistryStore::instance();
    // The key is created before it is listed; an unrecognised root or a failed creation gives an
    // empty list.
    if (!key || !store.create_key(*key))
        return result;
    for (auto& name : store.subkeys(*key))
        result.push_back(text::from_utf8(name));
    return result;
}

bool reg_delete_value(StringView key_path, StringView name)
{
    auto key = registry_key(key_path);
    return key && platform::RegistryStore::instance().remove_value(*key, text::to_utf8(name));
}

}
