// tellmark-audio capture OUT --seconds N --format PCM|ADPCM|GSM [--rate HZ]
// [--boost SETTING] [--vas LEVEL]: the live recording chain from the capture
// device, as a recording runs it: recorder, boost, level meter, duration
// counter, active buffer and the format's writer. Stops after N seconds of
// captured sound, on Ctrl-C, or when the device ends early; in every case
// the file is finished with all that was captured (exit 0).
#include "audio/ActiveBuffer.h"
#include "audio/BoostStage.h"
#include "audio/DurationCounter.h"
#include "audio/LevelMeter.h"
#include "audio/RecorderPCM.h"
#include "audio/StageLink.h"
#include "audio/VoiceActivation.h"
#include "audio/WriterFactory.h"
#include "core/Clock.h"
#include "platform/SignalWatcher.h"
#include "platform/WaveApi.h"
#include "tools/tellmark-audio/Command.h"
#include "tools/tellmark-audio/HostFiles.h"
#include "tools/tellmark-audio/PendingOutput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace tool {

namespace {

struct Options {
    std::string out;
    double seconds { -1.0 };
    std::string format;
    int rate { 0 };
    std::string boost { "BoostOff" };
    double vas { 0.0 };
};

bool parse_number(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

std::optional<std::string> parse(const std::vector<std::string>& arguments, Options& options)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--seconds" || a == "--format" || a == "--rate" || a == "--boost" || a == "--vas") {
            if (i + 1 == arguments.size())
                return a + " needs a value";
            const std::string& value = arguments[++i];
            double number = 0.0;
            if (a == "--format") {
                options.format = value;
            } else if (a == "--boost") {
                options.boost = value;
            } else if (!parse_number(value, number)) {
                return a + " takes a number, not '" + value + "'";
            } else if (a == "--seconds") {
                if (!(number > 0.0 && number <= 24.0 * 3600.0))
                    return "--seconds takes a time from 0 to 86400";
                options.seconds = number;
            } else if (a == "--rate") {
                if (!(number >= 1000 && number <= 96000) || number != static_cast<int>(number))
                    return "--rate takes a whole number of Hz from 1000 to 96000";
                options.rate = static_cast<int>(number);
            } else {
                if (!(number >= 0.0 && number <= 1.0))
                    return "--vas takes a level from 0 to 1, not '" + value + "'";
                options.vas = number;
            }
        } else if (a.rfind("--", 0) == 0) {
            return "unknown option " + a;
        } else if (options.out.empty()) {
            options.out = a;
        } else {
            return "give one output file";
        }
    }
    if (options.out.empty())
        return "give the output file";
    if (options.seconds < 0)
        return "--seconds is required";
    if (options.format != "PCM" && options.format != "ADPCM" && options.format != "GSM")
        return "--format takes PCM, ADPCM or GSM";
    if (options.boost != "BoostOff" && options.boost != "Boost1" && options.boost != "Boost2" && options.boost != "Boost3")
        return "unknown boost '" + options.boost + "' (BoostOff, Boost1, Boost2 or Boost3)";
    if (options.rate == 0)
        options.rate = options.format == "GSM" ? 8000 : 44100;
    if (options.format == "GSM" && options.rate != 8000)
        return "GSM records at 8000 Hz only";
    return std::nullopt;
}

// A file device at full speed captures faster than the encoder and writer
// can take it; while this much waits in the active buffer the capture
// worker is held back, as record holds back its feed.
constexpr uint32_t max_backlog_bytes = 2000000;

// Passes on exactly the first N seconds of what the recorder captures and
// drops the rest, so the file holds what was asked for even when the
// recorder hands on several buffers at once. With a device that runs as
// fast as the chain takes it, it also waits while the chain is behind.
class CaptureLimit : public audio::AudioStage {
public:
    CaptureLimit(uint64_t bytes, std::function<bool()> chain_is_behind)
        : m_left(bytes)
        , m_chain_is_behind(std::move(chain_is_behind))
    {
    }
    ~CaptureLimit() override { unlink(); }
    void on_data(const audio::AudioChunk& chunk) override
    {
        while (m_chain_is_behind && m_chain_is_behind())
            os::sleep(0.001);
        const size_t frame = static_cast<size_t>(std::max(chunk.format().frame_bytes(), 1));
        const size_t pass = static_cast<size_t>(std::min<uint64_t>(m_left, chunk.length())) / frame * frame;
        m_left -= pass;
        if (pass > 0)
            m_output.feed(pass == chunk.length() ? chunk : chunk.sub_view(0, pass));
    }
    audio::AudioChunk get_data(int32_t) override { return {}; }
    bool is_full()
    {
        os::Locker lock(m_lock);
        return m_left == 0;
    }

private:
    uint64_t m_left;
    std::function<bool()> m_chain_is_behind;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "tellmark-audio: %s\n", message.c_str());
    return 1;
}

int run_capture(const std::vector<std::string>& arguments)
{
    Options options;
    if (auto error = parse(arguments, options)) {
        std::fprintf(stderr, "tellmark-audio capture: %s\n", error->c_str());
        return 2;
    }
    HostFiles host;
    PendingOutput pending(options.out);
    const String target = host.device_path(pending.temporary_path());
    if (target.empty())
        return fail(options.out + ": cannot write there");
    auto pipeline = audio::WriterFactory::standard().make(target, text::from_utf8(options.format), 1, 16, options.rate, 0, false);
    if (!pipeline)
        return fail("cannot make a " + options.format + " writer");

    const uint64_t frame_bytes = 2;
    audio::ActiveBuffer buffer;
    const char* fast = std::getenv("TELLMARK_AUDIO_FAST");
    std::function<bool()> chain_is_behind;
    if (fast && std::string(fast) == "1")
        chain_is_behind = [&buffer] {
            return buffer.is_valid() && buffer.queued_bytes() > max_backlog_bytes && !platform::SignalWatcher::received();
        };
    CaptureLimit limit(static_cast<uint64_t>(options.seconds * options.rate) * frame_bytes, chain_is_behind);
    audio::BoostStage boost;
    boost.set_factor(audio::BoostStage::factor_for_setting(text::from_utf8(options.boost)));
    audio::LevelMeter meter;
    meter.set_threshold(options.vas);
    audio::DurationCounter counter;
    audio::VoiceActivation voice(meter, counter);
    audio::connect(limit.output(), boost.input());
    audio::connect(boost.output(), meter.input());
    audio::connect(meter.output(), counter.input());
    audio::connect(counter.output(), buffer.input());
    audio::connect(buffer.output(), pipeline->input());

    platform::SignalWatcher signals([](int) { });
    std::string error;
    {
        audio::RecorderPCM recorder(1, options.rate, 16);
        if (!recorder.is_ok())
            return fail(platform::WaveApi::current().last_open_error());
        audio::connect(recorder.output(), limit.input());
        recorder.start();
        while (!limit.is_full() && recorder.is_ok() && !platform::SignalWatcher::received()) {
            os::sleep(0.01);
            voice.check();
            if (!buffer.is_valid()) {
                error = "the recording buffer overflowed";
                break;
            }
        }
        // Stop as a recording stops: cut the recorder off, destroy it.
        audio::connect(recorder.output(), nullptr);
    }
    // With the recorder gone nothing else pushes: the boost stage lets go of
    // the audio it holds back, as the offline record command does.
    boost.flush();
    while (buffer.queued_chunks() != 0 && buffer.is_valid())
        os::sleep(0.01);
    boost.reset();
    buffer.reset();
    audio::connect(buffer.output(), nullptr);
    const bool written = pipeline->is_writer_ok();
    pipeline.reset();
    if (error.empty() && !written)
        error = options.out + ": writing failed";
    if (!error.empty())
        return fail(error);
    if (!std::filesystem::exists(pending.temporary_path()))
        return fail("nothing was recorded");
    if (!pending.commit(error))
        return fail(options.out + ": " + error);
    std::printf("recorded %.3f seconds\n", counter.seconds());
    return 0;
}

CommandRegistration registration({ "capture",
    "capture OUT --seconds N --format PCM|ADPCM|GSM [--rate HZ] [--boost BoostOff|Boost1|Boost2|Boost3] [--vas LEVEL]",
    run_capture });

}

}
