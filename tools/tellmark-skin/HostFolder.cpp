/*
 * Creates a randomly named folder under the system temp directory (or /tmp), points
 * TELLMARK_DEVICE at a device folder inside it unless that is already set, and reaches a host file
 * by linking its parent folder there as s0 and pointing TELLMARK_CARDS at the link. The destructor
 * deletes the whole folder.
 */
#include "tools/tellmark-skin/HostFolder.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace tool {

HostFolder::HostFolder()
{
    std::error_code error;
    auto base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::random_device random;
    // Up to eight random names are tried; create_directory returns false for an existing name, so
    // m_root stays empty only if every attempt fails.
    for (int attempt = 0; attempt < 8 && m_root.empty(); ++attempt) {
        auto candidate = base / ("tellmark-skin-" + std::to_string(random()));
        if (fs::create_directory(candidate, error))
            m_root = candidate.string();
    }
    if (!m_root.empty() && !std::getenv("TELLMARK_DEVICE")) {
        fs::create_directory(m_root + "/device", error);
        setenv("TELLMARK_DEVICE", (m_root + "/device").c_str(), 1);
    }
}

HostFolder::~HostFolder()
{
    if (m_root.empty())
        return;
    std::error_code ignored;
    // remove_all does not follow the link into the user's folder.
    fs::remove_all(m_root, ignored);
}

String HostFolder::device_path(const std::string& host_path)
{
    if (m_root.empty())
        return {};
    std::error_code error;
    fs::path file = fs::absolute(host_path, error);
    if (error || !fs::is_regular_file(file, error))
        return {};
    // Each call replaces the previous s0 link, so only the latest file's folder stays reachable.
    const std::string link = m_root + "/s0";
    fs::remove(link, error);
    fs::create_directory_symlink(file.parent_path(), link, error);
    if (error)
        return {};
    setenv("TELLMARK_CARDS", link.c_str(), 1);
    return u"\\s0\\" + text::from_utf8(file.filename().string());
}

}
