/*
 * Loops recv or send until the whole buffer has moved, retrying calls cut short by a signal. Any
 * other error, or a zero return, ends the call with false.
 */
#include "platform/SocketIo.h"

#include <cerrno>
#include <cstdint>
#include <sys/socket.h>

namespace platform::socket_io {

bool read_exactly(int fd, void* buffer, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        auto got = ::recv(fd, bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A zero from recv means the peer closed before all bytes came.
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool write_all(int fd, const void* buffer, size_t size)
{
    auto* bytes = static_cast<const uint8_t*>(buffer);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could
        // end the process.
        auto put = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

}
