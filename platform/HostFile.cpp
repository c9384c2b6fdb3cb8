/*
 * Wraps one host file descriptor. The constructor turns a Mode into open(2) flags, and read,
 * write, seek, truncate and sync then act on that descriptor until close() or the destructor
 * releases it. Failures store an errno value in m_error for last_error(), and a closed or
 * never-opened object answers -1 or false from its calls. Moves hand the descriptor over and leave
 * the source holding -1, so each descriptor is closed once.
 */
#include "platform/HostFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

HostFile::HostFile(const std::string& host_path, Mode mode)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        break;
    case Mode::Write:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case Mode::Append:
        flags |= O_WRONLY | O_CREAT;
        break;
    case Mode::Update:
        flags |= O_RDWR | O_CREAT;
        break;
    case Mode::Log:
        flags |= O_WRONLY | O_CREAT | O_TRUNC | O_APPEND;
        break;
    }
    // Mode bits 0644 apply only when O_CREAT makes a new file; an existing file keeps its own
    // permissions.
    m_fd = ::open(host_path.c_str(), flags, 0644);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    struct stat info {};
    // open(2) can open a folder read-only, so a folder is refused here with EISDIR instead of
    // failing later on the first read.
    if (fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        m_error = EISDIR;
        close();
        return;
    }
    // Append has no O_APPEND, so the position is set once here; a later seek() can move it and
    // writes then land there, unlike Log.
    if (mode == Mode::Append && !seek_to_end())
        close();
}

HostFile::~HostFile()
{
    close();
}

HostFile::HostFile(HostFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
{
}

HostFile& HostFile::operator=(HostFile&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

int64_t HostFile::read(void* buffer, int64_t size)
{
    if (m_fd < 0 || size < 0)
        return -1;
    int64_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    // Loops because read(2) may return fewer bytes than asked. A signal retries, and end of file
    // (0) stops with the short count.
    while (done < size) {
        auto n = ::read(m_fd, bytes + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            // Bytes already read are reported rather than lost; -1 comes back only when nothing
            // arrived.
            return done > 0 ? done : -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

int64_t HostFile::write(const void* buffer, int64_t size)
{
    if (m_fd < 0 || size < 0)
        return -1;
    int64_t done = 0;
    auto* bytes = static_cast<const char*>(buffer);
    while (done < size) {
        auto n = ::write(m_fd, bytes + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 would loop forever, so it is counted as a full device.
        if (n <= 0) {
            m_error = n < 0 ? errno : ENOSPC;
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

int64_t HostFile::size() const
{
    struct stat info {};
    if (m_fd < 0 || fstat(m_fd, &info) != 0)
        return -1;
    return info.st_size;
}

int64_t HostFile::position() const
{
    return m_fd < 0 ? -1 : lseek(m_fd, 0, SEEK_CUR);
}

bool HostFile::seek(int64_t offset)
{
    if (m_fd < 0 || offset < 0 || lseek(m_fd, offset, SEEK_SET) < 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool HostFile::seek_to_end()
{
    if (m_fd < 0 || lseek(m_fd, 0, SEEK_END) < 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool HostFile::truncate(int64_t size)
{
    if (m_fd < 0 || size < 0 || ftruncate(m_fd, size) != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool HostFile::sync()
{
    return m_fd >= 0 && fsync(m_fd) == 0;
}

void HostFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}
