/*
 * Picks the sound back end from TELLMARK_AUDIO: "file" builds the file back end from the input,
 * output and pace variables, "null" the silent one, and any other value or an unset variable gives
 * the SDL back end.
 */
#include "platform/WaveBackend.h"

#include "platform/WaveBackendFile.h"
#include "platform/WaveBackendNull.h"
#include "platform/WaveBackendSdl.h"

#include <cstdlib>
#include <string_view>

namespace platform {

std::unique_ptr<WaveBackend> WaveBackend::from_environment()
{
    const char* chosen = std::getenv("TELLMARK_AUDIO");
    const std::string_view name = chosen ? chosen : "";
    if (name == "file") {
        const char* in = std::getenv("TELLMARK_AUDIO_IN");
        const char* out = std::getenv("TELLMARK_AUDIO_OUT");
        const char* fast = std::getenv("TELLMARK_AUDIO_FAST");
        // Unset path variables become empty strings, which the file capture stream refuses to
        // open; fast pace is on only when TELLMARK_AUDIO_FAST is exactly "1".
        return std::make_unique<WaveBackendFile>(in ? in : "", out ? out : "", fast && std::string_view(fast) == "1");
    }
    if (name == "null")
        return std::make_unique<WaveBackendNull>();
    return std::make_unique<WaveBackendSdl>();
}

}
