// A starting instance's end of the hand-over (see LocalSocketServer for the
// exchange).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class LocalSocketClient {
public:
    LocalSocketClient() = default;
    ~LocalSocketClient();
    LocalSocketClient(const LocalSocketClient&) = delete;
    LocalSocketClient& operator=(const LocalSocketClient&) = delete;

    // False when nothing listens at the path (no file, or one left by an
    // instance that is gone).
    bool connect(const std::string& host_path);
    // The running instance's window handle, read from the connection.
    std::optional<uint64_t> read_handle();
    // Hands the text over; true when the running instance took it.
    bool send_text(const std::u16string& text);

private:
    int m_fd { -1 };
};

}
