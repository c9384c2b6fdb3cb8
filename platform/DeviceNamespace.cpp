/*
 * Builds the device-to-host path table from environment variables, the XDG user-dirs file and the
 * kernel mount table, then translates device paths through it. from_environment adds the fixed
 * mounts plus one per card and orders them longest prefix first. current() caches the table behind
 * a mutex, keyed by the relevant environment text, and rebuilds it when the mount watch fires.
 * to_host normalises a path with resolve_dots and takes the first mount whose prefix covers whole
 * leading segments, falling back to the device root.
 */
#include "platform/DeviceNamespace.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace platform {

static std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

static std::string home()
{
    auto value = env("HOME");
    return value.empty() ? std::string("/tmp") : value;
}

// An XDG variable that is unset or empty falls back to a folder under home(). For example, with
// XDG_CONFIG_HOME unset and HOME=/home/u the result is /home/u/.config.
static std::string xdg(const char* name, const char* fallback)
{
    auto value = env(name);
    return value.empty() ? home() + "/" + fallback : value;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs, as desktop file managers use it.
static std::string documents_folder()
{
    std::ifstream file(xdg("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    // The first non-empty XDG_DOCUMENTS_DIR line wins. Surrounding quotes are dropped and a
    // leading $HOME is expanded, so "$HOME/Docs" becomes /home/u/Docs. Without such a line, or
    // without the file, the result is home()/Documents.
    while (std::getline(file, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) != 0)
            continue;
        auto value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = home() + value.substr(5);
        if (!value.empty())
            return value;
    }
    return home() + "/Documents";
}

static std::string basename_of(std::string path)
{
    // Trailing slashes are stripped but a lone "/" is kept: "/media/u/CARD/" gives "CARD", and "/"
    // stays "/", which find_cards then rejects.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static std::string unescape_mount_field(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The mount table writes some bytes, such as a space, as a backslash and three octal
        // digits, so "My\040Card" becomes "My Card". A backslash not followed by three octal
        // digits is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (size_t k = 1; k <= 3; ++k) {
                char c = field[i + k];
                if (c < '0' || c > '7') {
                    octal = false;
                    break;
                }
                value = value * 8 + (c - '0');
            }
            if (octal) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

static std::vector<StorageCard> find_cards()
{
    std::vector<StorageCard> cards;
    // Names are compared without regard to case, as device prefixes are, so a second card whose
    // name differs only in case is dropped.
    auto add = [&](const std::string& host) {
        auto name = text::from_utf8(basename_of(host));
        if (name.empty() || name == u"/")
            return;
        for (auto& card : cards)
            if (text::equals_ignoring_case(card.name, name))
                return;
        cards.push_back({ name, host });
    };
    // TELLMARK_CARDS, when set, replaces the mount table entirely; empty entries between colons
    // are skipped.
    if (const char* list = std::getenv("TELLMARK_CARDS")) {
        std::stringstream stream(list);
        std::string dir;
        while (std::getline(stream, dir, ':'))
            if (!dir.empty())
                add(dir);
        return cards;
    }
    auto user = env("USER");
    if (user.empty())
        return cards;
    std::vector<std::string> bases = { "/media/" + user + "/", "/run/media/" + user + "/" };
    std::ifstream mounts("/proc/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::stringstream fields(line);
        std::string device, mount_point;
        fields >> device >> mount_point;
        mount_point = unescape_mount_field(mount_point);
        // Only mounts exactly one level below a base count: "/media/u/CARD" does, while
        // "/media/u/CARD/sub" and the base itself do not.
        for (auto& base : bases)
            if (mount_point.size() > base.size() && mount_point.rfind(base, 0) == 0
                && mount_point.find('/', base.size()) == std::string::npos)
                add(mount_point);
    }
    return cards;
}

namespace {

// Read by both environment_key and from_environment, so setting it changes the cache key and
// forces a rebuild.
std::atomic<bool> program_folder_on_device { false };

// Everything from_environment() reads from the environment, as one text.
std::string environment_key()
{
    std::string key(program_folder_on_device ? "device" : "beside");
    for (const char* name : { "TELLMARK_DEVICE", "TELLMARK_CARDS", "HOME", "USER", "XDG_DATA_HOME",
             "XDG_STATE_HOME", "XDG_CONFIG_HOME" }) {
        if (const char* value = std::getenv(name))
            key.append("=").append(value);
        else
            key.append("-");
        // The NUL separates entries, and "-" keeps an unset variable apart from "=" followed by an
        // empty value.
        key.push_back('\0');
    }
    return key;
}

// Tells whether the mount table changed since the last call: the kernel marks
// /proc/self/mounts with POLLPRI when something is mounted or unmounted.
class MountWatch {
public:
    MountWatch()
        : m_fd(::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC))
    {
    }
    ~MountWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    bool changed()
    {
        if (m_fd < 0)
            return true; // no way to tell: read the table each time
        pollfd entry { m_fd, POLLPRI, 0 };
        // A zero timeout makes this a non-blocking look; POLLPRI or POLLERR in revents counts as a
        // change.
        return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLPRI | POLLERR));
    }

private:
    int m_fd;
};

}

std::shared_ptr<const DeviceNamespace> DeviceNamespace::current()
{
    static std::mutex mutex;
    static std::shared_ptr<const DeviceNamespace> table;
    static std::string table_key;
    static MountWatch mounts;
    std::lock_guard lock(mutex);
    // The key and the mount check are taken under the lock, and the returned shared pointer keeps
    // an older table alive for its holders after a rebuild.
    auto key = environment_key();
    // Cards named by TELLMARK_CARDS do not depend on the mount table.
    bool mounts_matter = std::getenv("TELLMARK_CARDS") == nullptr;
    // Without an open descriptor, changed() always reports true, so the table is rebuilt on every
    // call unless TELLMARK_CARDS is set.
    bool mounts_changed = mounts.changed();
    if (!table || key != table_key || (mounts_matter && mounts_changed)) {
        table = std::make_shared<const DeviceNamespace>(from_environment());
        table_key = std::move(key);
    }
    return table;
}

void DeviceNamespace::place_program_folder_on_device()
{
    program_folder_on_device = true;
}

std::string DeviceNamespace::executable_path()
{
    char buffer[4096];
    // readlink does not add a terminator, so the returned length sizes the text; a failure gives
    // empty text.
    auto length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

std::string DeviceNamespace::device_root()
{
    auto device = env("TELLMARK_DEVICE");
    return device.empty() ? xdg("XDG_DATA_HOME", ".local/share") + "/tellmark/device" : device;
}

DeviceNamespace DeviceNamespace::from_environment()
{
    DeviceNamespace ns;
    auto device = env("TELLMARK_DEVICE");
    std::string documents, temp;
    ns.m_root = device_root();
    if (!device.empty()) {
        documents = device + "/My Documents";
        temp = device + "/Temp";
    } else {
        documents = documents_folder();
        temp = xdg("XDG_STATE_HOME", ".local/state") + "/tellmark/Temp";
    }
    auto exe = executable_path();
    auto slash = exe.rfind('/');
    ns.m_program_folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    // Once the flag is set it overrides the executable's folder; for example, root /d gives
    // /d/Program Files/Tellmark.
    if (program_folder_on_device)
        ns.m_program_folder = ns.m_root + "/Program Files/Tellmark";
    ns.m_cards = find_cards();
    ns.m_mounts.push_back({ u"\\Program Files\\Tellmark", ns.m_program_folder });
    ns.m_mounts.push_back({ u"\\My Documents", documents });
    ns.m_mounts.push_back({ u"\\Temp", temp });
    for (auto& card : ns.m_cards)
        ns.m_mounts.push_back({ u"\\" + card.name, card.host_path });
    // Longer prefixes sort first, and the stable sort keeps insertion order among equal lengths. A
    // card named "Temp" therefore stays behind the built-in "\Temp" mount and never matches.
    std::stable_sort(ns.m_mounts.begin(), ns.m_mounts.end(),
        [](const Mount& a, const Mount& b) { return a.prefix.size() > b.prefix.size(); });
    return ns;
}

// The device path with "/" turned into "\\", a leading separator, empty and "."
// segments dropped and each ".." taking away the segment before it, so that
// the mount is chosen for the folder the path really names and no ".."
// reaches the host. Nothing when a ".." would climb above "\\". A trailing
// separator is kept.
static std::optional<String> resolve_dots(StringView device_path)
{
    std::vector<StringView> segments;
    size_t start = 0;
    // The <= lets the loop visit the segment after the last separator, including an empty one. For
    // example, "a\..\b\" keeps only "b" and, since it ends in a separator, gives "\b\".
    while (start <= device_path.size()) {
        auto end = device_path.find_first_of(u"\\/", start);
        if (end == StringView::npos)
            end = device_path.size();
        auto segment = device_path.substr(start, end - start);
        if (segment == u"..") {
            if (segments.empty())
                return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != u".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    String path;
    for (auto segment : segments)
        path.append(u"\\").append(segment);
    bool trailing = !device_path.empty() && (device_path.back() == u'\\' || device_path.back() == u'/');
    // An empty result still names the root, "\".
    if (path.empty() || trailing)
        path.push_back(u'\\');
    return path;
}

std::optional<std::string> DeviceNamespace::to_host(StringView device_path) const
{
    if (device_path.size() > max_path)
        return std::nullopt;
    auto resolved = resolve_dots(device_path);
    if (!resolved)
        return std::nullopt;
    const String& path = *resolved;
    std::string host = m_root;
    String rest = path;
    for (auto& mount : m_mounts) {
        auto n = mount.prefix.size();
        // A match must end at a separator or at the path's end, so "\Tempfiles" does not fall
        // under "\Temp"; with no match, the whole path goes under the device root.
        if (path.size() >= n && text::equals_ignoring_case(StringView(path).substr(0, n), mount.prefix)
            && (path.size() == n || path[n] == u'\\')) {
            host = mount.host;
            rest = path.substr(n);
            break;
        }
    }
    auto tail = text::to_utf8(rest);
    std::replace(tail.begin(), tail.end(), '\\', '/');
    // Trailing slashes on the host folder are dropped before the tail, which starts with "/", is
    // appended: "/d/" and "/x.mp3" join as "/d/x.mp3". A path that names a mount exactly keeps the
    // host text unchanged.
    while (!host.empty() && host.back() == '/' && !tail.empty())
        host.pop_back();
    return host + tail;
}

String DeviceNamespace::program_file_device_path(StringView file_name) const
{
    return String(u"\\Program Files\\Tellmark\\") + String(file_name);
}

String DeviceNamespace::special_folder(int csidl)
{
    switch (csidl) {
    case 5:
        return u"\\My Documents";
    case 36:
        return u"\\Windows";
    case 7:
        return u"\\Windows\\StartUp";
    case 6:
        return u"\\Windows\\Favorites";
    case 2:
        return u"\\Windows\\Start Menu\\Programs";
    case 11:
        return u"\\Windows\\Start Menu";
    case 38:
        return u"\\Program Files";
    default:
        return {};
    }
}

}
