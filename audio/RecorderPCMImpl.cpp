#include "audio/RecorderPCMImpl.h"

#include "audio/RecorderPCM.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "platform/MessageQueue.h"

#include <chrono>
#include <future>

namespace audio {

using namespace platform;

namespace {

// Wakes the worker early: a start request or destruction.
constexpr uint32_t wake_message = WM_USER;
constexpr auto poll_period = std::chrono::milliseconds(100);

}

uint32_t RecorderPCMImpl::buffer_size_for(int32_t channels, int32_t sample_rate, int32_t bits_per_sample)
{
    const uint32_t block_align = static_cast<uint32_t>(channels * ((bits_per_sample + 7) / 8));
    const uint32_t frames = static_cast<uint32_t>(sample_rate) * 200 / 1000;
    return frames * block_align / 2 * 2;
}

RecorderPCMImpl::RecorderPCMImpl(int32_t channels, int32_t sample_rate, int32_t bits_per_sample, RecorderPCM& owner,
    uint32_t device)
    : m_buffer_size(buffer_size_for(channels, sample_rate, bits_per_sample))
    , m_owner(owner)
    , m_channels(channels)
    , m_sample_rate(sample_rate)
    , m_bits_per_sample(bits_per_sample)
{
    const WAVEFORMATEX format = pcm_format(channels, sample_rate, bits_per_sample);
    m_buffers.resize(buffer_count);
    for (int i = 0; i < buffer_count; ++i) {
        m_buffers[i].resize(m_buffer_size);
        m_headers[i].lpData = m_buffers[i].data();
        m_headers[i].dwBufferLength = m_buffer_size;
    }

    // The device posts its notices to the worker's queue, so the queue must
    // exist before the device opens.
    std::promise<uint32_t> queue_ready;
    auto thread_id = queue_ready.get_future();
    m_thread = std::make_unique<os::Thread>([this, &queue_ready] {
        auto queue = MessageQueue::current();
        queue_ready.set_value(queue->thread_id());
        run();
    });
    m_thread->resume();
    m_thread_id = thread_id.get();

    // The worker acts on MM_WIM_OPEN only with this lock, so it never sees
    // the notice before the handle is stored.
    os::Locker lock(m_lock);
    const MMRESULT result = waveInOpen(&m_device, device, &format, m_thread_id, reinterpret_cast<uintptr_t>(this),
        CALLBACK_THREAD);
    os::get_log() << "waveInOpen handle=" << m_device << "\n";
    if (result != MMSYSERR_NOERROR) {
        m_device = 0;
        m_state = 3;
        os::get_log() << "recorder bad open!!!!! waveInOpen=" << result << "\n";
    }
}

RecorderPCMImpl::~RecorderPCMImpl()
{
    os::get_log() << "recorder ~RecorderPCMImpl " << os::tick_count() << "\n";
    {
        os::Locker lock(m_lock);
        if (m_device) {
            m_state = 3;
            // Every buffer comes back from the device before any is freed.
            if (MMRESULT result = waveInReset(m_device))
                os::get_log() << "recorder bad reset!!!!! waveInReset=" << result << "\n";
            if (MMRESULT result = waveInClose(m_device))
                os::get_log() << "recorder bad close!!!!! waveInClose=" << result << "\n";
        }
    }
    m_stop = true;
    nudge_worker();
    m_thread->join();
}

void RecorderPCMImpl::nudge_worker()
{
    if (auto queue = MessageQueue::of_thread(m_thread_id))
        queue->post(Message { 0, wake_message, 0, 0, 0 });
}

bool RecorderPCMImpl::start()
{
    os::Locker lock(m_lock);
    m_start_requested = true;
    nudge_worker();
    return m_device != 0;
}

bool RecorderPCMImpl::pause()
{
    os::Locker lock(m_lock);
    if (m_device && !m_stopped) {
        const MMRESULT result = waveInStop(m_device);
        if (result != MMSYSERR_NOERROR)
            os::get_log() << "recorder bad pause!!!!! waveInStop=" << result << "\n";
        m_stopped = result == MMSYSERR_NOERROR;
    }
    return m_stopped;
}

bool RecorderPCMImpl::is_paused()
{
    os::Locker lock(m_lock);
    return m_stopped;
}

bool RecorderPCMImpl::is_ok()
{
    os::Locker lock(m_lock);
    return m_device != 0 && m_state < 3;
}

void RecorderPCMImpl::run()
{
    auto queue = MessageQueue::current();
    while (!m_stop) {
        {
            os::Locker lock(m_lock);
            if (m_state == 1 && m_device == 0)
                m_state = 3;
            if (m_state == 3)
                return;
            if (m_state == 1 && m_start_requested)
                start_capture();
            else if (m_state == 2)
                feed_consumer();
        }
        take_notices(*queue);
    }
}

void RecorderPCMImpl::queue_header(WAVEHDR& header, os::LogLine& log)
{
    if (MMRESULT result = waveInPrepareHeader(m_device, &header, WAVEHDR_SIZE))
        log << "recorder bad prepare!!!!! handle=" << m_device << " waveInPrepareHeader=" << result << "\n";
    const MMRESULT result = waveInAddBuffer(m_device, &header, WAVEHDR_SIZE);
    log << "recorder add " << os::tick_count() << "\n";
    if (result != MMSYSERR_NOERROR)
        log << "recorder bad add!!!!! handle=" << m_device << " waveInAddBuffer=" << result << "\n";
}

void RecorderPCMImpl::start_capture()
{
    auto log = os::get_log();
    for (auto& header : m_headers)
        queue_header(header, log);
    if (MMRESULT result = waveInStart(m_device)) {
        log << "recorder bad start!!!!! waveInStart=" << result << "\n";
        m_stopped = true;
        return;
    }
    m_state = 2;
    m_start_requested = false;
    m_stopped = false;
    log << "recorder good start\n";
}

void RecorderPCMImpl::feed_consumer()
{
    // Buffers are looked at in order from the one expected next; the next
    // index moves past every buffer handed on. The lines of one pass go to
    // the log together when it ends: every log access reads the log switch
    // from the registry, which at full speed would cost more than the capture.
    auto log = os::get_log();
    const int first = m_next;
    for (int i = 0; i < buffer_count && m_device; ++i) {
        const int h = (first + i) % buffer_count;
        WAVEHDR& header = m_headers[h];
        if (!(header_flags(header) & WHDR_DONE))
            continue;
        m_next = (first + i + 1) % buffer_count;
        if (MMRESULT result = waveInUnprepareHeader(m_device, &header, WAVEHDR_SIZE)) {
            log << "recorder bad unprepare!!!!! handle=" << m_device << " waveInUnprepareHeader=" << result << "\n";
            log << "MMSYSERR_INVALHANDLE=" << MMSYSERR_INVALHANDLE << "\n";
        }
        const uint32_t bytes = header.dwBytesRecorded;
        // One copy into a fresh block, so the buffer can go back at once.
        AudioChunk chunk(header.lpData, bytes, AudioFormat { m_channels, m_bits_per_sample, m_sample_rate });
        log << "recorder->feed_consumer buffer:" << h << " size:" << bytes << "\n";
        // A buffer returned empty (a stop at a buffer boundary) is not handed
        // on: an empty chunk means "no data" everywhere in the chain.
        if (bytes > 0)
            m_owner.output().feed(chunk);
        header.dwBytesRecorded = 0;
        header.dwUser = 0;
        set_header_flags(header, 0);
        if (m_state != 3)
            queue_header(header, log);
    }
}

void RecorderPCMImpl::handle_notice(uint32_t message)
{
    os::Locker lock(m_lock);
    if (message == MM_WIM_OPEN && m_state == 0) {
        m_state = 1;
        os::get_log() << "MM_WIM_OPEN\n";
    } else if (message == MM_WIM_CLOSE && m_state == 2) {
        // The device ended on its own (input gone): hand on what it gave,
        // then finish, so the owner sees is_ok() turn false.
        feed_consumer();
        m_state = 3;
        os::get_log() << "MM_WIM_CLOSE\n";
    }
}

void RecorderPCMImpl::take_notices(MessageQueue& queue)
{
    Message message;
    if (!queue.get_within(message, 0, 0, 0, poll_period))
        return;
    handle_notice(message.message);
    while (queue.peek(message, 0, 0, 0, true))
        handle_notice(message.message);
}

}
