/*
 * Holds an flock() lock on a file. The constructor creates the folder and opens the file,
 * acquire() or try_acquire() takes the lock, and release() or the destructor drops it and closes
 * the descriptor.
 */
#include "platform/InstanceLock.h"

#include "platform/HostFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock(const std::string& host_path)
{
    auto slash = host_path.rfind('/');
    if (slash != std::string::npos)
        host_fs::make_directories(host_path.substr(0, slash));
    m_fd = ::open(host_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

InstanceLock::~InstanceLock()
{
    release();
}

bool InstanceLock::acquire()
{
    return m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
}

bool InstanceLock::try_acquire()
{
    if (m_fd < 0)
        return false;
    int result;
    // A signal retries the attempt; only a lock held elsewhere or another error returns false.
    do
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

}
