// The device stand-in behind the waveform-audio calls: every open handle is
// a port (WaveInPort, WaveOutPort) with its own thread over a stream of the
// back end, looked up by handle so a stale or foreign handle is refused with
// MMSYSERR_INVALHANDLE instead of touching freed memory.
#pragma once

#include "platform/WaveApi.h"
#include "platform/WaveBackend.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform {

class WaveInPort;
class WaveOutPort;

class WaveDeviceApi final : public WaveApi {
public:
    // The process's device; its back end is chosen from the environment on
    // the first open.
    static WaveDeviceApi& instance();

    // A device over a given back end (tests of the ports).
    explicit WaveDeviceApi(std::unique_ptr<WaveBackend> backend = nullptr);
    ~WaveDeviceApi() override;

    MMRESULT in_open(HWAVEIN* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
        uintptr_t instance, uint32_t flags) override;
    MMRESULT in_prepare_header(HWAVEIN handle, WAVEHDR* header, uint32_t size) override;
    MMRESULT in_unprepare_header(HWAVEIN handle, WAVEHDR* header, uint32_t size) override;
    MMRESULT in_add_buffer(HWAVEIN handle, WAVEHDR* header, uint32_t size) override;
    MMRESULT in_start(HWAVEIN handle) override;
    MMRESULT in_stop(HWAVEIN handle) override;
    MMRESULT in_reset(HWAVEIN handle) override;
    MMRESULT in_close(HWAVEIN handle) override;

    MMRESULT out_open(HWAVEOUT* handle, uint32_t device, const WAVEFORMATEX* format, uintptr_t callback,
        uintptr_t instance, uint32_t flags) override;
    MMRESULT out_prepare_header(HWAVEOUT handle, WAVEHDR* header, uint32_t size) override;
    MMRESULT out_unprepare_header(HWAVEOUT handle, WAVEHDR* header, uint32_t size) override;
    MMRESULT out_write(HWAVEOUT handle, WAVEHDR* header, uint32_t size) override;
    MMRESULT out_pause(HWAVEOUT handle) override;
    MMRESULT out_restart(HWAVEOUT handle) override;
    MMRESULT out_reset(HWAVEOUT handle) override;
    MMRESULT out_close(HWAVEOUT handle) override;
    MMRESULT out_set_volume(HWAVEOUT handle, uint32_t volume) override;

    std::string last_open_error() override;

private:
    WaveBackend& backend();
    std::shared_ptr<WaveInPort> in_port(HWAVEIN handle);
    std::shared_ptr<WaveOutPort> out_port(HWAVEOUT handle);
    // Checks an open call's arguments; MMSYSERR_NOERROR when they are usable.
    MMRESULT check_open(const void* handle, uint32_t device, const WAVEFORMATEX* format, uint32_t flags);
    void fail_open(const std::string& reason);

    std::mutex m_mutex;
    std::unique_ptr<WaveBackend> m_backend;
    std::map<uintptr_t, std::shared_ptr<WaveInPort>> m_in;
    std::map<uintptr_t, std::shared_ptr<WaveOutPort>> m_out;
    uintptr_t m_next_handle { 0x1000 };
    std::string m_last_error;
};

}
