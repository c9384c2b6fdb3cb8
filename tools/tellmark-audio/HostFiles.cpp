#include "tools/tellmark-audio/HostFiles.h"

#include "tools/tellmark-audio/RandomName.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace tool {

HostFiles::HostFiles()
{
    std::error_code error;
    auto base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    for (int attempt = 0; attempt < 8 && m_root.empty(); ++attempt) {
        auto candidate = base / std::string("tellmark-audio-").append(random_suffix());
        if (fs::create_directory(candidate, error))
            m_root = candidate.string();
    }
}

HostFiles::~HostFiles()
{
    if (m_root.empty())
        return;
    std::error_code ignored;
    // The links only; remove_all does not follow them into the user's folders.
    fs::remove_all(m_root, ignored);
}

String HostFiles::device_path(const std::string& host_path)
{
    if (m_root.empty())
        return {};
    std::error_code error;
    fs::path file = fs::absolute(host_path, error);
    // "\\" separates device paths: a host name holding one would name
    // another file (or folder) on the device.
    if (error || !file.has_filename() || file.filename().string().find('\\') != std::string::npos)
        return {};
    const std::string name = std::string("f").append(std::to_string(m_cards.size()));
    const std::string link = m_root + "/" + name;
    fs::create_directory_symlink(file.parent_path(), link, error);
    if (error)
        return {};
    m_cards.push_back(link);
    std::string list;
    for (auto& card : m_cards)
        list += (list.empty() ? "" : ":") + card;
    // The device namespace reads the card list afresh at every file access.
    setenv("TELLMARK_CARDS", list.c_str(), 1);
    return u"\\" + text::from_utf8(name) + u"\\" + text::from_utf8(file.filename().string());
}

}
