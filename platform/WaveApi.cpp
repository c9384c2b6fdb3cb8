/*
 * Routes every wave call through WaveApi::current(), which returns an API that an Override put in
 * a process-wide atomic slot, or otherwise the device implementation. Overrides nest, and each
 * restores the pointer it replaced when it ends. Also builds PCM format records and turns result
 * codes into short text.
 */
#include "platform/WaveApi.h"

#include "platform/WaveDeviceApi.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<WaveApi*>& override_slot()
{
    // A function-local static is set up on first use, so an Override made during another file's
    // static initialisation still finds the slot.
    static std::atomic<WaveApi*> slot { nullptr };
    return slot;
}

}

WAVEFORMATEX pcm_format(int channels, int sample_rate, int bits_per_sample)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<uint16_t>(channels);
    format.nSamplesPerSec = static_cast<uint32_t>(sample_rate);
    // Whole bytes per sample times channels: 2 channels at 16 bits give 4, and 12 bits round up to
    // 2 bytes, also 4.
    format.nBlockAlign = static_cast<uint16_t>(channels * ((bits_per_sample + 7) / 8));
    // 44100 samples per second with a block of 4 give 176400.
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.wBitsPerSample = static_cast<uint16_t>(bits_per_sample);
    format.cbSize = 0;
    return format;
}

WaveApi& WaveApi::current()
{
    // Loaded on every call, so the target is whichever API is installed at call time.
    if (WaveApi* api = override_slot().load())
        return *api;
    return WaveDeviceApi::instance();
}

// Each Override restores exactly the pointer it saw, so Overrides must end in the reverse order of
// their creation.
WaveApi::Override::Override(WaveApi& api)
    : m_previous(override_slot().exchange(&api))
{
}

WaveApi::Override::~Override()
{
    override_slot().store(m_previous);
}

std::string wave_error_text(MMRESULT code)
{
    switch (code) {
    case MMSYSERR_NOERROR:
        return "no error";
    case MMSYSERR_BADDEVICEID:
        return "no device";
    case MMSYSERR_ALLOCATED:
        return "device busy";
    case MMSYSERR_INVALHANDLE:
        return "invalid handle";
    case MMSYSERR_NODRIVER:
        return "no driver";
    case MMSYSERR_NOMEM:
        return "out of memory";
    case MMSYSERR_INVALFLAG:
        return "invalid flag";
    case MMSYSERR_INVALPARAM:
        return "invalid parameter";
    case WAVERR_BADFORMAT:
        return "format not supported";
    case WAVERR_STILLPLAYING:
        return "buffers still queued";
    case WAVERR_UNPREPARED:
        return "header not prepared";
    default:
        // Codes without a case keep their number, so MMSYSERR_ERROR gives "device error 1".
        return "device error " + std::to_string(code);
    }
}

MMRESULT waveInOpen(HWAVEIN* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
    uintptr_t instance, uint32_t flags)
{
    // Each forwarder asks current() per call rather than keeping an API, so a handle is used on
    // whatever API is installed when the call is made.
    return WaveApi::current().in_open(handle, device, format, callback, instance, flags);
}
MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, uint32_t size)
{
    return WaveApi::current().in_prepare_header(handle, header, size);
}
MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, uint32_t size)
{
    return WaveApi::current().in_unprepare_header(handle, header, size);
}
MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, uint32_t size)
{
    return WaveApi::current().in_add_buffer(handle, header, size);
}
// The one-line forwarders pass the handle through unchanged and return the API's result code as it
// is.
MMRESULT waveInStart(HWAVEIN handle) { return WaveApi::current().in_start(handle); }
MMRESULT waveInStop(HWAVEIN handle) { return WaveApi::current().in_stop(handle); }
MMRESULT waveInReset(HWAVEIN handle) { return WaveApi::current().in_reset(handle); }
MMRESULT waveInClose(HWAVEIN handle) { return WaveApi::current().in_close(handle); }

MMRESULT waveOutOpen(HWAVEOUT* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
    uintptr_t instance, uint32_t flags)
{
    // The playback forwarders follow the same per-call lookup as the capture ones above.
    return WaveApi::current().out_open(handle, device, format, callback, instance, flags);
}
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, uint32_t size)
{
    return WaveApi::current().out_prepare_header(handle, header, size);
}
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, uint32_t size)
{
    return WaveApi::current().out_unprepare_header(handle, header, size);
}
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, uint32_t size)
{
    return WaveApi::current().out_write(handle, header, size);
}
MMRESULT waveOutPause(HWAVEOUT handle) { return WaveApi::current().out_pause(handle); }
MMRESULT waveOutRestart(HWAVEOUT handle) { return WaveApi::current().out_restart(handle); }
MMRESULT waveOutReset(HWAVEOUT handle) { return WaveApi::current().out_reset(handle); }
MMRESULT waveOutClose(HWAVEOUT handle) { return WaveApi::current().out_close(handle); }
MMRESULT waveOutSetVolume(HWAVEOUT handle, uint32_t volume)
{
    // The volume word is passed as given; the installed API interprets it.
    return WaveApi::current().out_set_volume(handle, volume);
}

}
