/*
 * Records each folder a walk enters by the host's device and inode numbers, so links to the same
 * folder count only once.
 */
#include "core/VisitedFolders.h"

#include "core/HostPath.h"
#include "platform/HostFileSystem.h"

namespace os {

bool VisitedFolders::first_visit(StringView folder)
{
    // An empty path means the root. A path with no host form, or one that does not name a
    // directory, returns false.
    auto host = host_path(folder.empty() ? StringView(u"\\") : folder);
    if (!host)
        return false;
    auto info = platform::host_fs::stat(*host);
    if (!info.exists || !info.is_directory)
        return false;
    return m_seen.emplace(info.device, info.inode).second;
}

}
