// RecorderPCM against a scripted capture device: buffer sizes, the order in
// which filled buffers are handed on, failed opens and starts, pausing, a
// device that goes away, and stopping while buffers are at the device.
#include "audio/RecorderPCM.h"
#include "audio/StageLink.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/audio/FakeWaveApi.h"

#include <gtest/gtest.h>

namespace {

using test::eventually;

// Holds the worker inside the chain on the next chunk while armed, so the
// test can change the device under a collection pass.
class HoldingCollector : public test::ChunkCollector {
public:
    // Detaches before the mutex and condition variable are destroyed, so no push can arrive into
    // freed members.
    ~HoldingCollector() override { unlink(); }
    // While armed, the next chunk sets holding, wakes wait_held and blocks until release. Arming
    // covers one chunk only.
    void on_data(const audio::AudioChunk& chunk) override
    {
        {
            std::unique_lock guard(m_gate);
            if (m_armed) {
                m_armed = false;
                m_holding = true;
                m_changed.notify_all();
                // The wait drops the lock, so the test can fill buffers and call release
                // meanwhile.
                m_changed.wait(guard, [&] { return !m_holding; });
            }
        }
        // The chunk is stored only after the hold ends, outside the lock.
        ChunkCollector::on_data(chunk);
    }
    void arm()
    {
        std::lock_guard guard(m_gate);
        m_armed = true;
    }
    bool wait_held()
    {
        std::unique_lock guard(m_gate);
        // Gives up after 10 s and returns false, so a missed hold fails the test instead of
        // hanging it.
        return m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_holding; });
    }
    void release()
    {
        std::lock_guard guard(m_gate);
        m_holding = false;
        m_changed.notify_all();
    }

private:
    std::mutex m_gate;
    std::condition_variable m_changed;
    bool m_armed { false };
    bool m_holding { false };
};

class Recorder : public ::testing::Test {
protected:
    // 64 bytes all equal to mark, so the first byte tells which buffer a chunk came from.
    std::vector<uint8_t> marked(uint8_t mark, size_t size = 64) { return std::vector<uint8_t>(size, mark); }
    // Collects the first byte of each chunk, in the order the chunks were handed on.
    std::vector<uint8_t> marks_of(test::ChunkCollector& collector)
    {
        std::vector<uint8_t> marks;
        for (auto& chunk : collector.chunks())
            marks.push_back(chunk.data()[0]);
        return marks;
    }
    bool started() { return eventually([&] { return device.in_started(); }); }

    test::FakeWaveApi device;
    platform::WaveApi::Override use { device };
};

TEST_F(Recorder, BuffersHoldTwoHundredMillisecondsRoundedToEvenBytes)
{
    struct Case {
        int32_t channels, rate, bits;
        uint32_t bytes;
        int32_t bit_rate;
    };
    // Buffers hold 200 ms: 44100 × 0.2 × 2 bytes = 17640, and 11025 × 0.2 = 2205 8-bit bytes,
    // rounded to an even 2204. Bit rate is rate × bits × channels, so 44100 × 16 × 2 = 1411200.
    for (const Case& c : { Case { 1, 44100, 16, 17640, 705600 }, Case { 1, 22050, 16, 8820, 352800 },
             Case { 1, 8000, 8, 1600, 64000 }, Case { 2, 44100, 16, 35280, 1411200 }, Case { 1, 11025, 8, 2204, 88200 } }) {
        SCOPED_TRACE(testing::Message() << c.channels << " x " << c.bits << " bits at " << c.rate);
        test::FakeWaveApi fresh;
        platform::WaveApi::Override local(fresh);
        audio::RecorderPCM recorder(c.channels, c.rate, c.bits);
        EXPECT_EQ(recorder.bit_rate(), c.bit_rate);
        ASSERT_TRUE(recorder.start());
        ASSERT_TRUE(eventually([&] { return fresh.in_started(); }));
        // Ten buffers go to the device and no eleventh.
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(fresh.in_header(i)->dwBufferLength, c.bytes);
        EXPECT_EQ(fresh.in_header(10), nullptr);
    }
}

TEST_F(Recorder, HandsOnFilledBuffersFromTheOneExpectedNextAndSkipsOnesNotDone)
{
    HoldingCollector collector;
    audio::RecorderPCM recorder(1, 8000, 16);
    audio::connect(recorder.output(), collector.input());
    ASSERT_TRUE(recorder.start());
    ASSERT_TRUE(started());

    // Buffer 0 is handed on and the worker held inside the chain; meanwhile
    // 2 and 3 finish while 1 has not.
    collector.arm();
    device.fill(0, marked(0));
    ASSERT_TRUE(collector.wait_held());
    device.fill(2, marked(2), false);
    device.fill(3, marked(3), false);
    collector.arm();
    collector.release();
    // Held again on buffer 2; now 1 and 4 finish. The pass goes on with 3
    // and 4, and 1 waits for the next pass, which starts after 4.
    ASSERT_TRUE(collector.wait_held());
    device.fill(1, marked(1), false);
    device.fill(4, marked(4), false);
    collector.release();

    ASSERT_TRUE(collector.wait_for(5));
    // Buffer 1 came back during the pass that began at 2, so it is handed on only in the following
    // pass.
    EXPECT_EQ(marks_of(collector), (std::vector<uint8_t> { 0, 2, 3, 4, 1 }));
    const audio::AudioChunk first = collector.chunks().front();
    // A chunk's length is the bytes filled, 64, not the 3200 bytes of a 200 ms buffer at 8000 Hz
    // mono 16-bit.
    EXPECT_EQ(first.length(), 64u);
    EXPECT_EQ(first.format(), (audio::AudioFormat { 1, 16, 8000 }));
    // Every buffer handed on went back to the device.
    EXPECT_TRUE(eventually([&] { return device.calls("waveInAddBuffer") == 15; }));
}

TEST_F(Recorder, FailedOpenIsNotOkStartsNothingAndIsNotResetOrClosed)
{
    device.fail_in_open = platform::MMSYSERR_ALLOCATED;
    {
        audio::RecorderPCM recorder(1, 44100, 16);
        EXPECT_FALSE(recorder.is_ok());
        EXPECT_FALSE(recorder.start());
    }
    // A device that never opened is neither reset nor closed.
    EXPECT_EQ(device.calls("waveInReset"), 0);
    EXPECT_EQ(device.calls("waveInClose"), 0);
    EXPECT_EQ(device.calls("waveInStart"), 0);
}

TEST_F(Recorder, FailedStartLeavesTheRecorderStoppedAndNoDataFlows)
{
    device.fail_in_start = platform::MMSYSERR_ERROR;
    test::ChunkCollector collector;
    audio::RecorderPCM recorder(1, 8000, 16);
    audio::connect(recorder.output(), collector.input());
    recorder.start();
    // A failed start leaves the recorder paused but still ok, since the open itself succeeded.
    ASSERT_TRUE(eventually([&] { return recorder.is_paused(); }));
    EXPECT_TRUE(recorder.is_ok());
    device.fill(0, marked(7));
    // Longer than one 200 ms buffer, so a chunk about to be handed on would have arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_TRUE(collector.chunks().empty());
}

TEST_F(Recorder, PausingStopsTheDeviceOnce)
{
    audio::RecorderPCM recorder(1, 8000, 16);
    recorder.start();
    ASSERT_TRUE(started());
    EXPECT_FALSE(recorder.is_paused());
    EXPECT_TRUE(recorder.pause());
    // Pausing an already paused recorder still succeeds and does not stop the device again.
    EXPECT_TRUE(recorder.pause());
    EXPECT_TRUE(recorder.is_paused());
    EXPECT_EQ(device.calls("waveInStop"), 1);
}

TEST_F(Recorder, DeviceThatGoesAwayEndsTheRecordingAfterHandingOnWhatItGave)
{
    test::ChunkCollector collector;
    audio::RecorderPCM recorder(1, 8000, 16);
    audio::connect(recorder.output(), collector.input());
    recorder.start();
    ASSERT_TRUE(started());
    device.fill(0, marked(5), false);
    // The device going away makes the recorder not ok, but buffer 0, filled before that, is still
    // handed on.
    device.unplug();
    ASSERT_TRUE(eventually([&] { return !recorder.is_ok(); }));
    EXPECT_EQ(marks_of(collector), (std::vector<uint8_t> { 5 }));
}

TEST_F(Recorder, StoppingWithBuffersAtTheDeviceTakesThemBackBeforeClosing)
{
    {
        audio::RecorderPCM recorder(1, 44100, 16);
        recorder.start();
        ASSERT_TRUE(started());
        // Buffers are still at the device when the block ends and the recorder is destroyed.
        device.fill(0, marked(1));
    }
    EXPECT_EQ(device.calls("waveInReset"), 1);
    EXPECT_EQ(device.calls("waveInClose"), 1);
    // The reset took every buffer back before waveInClose.
    EXPECT_FALSE(device.closed_with_queued());
}

}
