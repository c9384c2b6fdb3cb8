// tellmark-audio boost IN.raw OUT.raw [--boost SETTING] [--rate HZ]: runs raw
// 16-bit little-endian mono PCM through the boost stage and the level meter,
// as the capture thread does, in 200 ms chunks. Reports on stdout the audio
// seconds processed, the seconds spent in the two stages (file reading and
// writing not counted) and the multiple of real time. OUT is written under a
// temporary name and moved into place at the end, so it may be IN itself.
#include "audio/BoostStage.h"
#include "audio/LevelMeter.h"
#include "audio/StageLink.h"
#include "core/Text.h"
#include "platform/HostFile.h"
#include "tools/tellmark-audio/Command.h"
#include "tools/tellmark-audio/PendingOutput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tool {

namespace {

// Writes every chunk pushed into it to the output file.
class RawWriter : public audio::AudioStage {
public:
    ~RawWriter() override { unlink(); }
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

struct Options {
    std::string in;
    std::string out;
    std::string boost { "Boost3" };
    int32_t rate { 44100 };
};

// A 200 ms chunk must hold whole frames, and no device has more.
constexpr long min_rate = 1000;
constexpr long max_rate = 1000000;

// Parses the arguments; an error message when they are wrong.
std::optional<std::string> parse(const std::vector<std::string>& arguments, Options& options)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--boost" || a == "--rate") {
            if (i + 1 == arguments.size())
                return a + " needs a value";
            const std::string& value = arguments[++i];
            if (a == "--boost") {
                options.boost = value;
            } else {
                char* end = nullptr;
                const long rate = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || rate < min_rate || rate > max_rate)
                    return "--rate takes a sample rate from " + std::to_string(min_rate) + " to " + std::to_string(max_rate)
                        + " Hz, not '" + value + "'";
                options.rate = static_cast<int32_t>(rate);
            }
        } else if (a.rfind("--", 0) == 0) {
            return "unknown option " + a;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2)
        return "give one input and one output file";
    options.in = positional[0];
    options.out = positional[1];
    if (options.boost != "BoostOff" && options.boost != "Boost1" && options.boost != "Boost2" && options.boost != "Boost3")
        return "unknown boost '" + options.boost + "' (BoostOff, Boost1, Boost2 or Boost3)";
    return std::nullopt;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "tellmark-audio: %s\n", message.c_str());
    return 1;
}

int run(const std::vector<std::string>& arguments)
{
    Options options;
    if (auto error = parse(arguments, options)) {
        std::fprintf(stderr, "tellmark-audio boost: %s\n", error->c_str());
        return 2;
    }
    const std::string& setting = options.boost;
    const int32_t rate = options.rate;
    platform::HostFile in(options.in, platform::HostFile::Mode::Read);
    if (!in.is_open())
        return fail(options.in + ": cannot open");
    // Written beside the output and moved into place at the end, so the
    // output may be the input itself and a failed run leaves nothing.
    PendingOutput pending(options.out);
    platform::HostFile out(pending.temporary_path(), platform::HostFile::Mode::Write);
    if (!out.is_open())
        return fail(options.out + ": cannot write there");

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
        if (got < 0)
            return fail(options.in + ": cannot read");
        if (got < 2)
            break;
        audio::AudioChunk chunk(buffer.data(), size_t(got) & ~size_t(1), format);
        const auto start = std::chrono::steady_clock::now();
        boost.on_data(chunk);
        busy += std::chrono::steady_clock::now() - start;
        total += got / 2;
        if (!writer.write_pending())
            return fail(options.out + ": writing failed");
    }
    // The end of the input is the end of the recording: nothing stays held back.
    boost.flush();
    std::string error;
    if (!writer.write_pending() || !out.sync())
        return fail(options.out + ": writing failed");
    out.close();
    if (!pending.commit(error))
        return fail(options.out + ": " + error);
    const double audio_seconds = double(total) / rate;
    const double busy_seconds = std::chrono::duration<double>(busy).count();
    std::printf("audio_seconds=%.3f boost_seconds=%.3f x_realtime=%.0f\n", audio_seconds, busy_seconds,
        busy_seconds > 0 ? audio_seconds / busy_seconds : 0.0);
    return 0;
}

CommandRegistration registration({ "boost", "boost IN.raw OUT.raw [--boost SETTING] [--rate HZ]", run });

}

}
