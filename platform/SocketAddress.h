// The address of a UNIX socket file at any host path. sockaddr_un holds at
// most 107 bytes of path; a longer path is reached through its open folder
// ("/proc/self/fd/N/name"), so a deep device folder does not turn the
// hand-over socket into one that no later start can find.
#pragma once

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace platform {

class SocketAddress {
public:
    explicit SocketAddress(const std::string& host_path);
    ~SocketAddress();
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    // False when the path cannot be addressed (its folder cannot be opened,
    // or its file name alone is too long).
    bool is_valid() const { return m_valid; }
    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t size() const { return sizeof m_address; }

private:
    sockaddr_un m_address {};
    int m_folder { -1 };
    bool m_valid { false };
};

}
