/*
 * Keeps a registry of keys and typed values in an SQLite database under the device root, which
 * other processes can share through WAL mode and a busy timeout. Methods take m_mutex before using
 * the cached prepared statements. Each statement is wrapped in a Statement so it is reset on scope
 * exit, and multi-row writes run in a Transaction that rolls back unless committed. Keys are
 * stored with their parent path so subkeys can be listed, and key and value names compare without
 * case. A set() that makes a watched DWORD value match its mask and target starts that
 * notification's program after the commit.
 */
#include "platform/RegistryStore.h"

#include "platform/DeviceNamespace.h"
#include "platform/Process.h"

#include <cstdio>
#include <filesystem>
#include <sqlite3.h>

namespace platform {

// Little-endian: 0x12345678 becomes the bytes 78 56 34 12.
RegValue RegValue::dword(uint32_t value)
{
    RegValue result { RegType::Dword, {} };
    for (int i = 0; i < 4; ++i)
        result.data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return result;
}

// UTF-16LE code units followed by a two-byte zero terminator; u"A" gives 41 00 00 00.
RegValue RegValue::string(const std::u16string& value)
{
    RegValue result { RegType::String, {} };
    for (char16_t c : value) {
        result.data.push_back(static_cast<uint8_t>(c & 0xFF));
        result.data.push_back(static_cast<uint8_t>(c >> 8));
    }
    result.data.push_back(0);
    result.data.push_back(0);
    return result;
}

// Decodes byte pairs up to the first zero unit or the end of the data; an odd trailing byte is
// dropped.
std::optional<std::u16string> RegValue::as_string() const
{
    if (type != RegType::String)
        return std::nullopt;
    std::u16string text;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

// Any other type, or any length other than four bytes, gives nothing rather than a partial number.
std::optional<uint32_t> RegValue::as_dword() const
{
    if (type != RegType::Dword || data.size() != 4)
        return std::nullopt;
    return static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8)
        | (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
}

namespace {

// A use of one of the store's prepared statements: bound, stepped, and reset
// with its bindings cleared on scope exit, ready for the next use.
class Statement {
public:
    // The pointer is null when preparing failed; ok() reports that, and step() then returns
    // SQLITE_ERROR.
    explicit Statement(sqlite3_stmt* statement)
        : m_statement(statement)
    {
    }
    // Resetting keeps the cached statement reusable; clearing bindings stops values from one use
    // carrying over to the next.
    ~Statement()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_statement != nullptr; }
    Statement& bind(int index, const std::string& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as the result of
        // parent_of can be bound.
        sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int64_t value)
    {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    Statement& bind(int index, const std::vector<uint8_t>& value)
    {
        sqlite3_bind_blob(m_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    std::string text(int column)
    {
        auto* bytes = sqlite3_column_text(m_statement, column);
        // The length comes from sqlite3_column_bytes, so text with embedded zeros is kept whole; a
        // NULL column gives an empty string.
        return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(m_statement, column))) : std::string();
    }
    int64_t integer(int column) { return sqlite3_column_int64(m_statement, column); }
    std::vector<uint8_t> blob(int column)
    {
        auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(m_statement, column));
        auto size = sqlite3_column_bytes(m_statement, column);
        // A NULL or zero-length blob gives an empty vector.
        return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    }

private:
    sqlite3_stmt* m_statement;
};

// A write transaction that is rolled back unless committed, so a statement
// that fails half-way (or a commit that fails) never leaves the database
// locked for every later write of this and the other processes.
class Transaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here, after the busy
    // timeout, rather than part-way through the writes.
    explicit Transaction(sqlite3* db)
        : m_db(db)
        , m_open(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
    {
    }
    ~Transaction()
    {
        if (m_open)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool is_open() const { return m_open; }
    // Returns true once committed; a failed COMMIT leaves m_open set, so the destructor rolls
    // back.
    bool commit()
    {
        if (m_open && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            m_open = false;
        return !m_open;
    }

private:
    sqlite3* m_db;
    bool m_open;
};

// The path up to the last backslash; a top-level key with no backslash has an empty parent.
std::string parent_of(const std::string& key)
{
    auto slash = key.rfind('\\');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

}

// Opens a new store whenever the device root gives a different database path from the one held,
// and the previous store is destroyed. The directory is created first so that SQLite can create
// the file.
RegistryStore& RegistryStore::instance()
{
    static std::mutex guard;
    static std::unique_ptr<RegistryStore> store;
    std::lock_guard lock(guard);
    auto root = DeviceNamespace::device_root();
    auto path = root + "/registry.db";
    if (!store || store->path() != path) {
        std::error_code ignored;
        std::filesystem::create_directories(root, ignored);
        store = std::make_unique<RegistryStore>(path);
    }
    return *store;
}

RegistryStore::RegistryStore(std::string database_path)
    : m_path(std::move(database_path))
{
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        fail("cannot open");
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Waits up to ten seconds for another connection's lock before an operation gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 10000);
    // WAL lets readers proceed while another connection writes. synchronous=FULL syncs the WAL on
    // every commit, which flush() relies on.
    bool ok = exec("PRAGMA journal_mode=WAL")
        && exec("PRAGMA synchronous=FULL")
        && exec("CREATE TABLE IF NOT EXISTS keys (path TEXT PRIMARY KEY COLLATE NOCASE, parent TEXT COLLATE NOCASE)")
        && exec("CREATE TABLE IF NOT EXISTS reg_values (key TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE,"
                " type INTEGER, data BLOB, PRIMARY KEY (key, name))")
        && exec("CREATE INDEX IF NOT EXISTS keys_parent ON keys (parent)")
        && exec("CREATE TABLE IF NOT EXISTS notifications (name TEXT PRIMARY KEY COLLATE NOCASE,"
                " key TEXT COLLATE NOCASE, value_name TEXT COLLATE NOCASE, mask INTEGER, target INTEGER,"
                " program TEXT, arguments BLOB)");
    // With m_db null, methods that check it fail at once, and prepared() returns null for the
    // others.
    if (!ok) {
        fail("cannot set up");
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

RegistryStore::~RegistryStore()
{
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close(m_db);
}

// Each SQL text is prepared once and kept until the store is destroyed. A failed prepare is not
// cached, so it is tried again on the next call.
sqlite3_stmt* RegistryStore::prepared(const char* sql)
{
    if (!m_db)
        return nullptr;
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    m_statements.emplace(sql, statement);
    return statement;
}

std::string RegistryStore::last_error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

// Keeps the latest message for last_error() but prints only the first one to stderr. It always
// returns false, so callers can return its result directly.
bool RegistryStore::fail(const std::string& what)
{
    m_error = "registry " + m_path + ": " + what + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
    if (!m_reported)
        std::fprintf(stderr, "%s\n", m_error.c_str());
    m_reported = true;
    return false;
}

// The error text is freed without being read; callers only need to know whether the statement
// succeeded.
bool RegistryStore::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    sqlite3_free(message);
    return false;
}

// For "A\B\C" it inserts "A" with parent "", "A\B" with parent "A", and "A\B\C" with parent "A\B".
// INSERT OR IGNORE skips levels that already exist. Both callers hold the mutex and an open
// transaction.
bool RegistryStore::create_key_locked(const std::string& key)
{
    // Walk down from the root so that every level exists with its parent.
    size_t position = 0;
    while (true) {
        auto slash = key.find('\\', position);
        auto level = key.substr(0, slash);
        // The statement is reset at the end of each loop pass, before the next level is bound.
        Statement insert(prepared("INSERT OR IGNORE INTO keys (path, parent) VALUES (?1, ?2)"));
        insert.bind(1, level).bind(2, parent_of(level));
        if (insert.step() != SQLITE_DONE)
            return fail("cannot create key " + key);
        if (slash == std::string::npos)
            return true;
        position = slash + 1;
    }
}

bool RegistryStore::create_key(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    // This check comes first so that an existing key does not take the write lock.
    if (key_exists(key))
        return true;
    // All levels are created in one transaction, so a failure leaves no partial path.
    Transaction transaction(m_db);
    if (!transaction.is_open())
        return fail("cannot begin");
    if (!create_key_locked(key))
        return false;
    return transaction.commit() || fail("cannot commit");
}

bool RegistryStore::key_exists(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    Statement query(prepared("SELECT 1 FROM keys WHERE path = ?1"));
    if (!query.ok())
        return false;
    query.bind(1, key);
    return query.step() == SQLITE_ROW;
}

// A read creates the key's path first, so reading under a missing key leaves that key in place;
// nothing is returned when it cannot be created.
std::optional<RegValue> RegistryStore::get(const std::string& key, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    if (!create_key(key))
        return std::nullopt;
    return get_locked(key, name);
}

std::optional<RegValue> RegistryStore::get_locked(const std::string& key, const std::string& name)
{
    Statement query(prepared("SELECT type, data FROM reg_values WHERE key = ?1 AND name = ?2"));
    if (!query.ok()) {
        fail("cannot read");
        return std::nullopt;
    }
    query.bind(1, key).bind(2, name);
    // No row means the value is absent.
    if (query.step() != SQLITE_ROW)
        return std::nullopt;
    return RegValue { static_cast<RegType>(query.integer(0)), query.blob(1) };
}

bool RegistryStore::set(const std::string& key, const std::string& name, const RegValue& value)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    Transaction transaction(m_db);
    if (!transaction.is_open())
        return fail("cannot begin");
    if (!create_key_locked(key))
        return false;
    // The old value is read only when a notification watches this value. It is read inside the
    // transaction, so it is the exact value this write replaces.
    auto watching = notifications_on(key, name);
    auto old_value = watching.empty() ? std::nullopt : get_locked(key, name);
    Statement upsert(prepared("INSERT OR REPLACE INTO reg_values (key, name, type, data) VALUES (?1, ?2, ?3, ?4)"));
    upsert.bind(1, key).bind(2, name).bind(3, static_cast<int64_t>(value.type)).bind(4, value.data);
    if (upsert.step() != SQLITE_DONE)
        return fail("cannot write " + key + "\\" + name);
    // A failed commit leaves the transaction to roll back, and no notification fires.
    if (!transaction.commit())
        return fail("cannot commit");
    // Programs start only after the commit, so they read the new value. A notification fires on
    // the edge only, when the masked old value did not equal target and the new one does. For
    // example, with mask 0x00010000 and target 0x00010000, going from 0 to 0x00010000 starts the
    // program, and writing 0x00010000 again does not.
    for (auto& notification : watching) {
        auto holds = [&](const std::optional<RegValue>& v) {
            // A missing or non-DWORD value never matches, so a new value that matches on its first
            // write also fires.
            auto number = v ? v->as_dword() : std::nullopt;
            return number && (*number & notification.mask) == notification.target;
        };
        if (!holds(old_value) && holds(value))
            process::spawn(notification.program, notification.arguments);
    }
    return true;
}

bool RegistryStore::remove_value(const std::string& key, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    Statement remove(prepared("DELETE FROM reg_values WHERE key = ?1 AND name = ?2"));
    if (!remove.ok())
        return false;
    remove.bind(1, key).bind(2, name);
    if (remove.step() != SQLITE_DONE)
        return fail("cannot delete");
    // False when no such value existed, as well as on error.
    return sqlite3_changes(m_db) > 0;
}

bool RegistryStore::remove_key(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (!m_db || !key_exists(key))
        return false;
    Transaction transaction(m_db);
    if (!transaction.is_open())
        return fail("cannot begin");
    // A LIKE pattern would treat "_" and "%" in key names as wildcards, so the
    // subtree is matched by prefix with substr instead. substr counts
    // characters, so the prefix's length is measured by SQLite too: its byte
    // count would cut names with letters outside ASCII in the wrong place.
    auto prefix = key + "\\";
    // For key "A\B" the prefix is "A\B\", which removes "A\B\C" but leaves "A\BC".
    Statement keys(prepared("DELETE FROM keys WHERE path = ?1 OR lower(substr(path, 1, length(?2))) = lower(?2)"));
    keys.bind(1, key).bind(2, prefix);
    Statement values(prepared("DELETE FROM reg_values WHERE key = ?1 OR lower(substr(key, 1, length(?2))) = lower(?2)"));
    values.bind(1, key).bind(2, prefix);
    // Both deletes run inside one transaction, so a failure rolls both back.
    if (keys.step() != SQLITE_DONE || values.step() != SQLITE_DONE)
        return fail("cannot delete key " + key);
    return transaction.commit() || fail("cannot commit");
}

std::vector<std::string> RegistryStore::subkeys(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    Statement query(prepared("SELECT path FROM keys WHERE parent = ?1 ORDER BY path"));
    if (!query.ok())
        return result;
    query.bind(1, key);
    // Each full path is cut to its last level, so the subkeys of "A" come back as "B" rather than
    // "A\B".
    while (query.step() == SQLITE_ROW) {
        auto path = query.text(0);
        result.push_back(path.substr(path.rfind('\\') + 1));
    }
    return result;
}

std::vector<std::pair<std::string, RegValue>> RegistryStore::values(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<std::string, RegValue>> result;
    Statement query(prepared("SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY name"));
    if (!query.ok())
        return result;
    query.bind(1, key);
    while (query.step() == SQLITE_ROW)
        result.emplace_back(query.text(0), RegValue { static_cast<RegType>(query.integer(1)), query.blob(2) });
    return result;
}

namespace {

// Arguments are kept as one blob of zero-terminated strings.
std::vector<uint8_t> pack(const std::vector<std::string>& arguments)
{
    // {"-c", ""} packs as '-', 'c', 0, 0, so an empty argument still gets its terminator.
    std::vector<uint8_t> bytes;
    for (auto& argument : arguments) {
        bytes.insert(bytes.end(), argument.begin(), argument.end());
        bytes.push_back(0);
    }
    return bytes;
}

// Bytes after the last zero are dropped, so only terminated strings come back; an empty blob gives
// no arguments.
std::vector<std::string> unpack(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> arguments;
    std::string current;
    for (auto byte : bytes) {
        if (byte == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(byte);
        }
    }
    return arguments;
}

// The column indexes follow the order in notification_columns.
LaunchNotification read_notification(Statement& row)
{
    LaunchNotification result;
    result.name = row.text(0);
    result.key = row.text(1);
    result.value_name = row.text(2);
    result.mask = static_cast<uint32_t>(row.integer(3));
    result.target = static_cast<uint32_t>(row.integer(4));
    result.program = row.text(5);
    result.arguments = unpack(row.blob(6));
    return result;
}

constexpr const char* notification_columns = "SELECT name, key, value_name, mask, target, program, arguments FROM notifications";

}

// set() calls this with the mutex already held; it takes no lock of its own.
std::vector<LaunchNotification> RegistryStore::notifications_on(const std::string& key, const std::string& name)
{
    std::vector<LaunchNotification> result;
    Statement query(prepared((std::string(notification_columns) + " WHERE key = ?1 AND value_name = ?2").c_str()));
    if (!query.ok())
        return result;
    query.bind(1, key).bind(2, name);
    while (query.step() == SQLITE_ROW)
        result.push_back(read_notification(query));
    return result;
}

NotifyResult RegistryStore::add_notification(const LaunchNotification& notification)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return NotifyResult::Failed;
    // A name that already exists is left unchanged, including its key, mask and program.
    // sqlite3_changes then reports zero, and the result says it was already registered.
    Statement insert(prepared("INSERT OR IGNORE INTO notifications (name, key, value_name, mask, target, program, arguments)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    insert.bind(1, notification.name).bind(2, notification.key).bind(3, notification.value_name);
    insert.bind(4, static_cast<int64_t>(notification.mask)).bind(5, static_cast<int64_t>(notification.target));
    insert.bind(6, notification.program).bind(7, pack(notification.arguments));
    if (insert.step() != SQLITE_DONE) {
        fail("cannot store notification " + notification.name);
        return NotifyResult::Failed;
    }
    return sqlite3_changes(m_db) > 0 ? NotifyResult::Registered : NotifyResult::AlreadyRegistered;
}

bool RegistryStore::remove_notification(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    Statement remove(prepared("DELETE FROM notifications WHERE name = ?1"));
    if (!remove.ok())
        return false;
    remove.bind(1, name);
    if (remove.step() != SQLITE_DONE)
        return fail("cannot delete notification " + name);
    // False also when no notification had that name.
    return sqlite3_changes(m_db) > 0;
}

std::optional<LaunchNotification> RegistryStore::notification(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    Statement query(prepared((std::string(notification_columns) + " WHERE name = ?1").c_str()));
    if (!query.ok())
        return std::nullopt;
    query.bind(1, name);
    if (query.step() != SQLITE_ROW)
        return std::nullopt;
    return read_notification(query);
}

// A full checkpoint copies the WAL's committed frames into the main database file.
bool RegistryStore::flush()
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    int log_frames = 0, checkpointed = 0;
    int status = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_FULL, &log_frames, &checkpointed);
    // SQLITE_BUSY means another process holds the database; what we committed is
    // already durable in the synced WAL, so the flush still reached the disk.
    return status == SQLITE_OK || status == SQLITE_BUSY;
}

}
