// tellmark-audio play FILE [--volume V]: plays a file through the sound
// device with the program's player, as the playback screen does, with a
// progress line on a terminal. Ctrl-C stops it at once (exit 0).
#include "audio/PlayerPCM.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "core/Clock.h"
#include "platform/SignalWatcher.h"
#include "platform/WaveApi.h"
#include "tools/tellmark-audio/Command.h"
#include "tools/tellmark-audio/HostFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tool {

namespace {

int run_play(const std::vector<std::string>& arguments)
{
    std::string file;
    double volume = 1.0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A trailing --volume with no value after it fails this test, falls to the next branch and
        // is rejected by the usage message because it starts with "--".
        if (a == "--volume" && i + 1 < arguments.size()) {
            const std::string& value = arguments[++i];
            char* end = nullptr;
            volume = std::strtod(value.c_str(), &end);
            // The whole value must parse: for "0.5x", end stops at 'x'. The negated range test
            // also rejects NaN.
            if (value.empty() || *end != '\0' || !(volume >= 0.0 && volume <= 1.0)) {
                std::fprintf(stderr, "tellmark-audio play: --volume takes a value from 0 to 1, not '%s'\n", value.c_str());
                return 2;
            }
        } else if (a.rfind("--", 0) == 0 || !file.empty()) {
            std::fprintf(stderr, "usage: tellmark-audio play FILE [--volume V]\n");
            return 2;
        } else {
            file = a;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: tellmark-audio play FILE [--volume V]\n");
        return 2;
    }
    // Checked first so that a missing path gets its own message rather than the reader-format one
    // below.
    if (!std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "tellmark-audio: %s: no such file\n", file.c_str());
        return 1;
    }
    HostFiles host;
    auto source = audio::SourceFactory::standard().make(host.device_path(file));
    if (!source) {
        std::fprintf(stderr, "tellmark-audio: %s: not a file the player reads (PCM, MS ADPCM or GSM 6.10 WAV, Ogg Vorbis, Musepack or MP3)\n", file.c_str());
        return 1;
    }
    // The handler does nothing. The loop below polls SignalWatcher::received() every 20 ms and
    // stops the player itself.
    platform::SignalWatcher signals([](int) { });
    const double duration = source->duration();
    // The progress line and its final newline are written only when stderr is a terminal.
    const bool terminal = ::isatty(2);
    bool interrupted = false;
    {
        audio::PlayerPCM player;
        audio::connect(source->output(), player.input());
        player.set_volume(volume);
        player.play();
        // -1 matches no tenths value, so the first pass always prints.
        int shown = -1;
        const uint32_t started = os::tick_count();
        while (!player.is_finished()) {
            if (platform::SignalWatcher::received()) {
                player.stop();
                interrupted = true;
                break;
            }
            if (terminal) {
                // What has been heard so far: the device plays in real time.
                const double heard = (os::tick_count() - started) / 1000.0;
                // Elapsed time is clamped to the duration and shown in tenths: 3.27 s heard gives
                // 32, printed as "3.2".
                const int tenths = static_cast<int>(std::min(heard, duration) * 10);
                if (tenths != shown) {
                    shown = tenths;
                    std::fprintf(stderr, "\rplaying: %.1f of %.1f s", tenths / 10.0, duration);
                    std::fflush(stderr);
                }
            }
            os::sleep(0.02);
        }
        // Unlinks the source from the player while both still exist, before the player is
        // destroyed at the closing brace.
        audio::connect(source->output(), nullptr);
    }
    // The clock may stop short of the duration, so a completed run ends with the full length
    // shown.
    if (terminal && !interrupted)
        std::fprintf(stderr, "\rplaying: %.1f of %.1f s", duration, duration);
    if (terminal)
        std::fprintf(stderr, "\n");
    // A device open error is reported only for an uninterrupted run; after Ctrl-C the command
    // exits 0 whatever happened.
    const std::string failure = platform::WaveApi::current().last_open_error();
    if (!interrupted && !failure.empty()) {
        std::fprintf(stderr, "tellmark-audio: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}

CommandRegistration registration({ "play", "play FILE [--volume V]", run_play });

}

}
