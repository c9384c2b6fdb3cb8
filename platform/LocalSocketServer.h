// The running instance's end of the hand-over: a UNIX stream socket at a path
// in the device's "\Temp", served by one thread.
//
// Exchange on each connection: the server writes its window handle (8 bytes,
// little-endian); the client writes the text length in bytes (4 bytes) and
// the UTF-16LE text; the server hands the text to the handler and answers
// with one byte, 1 when the handler took it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>

namespace platform {

class LocalSocketServer {
public:
    // Longest text accepted; longer ones are refused unread.
    static constexpr uint32_t max_text_bytes = 64 * 1024;
    // Called on the server thread; returns whether the text was taken.
    using Handler = std::function<bool(const std::u16string& text)>;

    // Binds (replacing a stale socket file at the path) and starts serving;
    // is_listening() tells whether it worked.
    LocalSocketServer(std::string host_path, uint64_t announced_handle, Handler handler);
    // Stops serving and removes the socket file, unless another instance has
    // since put its own there.
    ~LocalSocketServer();
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;

    bool is_listening() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

private:
    void serve();
    void answer(int connection);

    std::string m_path;
    uint64_t m_announced_handle;
    Handler m_handler;
    int m_fd { -1 };
    ino_t m_inode { 0 };
    std::thread m_thread;
};

}
