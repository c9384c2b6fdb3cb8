// The named mutex that orders starting instances: an exclusive lock on a
// file. The kernel drops the lock when its holder ends, however it ends, so a
// crashed instance never blocks the next start.
#pragma once

#include <string>

namespace platform {

class InstanceLock {
public:
    // Opens (creating) the lock file and its folder; is_open() tells.
    explicit InstanceLock(const std::string& host_path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool is_open() const { return m_fd >= 0; }
    // Blocks until the lock is held. False when the wait was interrupted by
    // a signal or the file is not open.
    bool acquire();
    // Takes the lock only if nobody holds it; false at once otherwise.
    bool try_acquire();
    // Releases and closes; acquire() fails afterwards.
    void release();

private:
    int m_fd { -1 };
};

}
