/*
 * Implements the SDL back end. start brings up SDL's audio subsystem once, and open_device opens
 * the default device at the asked PCM format. The two stream types wrap the device id and use
 * SDL's queue calls, dequeuing captured bytes and queuing played ones while polling every 5 ms.
 * Starting, opening and closing devices all take one process-wide mutex. QuietStderr points file
 * descriptor 2 at a temporary file while SDL starts and opens devices, then copies those lines
 * into the log.
 */
#include "platform/WaveBackendSdl.h"

#include "core/Log.h"

#include <SDL2/SDL.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

std::mutex& sdl_mutex()
{
    // A function-local static exists before its first use whatever the order of static
    // construction; it serialises SDL start-up and the opening and closing of devices.
    static std::mutex mutex;
    return mutex;
}

// Sends stderr to a temporary file while the sound libraries start, then
// copies what they printed into the log.
class QuietStderr {
public:
    QuietStderr()
    {
        // Flushing first keeps text already buffered for stderr out of the temporary file.
        std::fflush(stderr);
        m_file = std::tmpfile();
        if (m_file)
            m_saved = ::dup(2);
        if (m_saved >= 0)
            ::dup2(::fileno(m_file), 2);
    }
    ~QuietStderr()
    {
        // Flush again so buffered library output reaches the file before fd 2 is restored.
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, 2);
            ::close(m_saved);
        }
        if (!m_file)
            return;
        std::rewind(m_file);
        char line[512];
        // Lines longer than 511 bytes are read in pieces, and each piece is logged with its own
        // prefix.
        while (std::fgets(line, sizeof line, m_file))
            os::get_log() << "audio library: " << line;
        std::fclose(m_file);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    std::FILE* m_file { nullptr };
    int m_saved { -1 };
};

constexpr auto poll_interval = std::chrono::milliseconds(5);

// A status of SDL_AUDIO_STOPPED is taken to mean the device is gone.
bool device_gone(SDL_AudioDeviceID device) { return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED; }

class SdlCapture final : public WaveCaptureStream {
public:
    explicit SdlCapture(SDL_AudioDeviceID device)
        : m_device(device)
    {
    }
    ~SdlCapture() override { close_device(); }

    size_t read(uint8_t* into, size_t bytes) override
    {
        size_t got = 0;
        // Loops until the buffer is full, sleeping 5 ms between tries. For example, a request for
        // 4096 bytes when 1000 are queued copies 1000 and then waits for the rest. Only a stopped
        // device makes it return short.
        while (got < bytes) {
            got += SDL_DequeueAudio(m_device, into + got, static_cast<Uint32>(bytes - got));
            if (got == bytes)
                break;
            // Checked after dequeuing, so bytes captured before the device went are still
            // returned.
            if (device_gone(m_device))
                return got;
            std::this_thread::sleep_for(poll_interval);
        }
        return got;
    }
    void start() override { SDL_PauseAudioDevice(m_device, 0); }
    void stop() override { SDL_PauseAudioDevice(m_device, 1); }

private:
    void close_device()
    {
        std::lock_guard lock(sdl_mutex());
        SDL_CloseAudioDevice(m_device);
    }

    SDL_AudioDeviceID m_device;
};

class SdlPlayback final : public WavePlaybackStream {
public:
    SdlPlayback(SDL_AudioDeviceID device, uint32_t bytes_per_second)
        : m_device(device)
        // Enough queued to ride over a busy moment, little enough that a
        // pause or a stop is heard at once.
        , m_queue_limit(bytes_per_second / 10)
    {
        // Playback is unpaused as soon as it is made, while capture waits for start().
        SDL_PauseAudioDevice(m_device, 0);
    }
    ~SdlPlayback() override
    {
        std::lock_guard lock(sdl_mutex());
        SDL_CloseAudioDevice(m_device);
    }

    bool write(const uint8_t* bytes, size_t count) override
    {
        if (device_gone(m_device))
            return false;
        SDL_QueueAudio(m_device, bytes, static_cast<Uint32>(count));
        // Blocks until the queue falls to m_queue_limit. A pause or a gone device ends the wait at
        // once. For example, 44100 Hz stereo 16-bit is 176400 bytes per second, which gives a
        // limit of 17640 bytes, about 100 ms.
        while (!m_paused && SDL_GetQueuedAudioSize(m_device) > m_queue_limit && !device_gone(m_device))
            std::this_thread::sleep_for(poll_interval);
        return true;
    }
    void pause() override
    {
        // m_paused is atomic and set before the device is paused, so a write waiting on another
        // thread sees it and returns.
        m_paused = true;
        SDL_PauseAudioDevice(m_device, 1);
    }
    void resume() override
    {
        m_paused = false;
        SDL_PauseAudioDevice(m_device, 0);
    }
    void discard() override { SDL_ClearQueuedAudio(m_device); }
    void drain() override
    {
        // Gives up after two seconds, and at once when paused, because a paused device's queue
        // does not drain.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_paused && SDL_GetQueuedAudioSize(m_device) > 0 && !device_gone(m_device)
            && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(poll_interval);
    }

private:
    SDL_AudioDeviceID m_device;
    uint32_t m_queue_limit;
    std::atomic<bool> m_paused { false };
};

}

WaveBackendSdl::~WaveBackendSdl()
{
    // Only a successful start is undone; a failed one left nothing to quit.
    if (m_started)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool WaveBackendSdl::start(std::string& why)
{
    if (m_started)
        return true;
    // A failed start is remembered, so later opens report the same reason without trying SDL
    // again.
    if (m_failed) {
        why = m_start_error;
        return false;
    }
    QuietStderr quiet;
    // Keeps SDL from installing its own signal handlers in the process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_failed = true;
        m_start_error = SDL_GetError();
        why = m_start_error;
        return false;
    }
    m_started = true;
    // Runs only on the first successful start, because later calls return early.
    os::get_log() << "audio driver: " << (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none") << "\n";
    return true;
}

uint32_t WaveBackendSdl::open_device(bool capture, const WAVEFORMATEX& format, MMRESULT& error, std::string& reason)
{
    const std::string device = capture ? "SDL audio capture" : "SDL audio playback";
    // Held across start and open, so two threads never start SDL twice or open devices at the same
    // moment.
    std::lock_guard lock(sdl_mutex());
    std::string why;
    if (!start(why)) {
        error = MMSYSERR_NODRIVER;
        reason = device + ": no device (" + why + ")";
        return 0;
    }
    SDL_AudioSpec want {};
    want.freq = static_cast<int>(format.nSamplesPerSec);
    // Any depth other than 8 is opened as signed 16-bit little-endian; check_open admits only 8 or
    // 16.
    want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.nChannels);
    want.samples = 1024;
    SDL_AudioSpec have {};
    SDL_AudioDeviceID id = 0;
    {
        QuietStderr quiet;
        // With no allowed-changes flags, SDL converts between the asked spec and the hardware, so
        // `have` is not consulted.
        id = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    }
    if (id == 0) {
        const std::string detail = SDL_GetError();
        // An empty device list is reported as a bad device id; a device that exists but will not
        // open is reported as allocated.
        const bool none = SDL_GetNumAudioDevices(capture ? 1 : 0) <= 0;
        error = none ? MMSYSERR_BADDEVICEID : MMSYSERR_ALLOCATED;
        reason = device + (none ? ": no device" : ": cannot open") + (detail.empty() ? "" : " (" + detail + ")");
        return 0;
    }
    return id;
}

std::unique_ptr<WaveCaptureStream> WaveBackendSdl::open_capture(const WAVEFORMATEX& format, MMRESULT& error,
    std::string& reason)
{
    const uint32_t id = open_device(true, format, error, reason);
    // SDL never hands out device id 0, so 0 marks a failed open with error and reason already set.
    if (!id)
        return nullptr;
    return std::make_unique<SdlCapture>(id);
}

std::unique_ptr<WavePlaybackStream> WaveBackendSdl::open_playback(const WAVEFORMATEX& format, MMRESULT& error,
    std::string& reason)
{
    const uint32_t id = open_device(false, format, error, reason);
    if (!id)
        return nullptr;
    return std::make_unique<SdlPlayback>(id, format.nAvgBytesPerSec);
}

}
