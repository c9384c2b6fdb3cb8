/*
 * Runs one capture device on its own thread. run waits under m_mutex for a started, unended port
 * with queued headers, then fills the front header in slices with the lock released and completes
 * it when it is full or the device ends. stop and reset first clear m_started and wait out m_busy
 * through hold, so they never touch a header being filled. m_front_filled carries a partial header
 * across a stop, and m_closed lets MM_WIM_CLOSE go out once, whether the device ends or close is
 * called.
 */
#include "platform/WaveInPort.h"

#include "platform/MessageQueue.h"

#include <algorithm>

namespace platform {

namespace {

// The thread checks for stop and reset between slices of about 20 ms.
constexpr uint32_t slices_per_second = 50;

}

WaveInPort::WaveInPort(HWAVEIN handle, std::unique_ptr<WaveCaptureStream> stream, const WAVEFORMATEX& format,
    uint32_t callback_thread)
    : m_handle(handle)
    , m_stream(std::move(stream))
    , m_callback_thread(callback_thread)
    , m_block_align(std::max<size_t>(format.nBlockAlign, 1))
    , m_slice_bytes(std::max<size_t>(format.nSamplesPerSec / slices_per_second, 1) * m_block_align)
{
    m_thread = std::thread([this] { run(); });
}

WaveInPort::~WaveInPort()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

MMRESULT WaveInPort::add(WAVEHDR* header)
{
    const uint32_t flags = header_flags(*header);
    if (!(flags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (flags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    {
        std::lock_guard lock(m_mutex);
        header->dwBytesRecorded = 0;
        set_header_flags(*header, (flags | WHDR_INQUEUE) & ~WHDR_DONE);
        m_queue.push_back(header);
    }
    m_changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInPort::unprepare(WAVEHDR* header)
{
    std::lock_guard lock(m_mutex);
    const uint32_t flags = header_flags(*header);
    if (flags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    set_header_flags(*header, flags & ~WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

void WaveInPort::start()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_started)
            return;
        m_started = true;
        m_stream->start();
    }
    m_changed.notify_all();
}

void WaveInPort::stop()
{
    std::unique_lock lock(m_mutex);
    if (!m_started)
        return;
    hold(lock);
    m_stream->stop();
    // An empty front header stays queued for the next start; a partial one is returned with what
    // it holds.
    if (!m_queue.empty() && m_front_filled > 0)
        complete_front(static_cast<uint32_t>(m_front_filled));
}

void WaveInPort::reset()
{
    std::unique_lock lock(m_mutex);
    if (m_started) {
        hold(lock);
        m_stream->stop();
    }
    // complete_front clears m_front_filled, so only the first header reports a partial count and
    // every later one returns with 0 bytes.
    while (!m_queue.empty())
        complete_front(static_cast<uint32_t>(m_front_filled));
}

MMRESULT WaveInPort::close()
{
    std::lock_guard lock(m_mutex);
    if (!m_queue.empty())
        return WAVERR_STILLPLAYING;
    // The thread is told to quit here; the destructor joins it.
    m_quit = true;
    m_changed.notify_all();
    if (!m_closed) {
        m_closed = true;
        post(MM_WIM_CLOSE, 0);
    }
    return MMSYSERR_NOERROR;
}

void WaveInPort::hold(std::unique_lock<std::mutex>& lock)
{
    // fill reads m_started without the lock, so clearing it ends the fill loop after the current
    // slice.
    m_started = false;
    m_changed.wait(lock, [this] { return !m_busy; });
}

void WaveInPort::complete_front(uint32_t bytes)
{
    WAVEHDR* header = m_queue.front();
    m_queue.pop_front();
    m_front_filled = 0;
    header->dwBytesRecorded = bytes;
    set_header_flags(*header, (header_flags(*header) & ~WHDR_INQUEUE) | WHDR_DONE);
    post(MM_WIM_DATA, reinterpret_cast<intptr_t>(header));
}

void WaveInPort::post(uint32_t message, intptr_t lparam)
{
    if (auto queue = MessageQueue::of_thread(m_callback_thread))
        queue->post(Message { 0, message, m_handle, lparam, 0 });
}

bool WaveInPort::fill(WAVEHDR& header, size_t& filled)
{
    // Only whole blocks are filled: a 1001-byte buffer with 4-byte blocks takes 1000.
    const size_t capacity = header.dwBufferLength / m_block_align * m_block_align;
    while (filled < capacity && m_started && !m_quit) {
        const size_t want = std::min(m_slice_bytes, capacity - filled);
        const size_t got = m_stream->read(header.lpData + filled, want);
        filled += got;
        // A short read is taken as the end of the device.
        if (got < want)
            return false;
    }
    return true;
}

void WaveInPort::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // m_ended keeps an ended device from being read again, even after start.
        m_changed.wait(lock, [this] { return m_quit || (m_started && !m_ended && !m_queue.empty()); });
        if (m_quit)
            return;
        WAVEHDR& header = *m_queue.front();
        size_t filled = m_front_filled;
        m_busy = true;
        lock.unlock();
        const bool alive = fill(header, filled);
        lock.lock();
        m_busy = false;
        m_front_filled = filled;
        const size_t capacity = header.dwBufferLength / m_block_align * m_block_align;
        // A header cut short by a stop keeps its count in m_front_filled and is continued on the
        // next start.
        if (filled >= capacity || (!alive && filled > 0))
            complete_front(static_cast<uint32_t>(filled));
        if (!alive) {
            m_ended = true;
            if (!m_closed) {
                m_closed = true;
                post(MM_WIM_CLOSE, 0);
            }
        }
        m_changed.notify_all();
    }
}

}
