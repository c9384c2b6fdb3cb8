// An open host file (RAII over a file descriptor) with random access.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class HostFile {
public:
    enum class Mode {
        Read,   // existing file, read only
        Write,  // create or truncate, write only
        Append, // open or create, write only, positioned at the end
        Update, // open or create, read and write
        // Create or truncate; every write lands at the file's current end, so
        // another process truncating the file leaves no hole behind our writes.
        Log,
    };

    HostFile() = default;
    HostFile(const std::string& host_path, Mode mode);
    ~HostFile();
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    bool is_open() const { return m_fd >= 0; }
    // Each returns -1 (or false) on failure and leaves the file as it was.
    int64_t read(void* buffer, int64_t size);
    int64_t write(const void* buffer, int64_t size);
    int64_t size() const;
    int64_t position() const;
    bool seek(int64_t offset);
    bool seek_to_end();
    bool truncate(int64_t size);
    bool sync();
    void close();
    int last_error() const { return m_error; }

private:
    int m_fd { -1 };
    int m_error { 0 };
};

}
