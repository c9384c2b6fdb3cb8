// Writes a zip archive entry by entry (deflate at the default level, each
// entry and the archive carrying the comment "no comment"). Before an entry
// whose name has folder parts, an entry for each missing parent folder is
// added, parents first. An entry is closed when the next one opens; the
// archive is closed (central directory written) by close() or destruction,
// also after a failed write, so what was stored stays readable.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace platform {

class ZipWriter {
public:
    static constexpr const char* comment = "no comment";

    // Creates (replaces) the archive at a host path; is_open() tells.
    explicit ZipWriter(const std::string& host_path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool is_open() const { return m_zip != nullptr; }
    // Adds an entry ("a/b/c.bmp"); false when the archive is closed or a
    // write failed (a full disk): the archive is then closed.
    bool add(const std::string& name, const std::vector<uint8_t>& data);
    void close();

private:
    bool open_entry(const std::string& name);
    bool close_entry();

    void* m_zip { nullptr };
    bool m_entry_open { false };
    std::set<std::string> m_folders;
};

}
