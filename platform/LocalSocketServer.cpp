/*
 * Binds a UNIX stream socket at a path and serves it from one thread, which accepts connections
 * and answers them one at a time. answer() carries the exchange: it sends the announced handle,
 * reads a length and the text, and passes the text to the handler. The constructor sets m_fd
 * before starting the thread that reads it. The destructor shuts the socket down and joins that
 * thread before closing the descriptor, and the inode recorded at bind time lets it remove only
 * its own socket file.
 */
#include "platform/LocalSocketServer.h"

#include "platform/HostFileSystem.h"
#include "platform/SocketAddress.h"
#include "platform/SocketIo.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

using socket_io::read_exactly;
using socket_io::write_all;

LocalSocketServer::LocalSocketServer(std::string host_path, uint64_t announced_handle, Handler handler)
    : m_path(std::move(host_path))
    , m_announced_handle(announced_handle)
    , m_handler(std::move(handler))
{
    auto slash = m_path.rfind('/');
    if (slash != std::string::npos)
        host_fs::make_directories(m_path.substr(0, slash));
    SocketAddress address(m_path);
    if (!address.is_valid())
        return;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // Whoever holds the instance lock and found nobody listening owns the
    // path: a file there was left by an instance that is gone.
    ::unlink(m_path.c_str());
    // A backlog of 8 lets several starting instances wait while one is being answered.
    if (::bind(fd, address.address(), address.size()) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0)
        m_inode = info.st_ino;
    m_fd = fd;
    m_thread = std::thread([this] { serve(); });
}

LocalSocketServer::~LocalSocketServer()
{
    if (m_fd < 0)
        return;
    // Wakes the accept() of the server thread.
    ::shutdown(m_fd, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_fd);
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode)
        ::unlink(m_path.c_str());
}

void LocalSocketServer::serve()
{
    for (;;) {
        int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // Any other accept() error, including the one caused by the destructor's shutdown(),
            // ends the thread.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        answer(connection);
        ::close(connection);
    }
}

void LocalSocketServer::answer(int connection)
{
    // A client that stops talking must not hold up the next one.
    timeval limit { 5, 0 };
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    uint8_t handle_bytes[8];
    for (int i = 0; i < 8; ++i)
        handle_bytes[i] = static_cast<uint8_t>(m_announced_handle >> (8 * i));
    if (!write_all(connection, handle_bytes, sizeof handle_bytes))
        return;
    uint8_t size_bytes[4];
    if (!read_exactly(connection, size_bytes, sizeof size_bytes))
        return;
    // Bytes 00 00 01 00 give 65536, the largest accepted length; 01 00 01 00 gives 65537 and is
    // refused.
    uint32_t size = size_bytes[0] | size_bytes[1] << 8 | size_bytes[2] << 16 | static_cast<uint32_t>(size_bytes[3]) << 24;
    uint8_t taken = 0;
    // An odd or too large length answers 0 without reading the text.
    if (size <= max_text_bytes && size % 2 == 0) {
        std::string bytes(size, '\0');
        if (!read_exactly(connection, bytes.data(), size))
            return;
        std::u16string text(size / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
        // The handler runs on this server thread, so a slow handler delays every later client.
        taken = m_handler && m_handler(text) ? 1 : 0;
    }
    write_all(connection, &taken, 1);
}

}
