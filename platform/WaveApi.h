// The device's waveform-audio calls: waveIn (capture) and waveOut (playback)
// with their headers, format record, thread notices and error codes.
//
// The calls forward to the installed WaveApi: the device stand-in
// (WaveDeviceApi, over the back end chosen at run time) unless a test put
// its own in place with WaveApi::Override. A caller hands the device headers
// that stay its own memory; the device marks a finished one with WHDR_DONE
// and posts a notice to the callback thread's message queue.
//
// Header flags cross threads: the device sets them on its own thread while
// the owner polls them. Read and write them with header_flags() and
// set_header_flags(), which order the other header fields with the flags.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace platform {

using MMRESULT = uint32_t;
using HWAVEIN = uintptr_t;
using HWAVEOUT = uintptr_t;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr uint32_t WAVE_MAPPER = 0xFFFFFFFFu;
constexpr uint32_t CALLBACK_NULL = 0;
constexpr uint32_t CALLBACK_THREAD = 0x00020000u;
constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Header flags.
constexpr uint32_t WHDR_DONE = 0x01;
constexpr uint32_t WHDR_PREPARED = 0x02;
constexpr uint32_t WHDR_BEGINLOOP = 0x04;
constexpr uint32_t WHDR_ENDLOOP = 0x08;
constexpr uint32_t WHDR_INQUEUE = 0x10;

// Notices posted to the callback thread: wparam is the device handle, lparam
// the header for the DATA and DONE notices.
constexpr uint32_t MM_WOM_OPEN = 0x3BB;  // 955
constexpr uint32_t MM_WOM_CLOSE = 0x3BC; // 956
constexpr uint32_t MM_WOM_DONE = 0x3BD;  // 957
constexpr uint32_t MM_WIM_OPEN = 0x3BE;  // 958
constexpr uint32_t MM_WIM_CLOSE = 0x3BF; // 959
constexpr uint32_t MM_WIM_DATA = 0x3C0;  // 960

struct WAVEFORMATEX {
    uint16_t wFormatTag { WAVE_FORMAT_PCM };
    uint16_t nChannels { 0 };
    uint32_t nSamplesPerSec { 0 };
    uint32_t nAvgBytesPerSec { 0 };
    uint16_t nBlockAlign { 0 };
    uint16_t wBitsPerSample { 0 };
    uint16_t cbSize { 0 };
};

struct WAVEHDR {
    uint8_t* lpData { nullptr };
    uint32_t dwBufferLength { 0 };
    uint32_t dwBytesRecorded { 0 };
    uintptr_t dwUser { 0 };
    uint32_t dwFlags { 0 };
    uint32_t dwLoops { 0 };
    WAVEHDR* lpNext { nullptr };
    uintptr_t reserved { 0 };
};

// The header size every header call takes.
constexpr uint32_t WAVEHDR_SIZE = sizeof(WAVEHDR);

inline uint32_t header_flags(const WAVEHDR& header)
{
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(header.dwFlags)).load(std::memory_order_acquire);
}

inline void set_header_flags(WAVEHDR& header, uint32_t flags)
{
    std::atomic_ref<uint32_t>(header.dwFlags).store(flags, std::memory_order_release);
}

// A PCM format record: block align = channels * whole bytes per sample.
WAVEFORMATEX pcm_format(int channels, int sample_rate, int bits_per_sample);

// The calls. Handles are never 0 and never reused within a process.
class WaveApi {
public:
    virtual ~WaveApi() = default;

    virtual MMRESULT in_open(HWAVEIN* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
        uintptr_t instance, uint32_t flags) = 0;
    virtual MMRESULT in_prepare_header(HWAVEIN handle, WAVEHDR* header, uint32_t size) = 0;
    virtual MMRESULT in_unprepare_header(HWAVEIN handle, WAVEHDR* header, uint32_t size) = 0;
    virtual MMRESULT in_add_buffer(HWAVEIN handle, WAVEHDR* header, uint32_t size) = 0;
    virtual MMRESULT in_start(HWAVEIN handle) = 0;
    virtual MMRESULT in_stop(HWAVEIN handle) = 0;
    virtual MMRESULT in_reset(HWAVEIN handle) = 0;
    virtual MMRESULT in_close(HWAVEIN handle) = 0;

    virtual MMRESULT out_open(HWAVEOUT* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
        uintptr_t instance, uint32_t flags) = 0;
    virtual MMRESULT out_prepare_header(HWAVEOUT handle, WAVEHDR* header, uint32_t size) = 0;
    virtual MMRESULT out_unprepare_header(HWAVEOUT handle, WAVEHDR* header, uint32_t size) = 0;
    virtual MMRESULT out_write(HWAVEOUT handle, WAVEHDR* header, uint32_t size) = 0;
    virtual MMRESULT out_pause(HWAVEOUT handle) = 0;
    virtual MMRESULT out_restart(HWAVEOUT handle) = 0;
    virtual MMRESULT out_reset(HWAVEOUT handle) = 0;
    virtual MMRESULT out_close(HWAVEOUT handle) = 0;
    // Low word left, high word right; 0xFFFF is full volume.
    virtual MMRESULT out_set_volume(HWAVEOUT handle, uint32_t volume) = 0;

    // What the last failed open said, naming the device and the reason
    // ("SDL audio capture: no device (...)"); any thread.
    virtual std::string last_open_error() = 0;

    // The calls' current target: the device stand-in unless overridden.
    static WaveApi& current();

    // Puts a test's API in place for its lifetime (not thread-safe against
    // calls in flight: install before the workers start).
    class Override {
    public:
        explicit Override(WaveApi& api);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        WaveApi* m_previous;
    };
};

// Short text of an error code ("no device", "device busy", ...).
std::string wave_error_text(MMRESULT code);

MMRESULT waveInOpen(HWAVEIN* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
    uintptr_t instance, uint32_t flags);
MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, uint32_t size);
MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, uint32_t size);
MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, uint32_t size);
MMRESULT waveInStart(HWAVEIN handle);
MMRESULT waveInStop(HWAVEIN handle);
MMRESULT waveInReset(HWAVEIN handle);
MMRESULT waveInClose(HWAVEIN handle);

MMRESULT waveOutOpen(HWAVEOUT* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
    uintptr_t instance, uint32_t flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, uint32_t size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, uint32_t size);
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, uint32_t size);
MMRESULT waveOutPause(HWAVEOUT handle);
MMRESULT waveOutRestart(HWAVEOUT handle);
MMRESULT waveOutReset(HWAVEOUT handle);
MMRESULT waveOutClose(HWAVEOUT handle);
MMRESULT waveOutSetVolume(HWAVEOUT handle, uint32_t volume);

}
