// tellmark-audio record IN OUT --format FORMAT [--bitrate KBPS] [--title T]
// [--boost SETTING] [--vas LEVEL]: the recording chain run offline. IN is any
// file playback reads. The MP3 recording formats (Mp3Low, Mp3Middle,
// Mp3High) first turn it into 16-bit mono at their rate, as the device
// captures for them; "mp3" encodes it as it is at --bitrate kbit/s. --title
// writes the tag a new note gets in front of the MP3 audio. IN is cut into 200 ms
// chunks as the capture worker cuts the device's buffers, pushed through
// boost, level meter and duration counter into the active buffer, whose
// worker encodes and writes them; voice activation is checked after every
// chunk, as the document checks it every 0.2 s while recording.
#include "audio/ActiveBuffer.h"
#include "audio/BoostStage.h"
#include "audio/DurationCounter.h"
#include "audio/LevelMeter.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "audio/VoiceActivation.h"
#include "audio/WriterFactory.h"
#include "audio/id3/Id3FileStream.h"
#include "audio/id3/Id3v2Tag.h"
#include "core/Clock.h"
#include "core/File.h"
#include "platform/LocalTime.h"
#include "notes/Settings.h"
#include "tools/tellmark-audio/Command.h"
#include "tools/tellmark-audio/HostFiles.h"
#include "tools/tellmark-audio/PendingOutput.h"
#include "tools/tellmark-audio/HostSource.h"
#include "tools/tellmark-audio/MonoConverter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tool {

namespace {

// The capture worker keeps 200 ms buffers queued on the device.
constexpr int32_t chunks_per_second = 5;
// Offline input arrives faster than real time; holding the feed back while
// this much waits keeps the active buffer far from its overflow limit.
constexpr uint32_t max_backlog_bytes = 2000000;

struct Options {
    std::string in;
    std::string out;
    std::string format;
    std::string boost { "BoostOff" };
    double vas { 0.0 };
    int32_t kbps { 0 };
    std::string title;
    bool has_title { false };

    bool is_mp3() const { return format == "mp3" || format.rfind("Mp3", 0) == 0; }
    // The writer factory's name of the format.
    std::string writer_format() const { return is_mp3() ? "mp3" : format; }
};

bool is_known_format(const std::string& format)
{
    for (const char* known : { "PCM", "ADPCM", "GSM", "mp3", "Mp3Low", "Mp3Middle", "Mp3High" })
        if (format == known)
            return true;
    return false;
}

// Parses the arguments; an error message when they are wrong.
std::optional<std::string> parse(const std::vector<std::string>& arguments, Options& options)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--format" || a == "--boost" || a == "--vas" || a == "--bitrate" || a == "--title") {
            if (i + 1 == arguments.size())
                return a + " needs a value";
            const std::string& value = arguments[++i];
            if (a == "--format")
                options.format = value;
            else if (a == "--title") {
                options.title = value;
                options.has_title = true;
            } else if (a == "--bitrate") {
                char* end = nullptr;
                const long kbps = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || kbps < 8 || kbps > 320)
                    return "--bitrate takes kbit/s from 8 to 320, not '" + value + "'";
                options.kbps = static_cast<int32_t>(kbps);
            }
            else if (a == "--boost")
                options.boost = value;
            else {
                char* end = nullptr;
                options.vas = std::strtod(value.c_str(), &end);
                if (value.empty() || *end != '\0' || !(options.vas >= 0.0 && options.vas <= 1.0))
                    return "--vas takes a level from 0 to 1, not '" + value + "'";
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
    const char* formats = "(PCM, ADPCM, GSM, Mp3Low, Mp3Middle, Mp3High or mp3)";
    if (options.format.empty())
        return std::string("--format is required ") + formats;
    if (!is_known_format(options.format))
        return "unknown format '" + options.format + "' " + formats;
    if (options.format == "mp3" && options.kbps == 0)
        return "--format mp3 needs --bitrate KBPS";
    if (options.kbps != 0 && options.format != "mp3")
        return "--bitrate goes with --format mp3 only";
    if (options.has_title && !options.is_mp3())
        return "--title goes with the MP3 formats only";
    if (options.boost != "BoostOff" && options.boost != "Boost1" && options.boost != "Boost2" && options.boost != "Boost3")
        return "unknown boost '" + options.boost + "' (BoostOff, Boost1, Boost2 or Boost3)";
    return std::nullopt;
}

// Why the encoder of a format cannot take this input, if it cannot.
std::optional<std::string> unsuitable(const std::string& format, const audio::AudioFormat& input)
{
    if (format == "ADPCM" && (input.bits_per_sample != 16 || input.channels < 1 || input.channels > 2))
        return std::string("ADPCM needs 16-bit mono or stereo input");
    if (format == "GSM" && (input.bits_per_sample != 16 || input.channels != 1 || input.sample_rate != 8000))
        return std::string("GSM needs 16-bit mono 8000 Hz input");
    if (format == "mp3" && ((input.bits_per_sample != 8 && input.bits_per_sample != 16) || input.channels < 1 || input.channels > 2))
        return std::string("mp3 needs 8- or 16-bit mono or stereo input");
    if (format.rfind("Mp3", 0) == 0 && ((input.bits_per_sample != 8 && input.bits_per_sample != 16) || input.channels < 1))
        return std::string("the MP3 formats need 8- or 16-bit input");
    return std::nullopt;
}

// The producer end of the offline chain: what the recorder is in a real
// recording. It only pushes.
class ChunkFeeder : public audio::AudioStage {
public:
    ~ChunkFeeder() override { unlink(); }
    void on_data(const audio::AudioChunk&) override {}
    audio::AudioChunk get_data(int32_t) override { return {}; }
    void push(const audio::AudioChunk& chunk) { m_output.feed(chunk); }
};

// Gathers pulled PCM into chunks of exactly one capture buffer (the last
// one may be shorter).
class Chopper {
public:
    // With a converter, what is pulled goes through it first and format is
    // what it makes.
    Chopper(HostSource& source, audio::AudioFormat format, MonoConverter* converter)
        : m_source(source)
        , m_converter(converter)
        , m_format(format)
        , m_bytes(static_cast<size_t>(std::max(format.sample_rate / chunks_per_second, 1)) * static_cast<size_t>(format.frame_bytes()))
    {
    }

    audio::AudioChunk next()
    {
        audio::AudioChunk chunk(m_bytes, m_format);
        size_t fill = 0;
        while (fill < m_bytes) {
            if (m_pending.is_empty())
                m_pending = next_piece();
            if (m_pending.is_empty() || m_pending.format() != m_format)
                break;
            const size_t n = chunk.copy_in(fill, m_pending);
            fill += n;
            m_pending = m_pending.sub_view(n, m_pending.length() - n);
        }
        chunk.truncate(fill);
        return fill ? chunk : audio::AudioChunk();
    }

private:
    audio::AudioChunk next_piece()
    {
        if (!m_converter)
            return m_source.pull(16384);
        while (!m_drained) {
            audio::AudioChunk pulled = m_source.pull(16384);
            audio::AudioChunk converted;
            if (pulled.is_empty()) {
                m_drained = true;
                converted = m_converter->finish();
            } else {
                converted = m_converter->convert(pulled);
            }
            if (!converted.is_empty())
                return converted;
        }
        return {};
    }

    HostSource& m_source;
    MonoConverter* m_converter;
    bool m_drained { false };
    audio::AudioFormat m_format;
    size_t m_bytes;
    audio::AudioChunk m_pending;
};

class Progress {
public:
    explicit Progress(double total)
        : m_total(total)
        , m_shown(total > 60.0)
    {
    }
    ~Progress()
    {
        if (m_shown && m_last >= 0)
            std::fprintf(stderr, "\n");
    }
    void at(double seconds)
    {
        if (!m_shown)
            return;
        const int percent = static_cast<int>(seconds * 100 / m_total);
        if (percent == m_last)
            return;
        m_last = percent;
        std::fprintf(stderr, "\rrecording: %3d%% (%.0f of %.0f s)", percent, seconds, m_total);
        std::fflush(stderr);
    }

private:
    double m_total;
    bool m_shown;
    int m_last { -1 };
};

// The tag a new voice note gets, with this title, written to a new file in
// front of the audio (the MP3 writer then appends).
bool write_new_note_tag(const String& file_name, const String& title)
{
    const platform::LocalTime now = platform::local_time::now();
    char year[8], date[8];
    std::snprintf(year, sizeof year, "%04d", now.year % 10000);
    std::snprintf(date, sizeof date, "%02d%02d", now.day % 100, now.month % 100);
    audio::Id3v2Tag tag;
    tag.set_text_frame("TPE1", u"Record");
    tag.set_text_frame("TIT2", title);
    tag.set_text_frame("TALB", u"Record");
    tag.set_text_frame("TCON", u"Tellmark");
    tag.set_text_frame("TYER", text::from_utf8(year));
    tag.set_text_frame("TDAT", text::from_utf8(date));
    os::File file(file_name, os::File::Mode::Write);
    audio::Id3FileStream stream(file);
    return file.is_open() && tag.write(stream);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "tellmark-audio: %s\n", message.c_str());
    return 1;
}

int run_record(const std::vector<std::string>& arguments)
{
    Options options;
    if (auto error = parse(arguments, options)) {
        std::fprintf(stderr, "tellmark-audio record: %s\n", error->c_str());
        return 2;
    }
    HostFiles host;
    std::string error;
    auto source = HostSource::open_host(options.in, host, error);
    if (!source)
        return fail(error);
    auto first = source->pull(1);
    if (first.is_empty())
        return fail(options.in + ": holds no audio");
    const audio::AudioFormat input = first.format();
    if (auto why = unsuitable(options.format, input))
        return fail(options.in + ": " + *why);
    // Start again from the top, with a fresh decoder.
    source = HostSource::open(host.device_path(options.in));
    if (!source)
        return fail(options.in + ": cannot be read again");

    // The MP3 recording formats take what the device would capture for them.
    std::unique_ptr<MonoConverter> converter;
    audio::AudioFormat recorded = input;
    int32_t bit_rate = options.kbps * 1000;
    if (options.format.rfind("Mp3", 0) == 0) {
        const notes::RecordFormat target = notes::Settings::record_format(text::from_utf8(options.format));
        recorded = { 1, 16, static_cast<int32_t>(target.sample_rate) };
        bit_rate = static_cast<int32_t>(target.bit_rate);
        if (recorded != input)
            converter = std::make_unique<MonoConverter>(input, recorded.sample_rate);
    }

    PendingOutput pending(options.out);
    const String target = host.device_path(pending.temporary_path());
    if (target.empty())
        return fail(options.out + ": cannot write there");
    if (options.has_title && !write_new_note_tag(target, text::from_utf8(options.title)))
        return fail(options.out + ": cannot write the tag");
    auto pipeline = audio::WriterFactory::standard().make(target, text::from_utf8(options.writer_format()), recorded.channels,
        recorded.bits_per_sample, recorded.sample_rate, bit_rate, options.has_title);
    if (!pipeline)
        return fail("cannot make a " + options.format + " writer");

    audio::BoostStage boost;
    boost.set_factor(audio::BoostStage::factor_for_setting(text::from_utf8(options.boost)));
    audio::LevelMeter meter;
    meter.set_threshold(options.vas);
    audio::DurationCounter counter;
    audio::ActiveBuffer buffer;
    audio::VoiceActivation voice(meter, counter);
    ChunkFeeder feeder;
    audio::connect(feeder.output(), boost.input());
    audio::connect(boost.output(), meter.input());
    audio::connect(meter.output(), counter.input());
    audio::connect(counter.output(), buffer.input());
    audio::connect(buffer.output(), pipeline->input());

    Chopper chopper(*source, recorded, converter.get());
    Progress progress(source->source().duration());
    double fed = 0.0;
    error.clear();
    for (;;) {
        audio::AudioChunk chunk = chopper.next();
        if (chunk.is_empty())
            break;
        feeder.push(chunk);
        fed += static_cast<double>(chunk.frames()) / input.sample_rate;
        voice.check();
        progress.at(fed);
        while (buffer.queued_bytes() > max_backlog_bytes && buffer.is_valid())
            os::sleep(0.001);
        if (!buffer.is_valid()) {
            error = "the recording buffer overflowed";
            break;
        }
        if (!pipeline->is_writer_ok()) {
            error = options.out + ": writing failed";
            break;
        }
    }
    // Stop as a recording stops: the boost stage lets go of the audio it
    // holds back (the recording's last 0.1 s), the producer is cut off, the
    // active buffer drains, then the pipeline goes, which finalises the file.
    boost.flush();
    audio::connect(feeder.output(), nullptr);
    while (buffer.queued_chunks() != 0 && buffer.is_valid())
        os::sleep(0.01);
    pipeline->flush_writer();
    boost.reset();
    buffer.reset();
    audio::connect(buffer.output(), nullptr);
    const bool written = pipeline->is_writer_ok();
    pipeline.reset();
    if (error.empty() && !written)
        error = options.out + ": writing failed";
    if (!error.empty())
        return fail(error);
    if (!std::filesystem::exists(pending.temporary_path())) {
        // Audio that passed voice activation is counted; if some did, the
        // writer is what refused it.
        if (counter.seconds() > 0.0 || options.vas <= 0.0)
            return fail(options.out + ": the " + options.format + " writer took none of the audio");
        return fail("nothing was recorded (the input never rose above the voice activation level)");
    }
    if (!pending.commit(error))
        return fail(options.out + ": " + error);
    std::printf("recorded %.3f seconds\n", counter.seconds());
    return 0;
}

CommandRegistration registration({ "record",
    "record IN OUT --format PCM|ADPCM|GSM|Mp3Low|Mp3Middle|Mp3High|mp3 [--bitrate KBPS] [--title T] [--boost BoostOff|Boost1|Boost2|Boost3] [--vas LEVEL]",
    run_record });

}

}
