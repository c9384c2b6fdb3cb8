// The recording chain under load: a capture thread pushes minutes of audio
// through boost, level meter, duration counter and the active buffer into a
// slow consumer while the main thread pauses, resumes and reads the stages.
// Every chunk that passes the level meter's link must reach the consumer
// once, in order, with the bytes a single-threaded boost produces.
#include "audio/ActiveBuffer.h"
#include "audio/BoostStage.h"
#include "audio/DurationCounter.h"
#include "audio/LevelMeter.h"
#include "audio/StageLink.h"
#include "audio/VoiceActivation.h"

#include "tests/audio/AudioTestStages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

using audio::AudioChunk;
using audio::connect;

namespace {

constexpr int32_t rate = 44100;
constexpr size_t chunk_samples = rate / 5;

// Stands in for the recorder: pushes chunks into whatever is linked to it.
class Producer : public audio::AudioStage {
public:
    void emit(const AudioChunk& chunk) { m_output.feed(chunk); }
    void on_data(const AudioChunk&) override { }
    AudioChunk get_data(int32_t) override { return {}; }
};

// Notes every chunk passing it (on the capture thread).
class Tap : public audio::PushFilter {
public:
    std::vector<AudioChunk> seen()
    {
        std::lock_guard guard(m_mutex);
        return m_seen;
    }

protected:
    AudioChunk transform(const AudioChunk& chunk) override
    {
        std::lock_guard guard(m_mutex);
        m_seen.push_back(chunk);
        return chunk;
    }

private:
    std::mutex m_mutex;
    std::vector<AudioChunk> m_seen;
};

// A consumer that takes its time, as an encoder and a file do.
class SlowConsumer : public test::ChunkCollector {
public:
    void on_data(const AudioChunk& chunk) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(m_random() % 1500));
        ChunkCollector::on_data(chunk);
    }

private:
    std::mt19937 m_random { 17 };
};

bool same_bytes(const AudioChunk& a, const AudioChunk& b)
{
    return a.length() == b.length() && a.format() == b.format() && std::memcmp(a.data(), b.data(), a.length()) == 0;
}

std::vector<AudioChunk> capture_chunks(size_t minutes)
{
    auto samples = test::speech_like(minutes * 60 * rate, rate, 23, 0.4);
    std::vector<AudioChunk> chunks;
    for (size_t at = 0; at + chunk_samples <= samples.size(); at += chunk_samples)
        chunks.push_back(test::chunk_of(std::vector<int16_t>(samples.begin() + at, samples.begin() + at + chunk_samples),
            test::mono16(rate)));
    return chunks;
}

// On a temporary device, since voice activation writes to the log.
class ChainStress : public test::DeviceFixture { };

TEST_F(ChainStress, EveryChunkPastTheMeterArrivesOnceInOrder)
{
    const auto input = capture_chunks(3);

    // What the boost makes of the input, computed on one thread.
    std::vector<AudioChunk> reference;
    {
        audio::BoostStage boost;
        test::ChunkCollector collect;
        boost.set_factor(4);
        connect(boost.output(), collect.input());
        for (const auto& chunk : input)
            boost.on_data(chunk);
        reference = collect.chunks();
    }

    Producer recorder;
    audio::BoostStage boost;
    audio::LevelMeter meter;
    audio::DurationCounter counter;
    Tap tap;
    audio::ActiveBuffer buffer;
    SlowConsumer consumer;
    boost.set_factor(4);
    meter.set_threshold(0.05);
    connect(recorder.output(), boost.input());
    connect(boost.output(), meter.input());
    connect(meter.output(), counter.input());
    connect(counter.output(), tap.input());
    connect(tap.output(), buffer.input());
    connect(buffer.output(), consumer.input());

    std::atomic<bool> done { false };
    std::thread capture([&] {
        for (const auto& chunk : input) {
            // Let the slow consumer catch up well before the buffer's limit.
            while (buffer.queued_bytes() > 2000000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            recorder.emit(chunk);
        }
        done = true;
    });

    // The user-interface thread: pauses and resumes, and reads what the
    // screens and the housekeeping tick read.
    std::mt19937 random(3);
    audio::VoiceActivation activation(meter, counter);
    bool paused = false;
    double last_seconds = 0.0;
    while (!done) {
        switch (random() % 4) {
        case 0:
            paused = !paused;
            connect(meter.output(), paused ? nullptr : &counter.input());
            break;
        case 1:
            if (!paused)
                activation.check();
            break;
        default:
            EXPECT_GE(meter.level(0), 0.0);
            EXPECT_LE(meter.level(0), 1.0);
            EXPECT_GE(counter.seconds(), last_seconds);
            last_seconds = counter.seconds();
            EXPECT_TRUE(buffer.is_valid());
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    }
    capture.join();

    // Stopping as the document does: drain, then unlink the consumer.
    while (buffer.queued_chunks() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    connect(buffer.output(), nullptr);
    EXPECT_TRUE(buffer.is_valid());

    const auto passed = tap.seen();
    const auto arrived = consumer.chunks();
    ASSERT_EQ(arrived.size(), passed.size()) << "chunks lost or duplicated behind the meter";
    for (size_t i = 0; i < passed.size(); ++i) {
        ASSERT_EQ(arrived[i].data(), passed[i].data()) << "chunk " << i << " out of order or copied";
        ASSERT_EQ(arrived[i].length(), passed[i].length());
    }
    EXPECT_GT(passed.size(), 0u);
    EXPECT_LT(passed.size(), reference.size()) << "the pauses never dropped anything";

    // What passed is the boost's single-threaded output, in order.
    size_t next = 0;
    double seconds = 0.0;
    for (const auto& chunk : passed) {
        while (next < reference.size() && !same_bytes(reference[next], chunk))
            ++next;
        ASSERT_LT(next, reference.size()) << "a chunk the boost alone would not have made";
        ++next;
        seconds += double(chunk.frames()) / rate;
    }
    EXPECT_NEAR(counter.seconds(), seconds, 1e-6);
}

}
