/*
 * Plays one output device on its own thread. run takes the front header under m_mutex, writes it
 * through the volume scaling to the stream in slices with the lock released, and completes it once
 * every byte has gone. pause, reset and close reach the loop through atomic flags that play checks
 * between slices, and m_front_offset lets a paused header go on where it stopped. m_discarded
 * records whether the stream's buffered sound was thrown away since the last header started.
 */
#include "platform/WaveOutPort.h"

#include "platform/MessageQueue.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr uint32_t slices_per_second = 50;

}

WaveOutPort::WaveOutPort(HWAVEOUT handle, std::unique_ptr<WavePlaybackStream> stream, const WAVEFORMATEX& format,
    uint32_t callback_thread)
    : m_handle(handle)
    , m_stream(std::move(stream))
    , m_callback_thread(callback_thread)
    , m_format(format)
    , m_slice_bytes(std::max<size_t>(format.nSamplesPerSec / slices_per_second, 1) * std::max<size_t>(format.nBlockAlign, 1))
{
    m_thread = std::thread([this] { run(); });
}

WaveOutPort::~WaveOutPort()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    // close may already have joined the thread.
    if (m_thread.joinable())
        m_thread.join();
}

MMRESULT WaveOutPort::write(WAVEHDR* header)
{
    const uint32_t flags = header_flags(*header);
    if (!(flags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (flags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    {
        std::lock_guard lock(m_mutex);
        set_header_flags(*header, (flags | WHDR_INQUEUE) & ~WHDR_DONE);
        m_queue.push_back(header);
    }
    m_changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutPort::unprepare(WAVEHDR* header)
{
    std::lock_guard lock(m_mutex);
    const uint32_t flags = header_flags(*header);
    if (flags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    set_header_flags(*header, flags & ~WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

void WaveOutPort::pause()
{
    std::lock_guard lock(m_mutex);
    // exchange passes only the first of repeated pauses to the stream; restart likewise resumes
    // once.
    if (!m_paused.exchange(true))
        m_stream->pause();
}

void WaveOutPort::restart()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_paused.exchange(false))
            m_stream->resume();
    }
    m_changed.notify_all();
}

void WaveOutPort::reset()
{
    std::unique_lock lock(m_mutex);
    // m_interrupt makes play return after its current slice; the wait ensures no header is being
    // played before the queue is emptied.
    m_interrupt = true;
    m_changed.wait(lock, [this] { return !m_busy; });
    m_interrupt = false;
    while (!m_queue.empty())
        complete_front();
    m_stream->discard();
    // Makes close skip the drain; run clears it when it starts a new header.
    m_discarded = true;
    if (m_paused.exchange(false))
        m_stream->resume();
}

MMRESULT WaveOutPort::close()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_queue.empty())
            return WAVERR_STILLPLAYING;
        m_quit = true;
    }
    m_changed.notify_all();
    // Joined before the drain, so nothing more is written to the stream while it empties.
    m_thread.join();
    // What the stream still holds is heard to the end, unless it was reset.
    if (!m_discarded)
        m_stream->drain();
    post(MM_WOM_CLOSE, 0);
    return MMSYSERR_NOERROR;
}

void WaveOutPort::complete_front()
{
    WAVEHDR* header = m_queue.front();
    m_queue.pop_front();
    m_front_offset = 0;
    set_header_flags(*header, (header_flags(*header) & ~WHDR_INQUEUE) | WHDR_DONE);
    post(MM_WOM_DONE, reinterpret_cast<intptr_t>(header));
}

void WaveOutPort::post(uint32_t message, intptr_t lparam)
{
    if (auto queue = MessageQueue::of_thread(m_callback_thread))
        queue->post(Message { 0, message, m_handle, lparam, 0 });
}

const uint8_t* WaveOutPort::scaled(const uint8_t* bytes, size_t count)
{
    const uint32_t volume = m_volume;
    // Full volume on both channels returns the slice itself, with no copy.
    if (volume == 0xFFFFFFFFu)
        return bytes;
    // Low 16 bits give the left gain, high 16 the right; mono uses the left for every sample.
    const int64_t left = volume & 0xFFFF;
    const int64_t right = volume >> 16;
    m_scratch.resize(count);
    const bool stereo = m_format.nChannels == 2;
    if (m_format.wBitsPerSample == 8) {
        for (size_t i = 0; i < count; ++i) {
            const int64_t gain = (stereo && (i & 1)) ? right : left;
            // With gain 32767, sample 255 gives 127 * 32767 / 65535 = 63, plus 128, so 191.
            m_scratch[i] = static_cast<uint8_t>((static_cast<int64_t>(bytes[i]) - 128) * gain / 65535 + 128);
        }
    } else {
        for (size_t i = 0; i + 1 < count; i += 2) {
            // In 16-bit stereo, bytes i and i+1 form sample i/2, and odd samples are
            // right-channel; sample 1000 with gain 32768 becomes 500.
            const int64_t gain = (stereo && ((i / 2) & 1)) ? right : left;
            const int64_t sample = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
            const auto out = static_cast<uint16_t>(static_cast<int16_t>(sample * gain / 65535));
            m_scratch[i] = static_cast<uint8_t>(out & 0xFF);
            m_scratch[i + 1] = static_cast<uint8_t>(out >> 8);
        }
    }
    return m_scratch.data();
}

size_t WaveOutPort::play(const WAVEHDR& header, size_t offset)
{
    const size_t length = header.dwBufferLength;
    while (offset < length && !m_paused && !m_interrupt && !m_quit) {
        const size_t count = std::min(m_slice_bytes, length - offset);
        m_stream->write(scaled(header.lpData + offset, count), count);
        offset += count;
    }
    return offset;
}

void WaveOutPort::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_quit || (!m_paused && !m_interrupt && !m_queue.empty()); });
        if (m_quit)
            return;
        WAVEHDR* header = m_queue.front();
        m_busy = true;
        m_discarded = false;
        const size_t start = m_front_offset;
        lock.unlock();
        const size_t reached = play(*header, start);
        lock.lock();
        m_busy = false;
        m_front_offset = reached;
        // Completes only if reset has not already returned this header and it was played to its
        // end; after a pause the reached offset waits for the next round.
        if (!m_queue.empty() && m_queue.front() == header && reached >= header->dwBufferLength)
            complete_front();
        m_changed.notify_all();
    }
}

}
