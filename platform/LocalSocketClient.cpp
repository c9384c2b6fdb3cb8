/*
 * Connects to the running instance's socket and follows the exchange in order: read_handle()
 * first, then send_text(), which waits for the one-byte answer. Both calls fail when no connection
 * is open.
 */
#include "platform/LocalSocketClient.h"

#include "platform/SocketAddress.h"
#include "platform/SocketIo.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

using socket_io::read_exactly;

LocalSocketClient::~LocalSocketClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LocalSocketClient::connect(const std::string& host_path)
{
    SocketAddress address(host_path);
    if (!address.is_valid())
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int result;
    do
        result = ::connect(fd, address.address(), address.size());
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return false;
    }
    // The running instance answers from its message loop; a hung one must
    // not hang every later start.
    timeval limit { 20, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    m_fd = fd;
    return true;
}

std::optional<uint64_t> LocalSocketClient::read_handle()
{
    uint8_t bytes[8];
    if (m_fd < 0 || !read_exactly(m_fd, bytes, sizeof bytes))
        return std::nullopt;
    uint64_t handle = 0;
    // Little-endian: bytes 01 02 00 00 00 00 00 00 give 0x0201, with the last byte shifted in
    // first.
    for (int i = 7; i >= 0; --i)
        handle = handle << 8 | bytes[i];
    return handle;
}

bool LocalSocketClient::send_text(const std::u16string& text)
{
    if (m_fd < 0)
        return false;
    // The length counts bytes, two per UTF-16 unit, and is sent little-endian, as is each unit:
    // "Hi" becomes 04 00 00 00 48 00 69 00.
    auto size = static_cast<uint32_t>(text.size() * 2);
    std::string message;
    for (int i = 0; i < 4; ++i)
        message += static_cast<char>(size >> (8 * i));
    for (char16_t c : text) {
        message += static_cast<char>(c & 0xFF);
        message += static_cast<char>(c >> 8);
    }
    if (!socket_io::write_all(m_fd, message.data(), message.size()))
        return false;
    uint8_t taken = 0;
    // Only an answer byte of 1 means the text was taken. A refused or too long text comes back as
    // 0.
    return read_exactly(m_fd, &taken, 1) && taken == 1;
}

}
