// tellmark-audio boost IN.raw OUT.raw [--boost SETTING] [--rate HZ]: runs raw
// 16-bit little-endian mono PCM through the boost stage and the level meter,
// as the capture thread does, in 200 ms chunks. Reports on stdout the audio
// seconds processed, the seconds spent in the two stages (file reading and
// writing not counted) and the multiple of real time.
#include "audio/BoostStage.h"
#include "audio/LevelMeter.h"
#include "audio/StageLink.h"
#include "core/Text.h"
#include "platform/HostFile.h"
#include "tools/tellmark-audio/Command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tool {

namespace {

// Writes every chunk pushed into it to the output file.
class RawWriter : public audio::AudioStage {
public:
    explicit RawWriter(platform::HostFile& file)
        : m_file(file)
    {
    }
    void on_data(const audio::AudioChunk& chunk) override
    {
        m_pending.insert(m_pending.end(), chunk.data(), chunk.data() + chunk.length());
    }
    audio::AudioChunk get_data(int32_t) override { return {}; }
    // Writes what came in since the last call (outside the timed part).
    bool write_pending()
    {
        const bool ok = m_pending.empty() || m_file.write(m_pending.data(), int64_t(m_pending.size())) == int64_t(m_pending.size());
        m_pending.clear();
        return ok;
    }

private:
    platform::HostFile& m_file;
    std::vector<uint8_t> m_pending;
};

int run(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    std::string setting = "Boost3";
    int32_t rate = 44100;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if ((arguments[i] == "--boost" || arguments[i] == "--rate") && i + 1 < arguments.size()) {
            if (arguments[i] == "--boost")
                setting = arguments[++i];
            else
                rate = std::atoi(arguments[++i].c_str());
        } else {
            positional.push_back(arguments[i]);
        }
    }
    if (positional.size() != 2 || rate < 1) {
        std::fprintf(stderr, "usage: tellmark-audio boost IN.raw OUT.raw [--boost SETTING] [--rate HZ]\n");
        return 2;
    }
    platform::HostFile in(positional[0], platform::HostFile::Mode::Read);
    platform::HostFile out(positional[1], platform::HostFile::Mode::Write);
    if (!in.is_open() || !out.is_open()) {
        std::fprintf(stderr, "cannot open %s\n", (in.is_open() ? positional[1] : positional[0]).c_str());
        return 1;
    }

    audio::BoostStage boost;
    audio::LevelMeter meter;
    RawWriter writer(out);
    boost.set_factor(audio::BoostStage::factor_for_setting(text::widen(setting)));
    meter.set_threshold(0.05);
    audio::connect(boost.output(), meter.input());
    audio::connect(meter.output(), writer.input());

    const audio::AudioFormat format { 1, 16, rate };
    const size_t chunk_bytes = size_t(rate / 5) * 2;
    std::vector<uint8_t> buffer(chunk_bytes);
    std::chrono::steady_clock::duration busy {};
    int64_t total = 0;
    for (;;) {
        const int64_t got = in.read(buffer.data(), int64_t(buffer.size()));
        if (got < 0) {
            std::fprintf(stderr, "cannot read %s\n", positional[0].c_str());
            return 1;
        }
        if (got < 2)
            break;
        audio::AudioChunk chunk(buffer.data(), size_t(got) & ~size_t(1), format);
        const auto start = std::chrono::steady_clock::now();
        boost.on_data(chunk);
        busy += std::chrono::steady_clock::now() - start;
        total += got / 2;
        if (!writer.write_pending()) {
            std::fprintf(stderr, "cannot write %s\n", positional[1].c_str());
            return 1;
        }
    }
    // The end of the input is the end of the recording: nothing stays held back.
    boost.flush();
    if (!writer.write_pending()) {
        std::fprintf(stderr, "cannot write %s\n", positional[1].c_str());
        return 1;
    }
    const double audio_seconds = double(total) / rate;
    const double busy_seconds = std::chrono::duration<double>(busy).count();
    std::printf("audio_seconds=%.3f boost_seconds=%.3f x_realtime=%.0f\n", audio_seconds, busy_seconds,
        busy_seconds > 0 ? audio_seconds / busy_seconds : 0.0);
    return 0;
}

CommandRegistration registration({ "boost", "boost IN.raw OUT.raw [--boost SETTING] [--rate HZ]", run });

}

}
