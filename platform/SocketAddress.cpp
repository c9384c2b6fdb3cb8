/*
 * Builds a sockaddr_un for a path. If the path does not fit sun_path, it opens the parent folder
 * and addresses the file as /proc/self/fd/<folder>/<name>. That folder descriptor stays open for
 * the object's lifetime so the alias keeps resolving.
 */
#include "platform/SocketAddress.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

SocketAddress::SocketAddress(const std::string& host_path)
{
    m_address.sun_family = AF_UNIX;
    std::string path = host_path;
    if (path.empty())
        return;
    // ">=" leaves room for the terminating NUL copied below.
    if (path.size() >= sizeof m_address.sun_path) {
        auto slash = path.rfind('/');
        if (slash == std::string::npos)
            return;
        // For "/name" the parent is "/" itself, not an empty string.
        auto folder = slash == 0 ? std::string("/") : path.substr(0, slash);
        m_folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folder < 0)
            return;
        path = "/proc/self/fd/" + std::to_string(m_folder) + path.substr(slash);
        // Only the file name's length is left to matter here; a name too long for sun_path leaves
        // the address invalid.
        if (path.size() >= sizeof m_address.sun_path)
            return;
    }
    std::memcpy(m_address.sun_path, path.c_str(), path.size() + 1);
    m_valid = true;
}

SocketAddress::~SocketAddress()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

}
