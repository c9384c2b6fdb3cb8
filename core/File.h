// A device file opened in one of four modes, with random access.
#pragma once

#include "core/Text.h"
#include "platform/HostFile.h"

#include <cstdint>

namespace os {

class File {
public:
    enum class Mode {
        Read,   // an existing file, for reading (others may read it too)
        Write,  // created or truncated, for writing
        Append, // opened or created for writing, positioned at the end
        Update, // opened or created for reading and writing
    };

    File() = default;
    // Opens at once; is_open() tells whether it worked.
    File(StringView path, Mode mode);

    bool open(StringView path, Mode mode);
    bool is_open() const { return m_file.is_open(); }
    // Bytes read or written, or -1 on failure.
    int64_t read(void* buffer, int64_t size) { return m_file.read(buffer, size); }
    int64_t write(const void* buffer, int64_t size) { return m_file.write(buffer, size); }
    int64_t size() const { return m_file.size(); }
    int64_t position() const { return m_file.position(); }
    bool seek(int64_t offset) { return m_file.seek(offset); }
    bool seek_to_end() { return m_file.seek_to_end(); }
    // Cuts the file (or grows it with zeros) to size bytes.
    bool truncate(int64_t size) { return m_file.truncate(size); }
    bool flush() { return m_file.sync(); }
    void close() { m_file.close(); }
    // The platform's error number of the last failed operation.
    int last_error() const { return m_file.last_error(); }

private:
    platform::HostFile m_file;
};

}
