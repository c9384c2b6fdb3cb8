/*
 * Runs the player on its own thread. run obtains the thread's message queue, publishes its id,
 * then dispatches each message under the owner's lock, so commands from other threads only set
 * atomic flags and post WM_USER. on_command opens the device in the format of the first pulled
 * chunk. The device's open and done notices then keep the six buffers refilled through keep_going
 * until the source runs dry or the format changes. After that the drained device is closed and
 * reset_player returns to state 0.
 */
#include "audio/PlayerWorker.h"

#include "audio/PlayerPCM.h"
#include "core/Log.h"
#include "platform/MessageQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace audio {

using namespace platform;

namespace {

constexpr uint32_t command_message = WM_USER;

}

PlayerWorker::PlayerWorker(PlayerPCM& owner)
    : m_owner(owner)
    , m_lock(owner.lock())
{
    m_thread = std::make_unique<os::Thread>([this] { run(); });
    m_thread->resume();
}

// Waiting for the queue makes sure the post reaches it. m_stop is set before posting so the loop
// ends on that message. join returns only after run has shut the device down.
PlayerWorker::~PlayerWorker()
{
    wait_until_ready();
    m_stop = true;
    post_command();
    m_thread->join();
}

void PlayerWorker::wait_until_ready()
{
    std::unique_lock lock(m_ready_mutex);
    // Blocks the caller until run has published m_thread_id; every command calls this first, since
    // posting needs that id.
    m_ready_changed.wait(lock, [this] { return m_ready; });
}

void PlayerWorker::post_command()
{
    if (auto queue = MessageQueue::of_thread(m_thread_id))
        queue->post(Message { 0, command_message, 0, 0, 0 });
}

void PlayerWorker::play()
{
    wait_until_ready();
    m_play_requested = true;
    m_pause_requested = false;
    m_finished = false;
    post_command();
}

void PlayerWorker::pause()
{
    wait_until_ready();
    m_pause_requested = true;
    post_command();
}

void PlayerWorker::stop()
{
    wait_until_ready();
    m_play_requested = false;
    m_pause_requested = false;
    m_finished = true;
    m_restart_requested = true;
    post_command();
}

void PlayerWorker::set_volume(double volume)
{
    wait_until_ready();
    m_volume = std::clamp(volume, 0.0, 1.0);
    apply_volume();
    post_command();
}

void PlayerWorker::apply_volume()
{
    // A stale handle is refused by the device, so this is safe from any thread.
    if (const HWAVEOUT device = m_device) {
        const auto v = static_cast<uint32_t>(m_volume * 65535.0);
        waveOutSetVolume(device, (v & 0xFFFF) | (v << 16));
    }
}

double PlayerWorker::level(int channel) const
{
    return m_levels[static_cast<size_t>(std::clamp(channel, 0, 1))];
}

void PlayerWorker::run()
{
    auto queue = MessageQueue::current();
    Message message;
    queue->peek(message, 0, 0, 0, false);
    {
        std::lock_guard lock(m_ready_mutex);
        m_thread_id = queue->thread_id();
        // m_ready is set only after the queue has been obtained and peeked, so a command posted
        // after wait_until_ready finds it.
        m_ready = true;
    }
    m_ready_changed.notify_all();
    while (!m_stop) {
        // m_stop is checked again after get, so the destructor's wake-up message is not handled as
        // a command.
        if (queue->get(message, 0, 0, 0) && !m_stop)
            handle(message);
    }
    // The reset sends every queued buffer back; then the device is closed and each header still
    // marked in use is unprepared.
    os::Locker lock(m_lock);
    if (const HWAVEOUT device = m_device) {
        waveOutReset(device);
        waveOutClose(device);
        for (auto& header : m_headers)
            if (header.dwUser)
                waveOutUnprepareHeader(device, &header, WAVEHDR_SIZE);
        m_device = 0;
    }
}

void PlayerWorker::handle(const Message& message)
{
    os::Locker lock(m_lock);
    switch (message.message) {
    case command_message:
        on_command();
        break;
    case MM_WOM_OPEN:
        on_open(message.wparam);
        break;
    case MM_WOM_DONE:
        on_done(message.wparam, reinterpret_cast<WAVEHDR*>(message.lparam));
        break;
    case MM_WOM_CLOSE:
        on_close(message.wparam);
        break;
    default:
        break;
    }
}

AudioChunk PlayerWorker::pull()
{
    // The frames counted here are what frames_pulled reports; an empty chunk means the source is
    // dry.
    AudioChunk chunk = m_owner.input().pull(pull_frames);
    m_frames_total += static_cast<uint32_t>(chunk.frames());
    return chunk;
}

void PlayerWorker::on_command()
{
    // A play after a stop finds restart set. If the old device is still draining, reset_player
    // drops it at once, so the code below opens a new one in the same call.
    if (m_play_requested && m_restart_requested) {
        m_restart_requested = false;
        if (m_state == 2)
            reset_player();
    }
    if (m_play_requested && m_state == 0) {
        // A carry left by a format change is used before anything new is pulled, and its format
        // decides the device's. With no data and no buffer at the device, playback is finished.
        if (m_carry.is_empty())
            m_carry = pull();
        if (!m_carry.is_empty()) {
            m_format = m_carry.format();
            m_state = 1;
            open_device();
        } else if (!any_in_use()) {
            m_finished = true;
        }
    } else if (!m_play_requested && m_state == 1) {
        m_state = 2;
        if (m_device)
            waveOutReset(m_device);
        m_carry = AudioChunk();
    }
    // m_paused tracks the device so a repeated command does not pause or restart twice; a pause
    // requested before the device exists is applied in on_open.
    if (m_pause_requested && !m_paused) {
        if (m_device)
            waveOutPause(m_device);
        m_paused = true;
    } else if (!m_pause_requested && m_paused) {
        if (m_device)
            waveOutRestart(m_device);
        m_paused = false;
    }
}

void PlayerWorker::on_open(HWAVEOUT handle)
{
    if (m_state == 0)
        return; // a device given up before its open notice came
    m_device = handle;
    apply_volume();
    if (m_paused)
        waveOutPause(handle);
    keep_going();
}

void PlayerWorker::on_done(HWAVEOUT handle, WAVEHDR* header)
{
    if (handle != m_device || !header)
        return;
    header->dwUser = 0;
    waveOutUnprepareHeader(handle, header, WAVEHDR_SIZE);
    if (m_format.frame_bytes() > 0)
        m_frames_played += header->dwBufferLength / static_cast<uint32_t>(m_format.frame_bytes());
    take_levels(*header);
    keep_going();
}

void PlayerWorker::on_close(HWAVEOUT handle)
{
    if (handle != m_device)
        return;
    // Only a close started while draining resets the player. reset_player posts a command, so a
    // play still requested reopens the device, for example for a carry of another format.
    if (m_state == 2) {
        reset_player();
        m_finished = true;
    }
}

void PlayerWorker::keep_going()
{
    if (m_state == 1 && !fill_buffers())
        m_state = 2;
    if (m_state == 2 && !any_in_use() && m_device && !m_device_closing) {
        if (waveOutClose(m_device) == MMSYSERR_NOERROR)
            m_device_closing = true;
    }
}

void PlayerWorker::open_device()
{
    if (m_device)
        return;
    const WAVEFORMATEX format = pcm_format(m_format.channels, m_format.sample_rate, m_format.bits_per_sample);
    HWAVEOUT handle = 0;
    // CALLBACK_THREAD with this thread's id sends the device's notices to this queue, where handle
    // picks them up.
    const MMRESULT result = waveOutOpen(&handle, WAVE_MAPPER, &format, m_thread_id, reinterpret_cast<uintptr_t>(this),
        CALLBACK_THREAD);
    if (result != MMSYSERR_NOERROR) {
        // No device means no notices will ever come: give the playback up
        // here, or the player would wait for them for ever.
        os::get_log() << "player bad open!!!!! waveOutOpen=" << result << "\n";
        m_play_requested = false;
        m_carry = AudioChunk();
        reset_player();
        m_finished = true;
        return;
    }
    m_device = handle;
    m_device_closing = false;
    // Each buffer holds 200 ms: at 44100 Hz that is 8820 frames, times a 4-byte block for 16-bit
    // stereo, which makes 35280 bytes.
    const uint32_t size = static_cast<uint32_t>(format.nBlockAlign) * (static_cast<uint32_t>(m_format.sample_rate) * 200 / 1000);
    if (size != m_buffer_size) {
        m_buffer_size = size;
        m_buffers.assign(buffer_count, std::vector<uint8_t>(size));
        for (int i = 0; i < buffer_count; ++i)
            m_headers[i].lpData = m_buffers[i].data();
    }
    for (auto& header : m_headers)
        header.dwUser = 0;
    m_frames_total = 0;
    m_frames_played = 0;
}

bool PlayerWorker::fill_buffers()
{
    for (auto& header : m_headers) {
        if (header.dwUser)
            continue;
        uint32_t filled = 0;
        while (filled < m_buffer_size) {
            if (m_carry.is_empty()) {
                m_carry = pull();
                if (m_carry.is_empty())
                    break;
            }
            // Another format waits in the carry for the device to be
            // reopened after this one has drained.
            if (m_carry.format() != m_format)
                break;
            const size_t n = std::min<size_t>(m_carry.length(), m_buffer_size - filled);
            std::memcpy(header.lpData + filled, m_carry.data(), n);
            filled += static_cast<uint32_t>(n);
            // The rest of the carry is kept for the next buffer or the next call.
            m_carry = m_carry.sub_view(n, m_carry.length() - n);
        }
        if (filled > 0) {
            header.dwBufferLength = filled;
            header.dwBytesRecorded = 0;
            // The buffer is marked in use before writing; a failed write clears the mark so
            // any_in_use does not wait for a notice that will not come.
            header.dwUser = 1;
            set_header_flags(header, 0);
            if (MMRESULT result = waveOutPrepareHeader(m_device, &header, WAVEHDR_SIZE))
                os::get_log() << "player bad prepare!!!!! waveOutPrepareHeader=" << result << "\n";
            if (MMRESULT result = waveOutWrite(m_device, &header, WAVEHDR_SIZE)) {
                os::get_log() << "player bad write!!!!! waveOutWrite=" << result << "\n";
                header.dwUser = 0;
            }
        }
        // A short buffer means the source is dry or the format changed, and the false result sends
        // keep_going to draining.
        if (filled < m_buffer_size)
            return false;
    }
    return true;
}

void PlayerWorker::take_levels(const WAVEHDR& header)
{
    // Only the first two channels of the interleaved data are measured.
    const int channels = std::max(m_format.channels, 1);
    const int used = std::min(channels, 2);
    int32_t peak[2] = { 0, 0 };
    const size_t length = header.dwBufferLength;
    if (m_format.bits_per_sample == 8) {
        for (size_t i = 0; i < length; ++i) {
            const int c = static_cast<int>(i % static_cast<size_t>(channels));
            if (c < used)
                peak[c] = std::max(peak[c], std::abs(static_cast<int32_t>(header.lpData[i]) - 128));
        }
        for (int c = 0; c < used; ++c)
            m_levels[static_cast<size_t>(c)] = peak[c] / 128.0;
    } else {
        for (size_t i = 0; i + 1 < length; i += 2) {
            const int c = static_cast<int>((i / 2) % static_cast<size_t>(channels));
            const int32_t s = static_cast<int16_t>(header.lpData[i] | (header.lpData[i + 1] << 8));
            if (c < used)
                peak[c] = std::max(peak[c], std::abs(s));
        }
        for (int c = 0; c < used; ++c)
            m_levels[static_cast<size_t>(c)] = peak[c] / 32768.0;
    }
    // Mono copies its level so that level(1) matches level(0).
    if (used == 1)
        m_levels[1] = m_levels[0].load();
}

void PlayerWorker::reset_player()
{
    if (const HWAVEOUT device = m_device) {
        // A device still open is given back before it is forgotten, so its
        // buffers are free and the next open is not refused as busy.
        if (!m_device_closing) {
            waveOutReset(device);
            waveOutClose(device);
        }
        for (auto& header : m_headers) {
            if (header.dwUser) {
                waveOutUnprepareHeader(device, &header, WAVEHDR_SIZE);
                header.dwUser = 0;
            }
        }
    }
    for (auto& header : m_headers)
        header.dwUser = 0;
    m_frames_total = 0;
    m_frames_played = 0;
    m_levels[0] = 0.0;
    m_levels[1] = 0.0;
    m_format = AudioFormat();
    m_device = 0;
    m_device_closing = false;
    m_state = 0;
    // Posting a command lets a play request that is still pending act on state 0 and open the
    // device anew.
    post_command();
}

bool PlayerWorker::any_in_use() const
{
    // dwUser is 1 while a header is at the device and 0 when it is free.
    return std::any_of(m_headers.begin(), m_headers.end(), [](const WAVEHDR& h) { return h.dwUser != 0; });
}

}
