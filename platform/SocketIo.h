// Whole-buffer reads and writes on a connected stream socket, retried across
// signals; the single-instance client and server speak through these.
#pragma once

#include <cstddef>

namespace platform::socket_io {

// False when the peer closed or an error came before size bytes.
bool read_exactly(int fd, void* buffer, size_t size);
bool write_all(int fd, const void* buffer, size_t size);

}
