/*
 * Implements the waveform-audio calls over a back end. Each open validates its arguments, asks the
 * back end for a stream, and wraps the stream in a port stored in a map under a new handle. It
 * then posts an open notice to the callback thread's queue. Every later call looks the handle up
 * under the mutex and gets a shared_ptr, which keeps the port alive for the call even if another
 * thread closes it, then hands the work to the port. The reason for the most recent failed open is
 * kept for last_open_error.
 */
#include "platform/WaveDeviceApi.h"

#include "core/Log.h"
#include "platform/WaveInPort.h"
#include "platform/WaveOutPort.h"
#include "platform/MessageQueue.h"

namespace platform {

WaveDeviceApi& WaveDeviceApi::instance()
{
    // Built with no back end, so backend() picks one from the environment on first use.
    static WaveDeviceApi device;
    return device;
}

WaveDeviceApi::WaveDeviceApi(std::unique_ptr<WaveBackend> backend)
    : m_backend(std::move(backend))
{
}

WaveDeviceApi::~WaveDeviceApi() = default;

WaveBackend& WaveDeviceApi::backend()
{
    std::lock_guard lock(m_mutex);
    // Chosen lazily under the mutex, so variables set before the first open still count and only
    // one back end is ever made; the returned reference stays valid because m_backend is never
    // replaced afterwards.
    if (!m_backend)
        m_backend = WaveBackend::from_environment();
    return *m_backend;
}

std::shared_ptr<WaveInPort> WaveDeviceApi::in_port(HWAVEIN handle)
{
    std::lock_guard lock(m_mutex);
    auto found = m_in.find(handle);
    // An unknown handle gives null, which every caller turns into MMSYSERR_INVALHANDLE.
    return found == m_in.end() ? nullptr : found->second;
}

std::shared_ptr<WaveOutPort> WaveDeviceApi::out_port(HWAVEOUT handle)
{
    std::lock_guard lock(m_mutex);
    auto found = m_out.find(handle);
    return found == m_out.end() ? nullptr : found->second;
}

MMRESULT WaveDeviceApi::check_open(const void* handle, uint32_t device, const WAVEFORMATEX* format, uint32_t flags)
{
    if (!handle || !format)
        return MMSYSERR_INVALPARAM;
    // Only the wave mapper and device 0 are accepted.
    if (device != WAVE_MAPPER && device != 0)
        return MMSYSERR_BADDEVICEID;
    // Only thread callbacks, whose callback value is used as a thread id, and no callback are
    // accepted; every other callback kind is refused.
    if (flags != CALLBACK_THREAD && flags != CALLBACK_NULL)
        return MMSYSERR_INVALFLAG;
    // nBlockAlign must equal one frame's size: stereo 16-bit needs 2*16/8 = 4, and mono 8-bit
    // needs 1.
    const bool pcm = format->wFormatTag == WAVE_FORMAT_PCM
        && (format->wBitsPerSample == 8 || format->wBitsPerSample == 16)
        && format->nChannels >= 1 && format->nChannels <= 2
        && format->nSamplesPerSec >= 1000 && format->nSamplesPerSec <= 192000
        && format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8;
    return pcm ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
}

void WaveDeviceApi::fail_open(const std::string& reason)
{
    std::lock_guard lock(m_mutex);
    m_last_error = reason;
}

std::string WaveDeviceApi::last_open_error()
{
    std::lock_guard lock(m_mutex);
    return m_last_error;
}

MMRESULT WaveDeviceApi::in_open(HWAVEIN* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
    uintptr_t, uint32_t flags)
{
    // Argument errors are recorded too, as error text, so last_open_error reflects every failed
    // open.
    if (MMRESULT bad = check_open(handle, device, format, flags)) {
        fail_open("capture device: " + wave_error_text(bad));
        return bad;
    }
    MMRESULT error = MMSYSERR_NOERROR;
    std::string reason;
    auto stream = backend().open_capture(*format, error, reason);
    if (!stream) {
        fail_open(reason);
        os::get_log() << "waveInOpen failed: " << reason << "\n";
        // A back end that returns no stream but leaves error at zero still fails, with
        // MMSYSERR_ERROR.
        return error ? error : MMSYSERR_ERROR;
    }
    std::shared_ptr<WaveInPort> port;
    {
        // Handles count up from 0x1000 and are shared by capture and playback, so no number is
        // ever both an HWAVEIN and an HWAVEOUT, and none is handed out twice.
        std::lock_guard lock(m_mutex);
        *handle = m_next_handle++;
        port = std::make_shared<WaveInPort>(*handle, std::move(stream), *format, static_cast<uint32_t>(callback));
        m_in[*handle] = port;
    }
    // Posted after the port is in the map, so a handler of MM_WIM_OPEN can already use the handle;
    // if that thread has no queue, nothing is posted.
    if (auto queue = MessageQueue::of_thread(static_cast<uint32_t>(callback)))
        queue->post(Message { 0, MM_WIM_OPEN, *handle, 0, 0 });
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::in_prepare_header(HWAVEIN handle, WAVEHDR* header, uint32_t size)
{
    if (!in_port(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || size != WAVEHDR_SIZE)
        return MMSYSERR_INVALPARAM;
    // Preparing only sets WHDR_PREPARED on the caller's header; the port is not involved until
    // unprepare, add or write.
    set_header_flags(*header, header_flags(*header) | WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::in_unprepare_header(HWAVEIN handle, WAVEHDR* header, uint32_t size)
{
    auto port = in_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    if (!header || size != WAVEHDR_SIZE)
        return MMSYSERR_INVALPARAM;
    return port->unprepare(header);
}

MMRESULT WaveDeviceApi::in_add_buffer(HWAVEIN handle, WAVEHDR* header, uint32_t size)
{
    auto port = in_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    // A capture buffer always needs memory to fill, unlike out_write, which takes a null lpData
    // when the length is 0.
    if (!header || size != WAVEHDR_SIZE || !header->lpData)
        return MMSYSERR_INVALPARAM;
    return port->add(header);
}

MMRESULT WaveDeviceApi::in_start(HWAVEIN handle)
{
    auto port = in_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->start();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::in_stop(HWAVEIN handle)
{
    auto port = in_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->stop();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::in_reset(HWAVEIN handle)
{
    auto port = in_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::in_close(HWAVEIN handle)
{
    auto port = in_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    // A port that refuses to close keeps its handle valid and stays in the map.
    if (MMRESULT result = port->close())
        return result;
    std::lock_guard lock(m_mutex);
    // This drops only the map's reference; a call still holding the shared_ptr keeps the port
    // until it returns.
    m_in.erase(handle);
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::out_open(HWAVEOUT* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
    uintptr_t, uint32_t flags)
{
    if (MMRESULT bad = check_open(handle, device, format, flags)) {
        fail_open("playback device: " + wave_error_text(bad));
        return bad;
    }
    MMRESULT error = MMSYSERR_NOERROR;
    std::string reason;
    auto stream = backend().open_playback(*format, error, reason);
    if (!stream) {
        fail_open(reason);
        os::get_log() << "waveOutOpen failed: " << reason << "\n";
        return error ? error : MMSYSERR_ERROR;
    }
    {
        std::lock_guard lock(m_mutex);
        *handle = m_next_handle++;
        m_out[*handle] = std::make_shared<WaveOutPort>(*handle, std::move(stream), *format, static_cast<uint32_t>(callback));
    }
    if (auto queue = MessageQueue::of_thread(static_cast<uint32_t>(callback)))
        queue->post(Message { 0, MM_WOM_OPEN, *handle, 0, 0 });
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::out_prepare_header(HWAVEOUT handle, WAVEHDR* header, uint32_t size)
{
    if (!out_port(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || size != WAVEHDR_SIZE)
        return MMSYSERR_INVALPARAM;
    set_header_flags(*header, header_flags(*header) | WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::out_unprepare_header(HWAVEOUT handle, WAVEHDR* header, uint32_t size)
{
    auto port = out_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    if (!header || size != WAVEHDR_SIZE)
        return MMSYSERR_INVALPARAM;
    return port->unprepare(header);
}

MMRESULT WaveDeviceApi::out_write(HWAVEOUT handle, WAVEHDR* header, uint32_t size)
{
    auto port = out_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    // A header with no data is accepted only when dwBufferLength is 0.
    if (!header || size != WAVEHDR_SIZE || (!header->lpData && header->dwBufferLength))
        return MMSYSERR_INVALPARAM;
    return port->write(header);
}

MMRESULT WaveDeviceApi::out_pause(HWAVEOUT handle)
{
    auto port = out_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->pause();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::out_restart(HWAVEOUT handle)
{
    auto port = out_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->restart();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::out_reset(HWAVEOUT handle)
{
    auto port = out_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::out_close(HWAVEOUT handle)
{
    auto port = out_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    if (MMRESULT result = port->close())
        return result;
    std::lock_guard lock(m_mutex);
    m_out.erase(handle);
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDeviceApi::out_set_volume(HWAVEOUT handle, uint32_t volume)
{
    auto port = out_port(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->set_volume(volume);
    return MMSYSERR_NOERROR;
}

}
