// The persistent registry: keys and typed values in one SQLite database
// ("registry.db" in the device root) that several processes share (WAL journal,
// busy timeout). Key paths are full text paths with a root, such as
// "HKEY_CURRENT_USER\Software\Orvane"; keys and value names compare without
// regard to ASCII case, as on the device.
//
// Launch notifications: a stored condition on one DWORD value ((value & mask)
// == target) and a program to start. Whichever process writes the value starts
// the program when the condition turns from false (or an absent value) to
// true, as the phone's operating system starts a program registered for a
// state change. They live in the same database, so they persist across runs.
//
// Failure: an unreadable, damaged or unwritable database makes every operation
// fail (false or nothing); the reason is written once to stderr and kept in
// last_error(). Nothing is retried beyond SQLite's busy timeout.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

enum class RegType : uint32_t {
    String = 1,
    Binary = 3,
    Dword = 4,
};

struct RegValue {
    RegType type { RegType::Binary };
    std::vector<uint8_t> data;

    static RegValue dword(uint32_t value);
    // UTF-16LE bytes with the terminating zero, as the device stores strings.
    static RegValue string(const std::u16string& value);

    // The value as the device reads it back: a string value's UTF-16LE text up
    // to its first zero (an odd last byte is ignored), a DWORD of exactly 4
    // bytes; nothing for any other type or size.
    std::optional<std::u16string> as_string() const;
    std::optional<uint32_t> as_dword() const;
};

struct LaunchNotification {
    std::string name;
    std::string key;
    std::string value_name;
    uint32_t mask { 0 };
    uint32_t target { 0 };
    // Host path of the program and its arguments, as given at registration.
    std::string program;
    std::vector<std::string> arguments;
};

enum class NotifyResult {
    Registered,
    AlreadyRegistered, // a notification of that name exists; it is kept
    Failed,
};

class RegistryStore {
public:
    // The store of the current device (TELLMARK_DEVICE or the default root),
    // opened on first use. If the device root changes (tests switch
    // TELLMARK_DEVICE), the next call opens the new one.
    static RegistryStore& instance();

    explicit RegistryStore(std::string database_path);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    bool is_ok() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }
    std::string last_error() const;

    // Creates the key and every missing parent; true when it exists afterwards.
    bool create_key(const std::string& key);
    bool key_exists(const std::string& key);
    std::optional<RegValue> get(const std::string& key, const std::string& name);
    bool set(const std::string& key, const std::string& name, const RegValue& value);
    // False when the value (or key) does not exist.
    bool remove_value(const std::string& key, const std::string& name);
    // Removes the key with its subkeys and values; false when it does not exist.
    bool remove_key(const std::string& key);
    std::vector<std::string> subkeys(const std::string& key);
    std::vector<std::pair<std::string, RegValue>> values(const std::string& key);
    // Writes everything to the disk (a full WAL checkpoint, synced).
    bool flush();

    NotifyResult add_notification(const LaunchNotification& notification);
    // False when no notification has that name.
    bool remove_notification(const std::string& name);
    std::optional<LaunchNotification> notification(const std::string& name);

private:
    bool exec(const char* sql);
    bool fail(const std::string& what);
    bool create_key_locked(const std::string& key);
    std::optional<RegValue> get_locked(const std::string& key, const std::string& name);
    std::vector<LaunchNotification> notifications_on(const std::string& key, const std::string& name);
    // The statement for this SQL, prepared on first use and kept until the
    // store closes; null when it cannot be prepared.
    sqlite3_stmt* prepared(const char* sql);

    std::string m_path;
    sqlite3* m_db { nullptr };
    std::map<std::string, sqlite3_stmt*> m_statements;
    mutable std::recursive_mutex m_mutex;
    std::string m_error;
    bool m_reported { false };
};

}
