/*
 * Opens files by first mapping a device path to a host path.
 */
#include "core/File.h"

#include "core/HostPath.h"

namespace os {

File::File(StringView path, Mode mode)
{
    open(path, mode);
}

bool File::open(StringView path, Mode mode)
{
    // Closed first, so a failed open leaves nothing open.
    m_file.close();
    auto host = host_path(path);
    if (!host)
        return false;
    // The cast needs Mode's values to match HostFile::Mode's.
    m_file = platform::HostFile(*host, static_cast<platform::HostFile::Mode>(mode));
    return m_file.is_open();
}

}
