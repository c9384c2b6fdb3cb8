#include "audio/ActiveBuffer.h"

#include "audio/StageLink.h"
#include "core/Log.h"
#include "platform/Process.h"

namespace audio {

ActiveBuffer::ActiveBuffer(MemoryProbe probe)
    : AudioStage(OutputLock::Separate)
    , m_probe(probe ? std::move(probe) : MemoryProbe(&platform::process::available_memory))
{
    m_worker = std::make_unique<os::Thread>([this] { run(); });
    m_worker->resume();
}

ActiveBuffer::~ActiveBuffer()
{
    // No push may reach the queue while it goes; the worker may still feed
    // downstream until it has stopped.
    disconnect(m_input);
    {
        os::Locker guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker->join();
    m_worker.reset();
    // Unlink before the queue goes, while this object is still whole.
    connect(m_output, nullptr);
}

void ActiveBuffer::on_data(const AudioChunk& chunk)
{
    os::Locker guard(m_lock);
    if (!m_valid || !has_room())
        return;
    m_queue.push_back(chunk);
    m_queued_bytes += static_cast<uint32_t>(chunk.length());
    m_wake.notify_one();
}

bool ActiveBuffer::has_room()
{
    if (m_queued_bytes > max_queued_bytes) {
        m_valid = false;
        os::get_log() << "ActiveBuffer::invalid1 size=" << m_queued_bytes << "\n";
        return false;
    }
    const uint64_t free_memory = m_probe();
    // 0 means the platform could not tell, which is no reason to stop recording.
    if (free_memory != 0 && free_memory < min_free_memory) {
        m_valid = false;
        os::get_log() << "ActiveBuffer::invalid2 status.dwAvailPhys=" << free_memory << "\n";
        return false;
    }
    return true;
}

void ActiveBuffer::run()
{
    for (;;) {
        AudioChunk chunk;
        {
            os::Locker guard(m_lock);
            // The emptiness check and the wait happen under the lock that
            // on_data queues under, so no wake-up falls between them.
            m_wake.wait(m_lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            chunk = std::move(m_queue.front());
            m_queue.pop_front();
            m_queued_bytes -= static_cast<uint32_t>(chunk.length());
        }
        m_output.feed(chunk);
        bool drained = false;
        {
            os::Locker guard(m_lock);
            drained = m_queue.empty();
        }
        if (drained)
            m_output.idle();
    }
}

bool ActiveBuffer::is_valid()
{
    os::Locker guard(m_lock);
    return m_valid;
}

uint32_t ActiveBuffer::queued_bytes()
{
    os::Locker guard(m_lock);
    return m_queued_bytes;
}

uint32_t ActiveBuffer::queued_chunks()
{
    os::Locker guard(m_lock);
    return static_cast<uint32_t>(m_queue.size());
}

void ActiveBuffer::reset()
{
    os::Locker guard(m_lock);
    m_queue.clear();
    m_queued_bytes = 0;
    m_valid = true;
}

}
