// The active buffer: queueing on the capture side, feeding on its worker, the
// overflow and low-memory limits with their log lines, reset, and wake-ups.
#include "audio/ActiveBuffer.h"
#include "audio/PushFilter.h"
#include "audio/StageLink.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

using audio::ActiveBuffer;
using audio::AudioChunk;

namespace {

constexpr char16_t log_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane";

// Registry location whose "Log" value the fixture sets to 1 before each test and back to 0 after
// it; the tests rely on the log lines read by log_text showing up while it is 1.
class ActiveBufferTest : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // Written after the base fixture's own set-up, so every test in this suite starts with the
        // Log value already at 1.
        os::reg_write_dword(log_key, u"Log", 1);
    }
    void TearDown() override
    {
        os::reg_write_dword(log_key, u"Log", 0);
        os::get_log() << ""; // lets go of the file
        DeviceFixture::TearDown();
    }
    // Reads back the log file as UTF-16 little-endian text. The first two bytes are skipped, and
    // each following pair is joined low byte first, so bytes {x, y, 0x41, 0x00} give the single
    // char16_t 0x0041. A trailing odd byte is dropped, because the loop needs both i and i + 1 in
    // range.
    String log_text()
    {
        // Flushed first so that lines the buffer has just logged are in the file before it is
        // opened.
        os::flush_log();
        std::ifstream in(host("Temp/test_audio.txt"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        String text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }

    // Free memory the probe reports. It starts at 1 << 30 (1073741824), well above the limit, so
    // only tests that store a lower value hit the low-memory path. It is atomic so test-thread
    // stores and probe reads need no lock, whatever thread the buffer calls the probe on.
    std::atomic<uint64_t> m_free_memory { 1ull << 30 };
    // The lambda captures this, so every buffer built from it must be gone before the fixture is;
    // in the tests here each buffer is a local that is destroyed first.
    ActiveBuffer::MemoryProbe probe()
    {
        return [this] { return m_free_memory.load(); };
    }
};

// The length in bytes is what queued_bytes adds up; for example, five 100-byte chunks read back as
// 500.
AudioChunk chunk_of_size(size_t bytes)
{
    AudioChunk chunk(bytes, test::mono16(44100));
    chunk.fill(1);
    return chunk;
}

// queued is the byte count already waiting when a 100-byte chunk arrives; accepts_next is whether
// the buffer takes that chunk and stays valid.
struct SizeLimitCase {
    uint32_t queued;
    bool accepts_next;
};

class ActiveBufferSizeLimit : public ActiveBufferTest, public ::testing::WithParamInterface<SizeLimitCase> { };

TEST_P(ActiveBufferSizeLimit, AcceptsUpToTenMillionBytesQueued)
{
    test::GatedCollector consumer;
    ActiveBuffer buffer(probe());
    audio::connect(buffer.output(), consumer.input());
    // The first chunk blocks the worker inside the consumer, so what follows stays queued.
    buffer.on_data(chunk_of_size(2));
    // Waits until the worker sits inside the consumer with the 2-byte chunk. Without this the
    // worker could take the next chunk too, and queued_bytes would no longer equal the parameter.
    consumer.wait_entered();
    buffer.on_data(chunk_of_size(GetParam().queued));
    ASSERT_EQ(buffer.queued_bytes(), GetParam().queued);

    buffer.on_data(chunk_of_size(100));
    EXPECT_EQ(buffer.is_valid(), GetParam().accepts_next);
    // The check is on bytes already queued, not on bytes after adding: 10000000 + 100 is still
    // accepted (2 chunks), while 10000001 is refused (1 chunk). With queued 0 the empty chunk
    // still counts as one queued chunk, so accepting gives 2.
    EXPECT_EQ(buffer.queued_chunks(), GetParam().accepts_next ? 2u : 1u);
    const String line = u"ActiveBuffer::invalid1 size=" + text::number(GetParam().queued) + u"\n";
    // The streamed log text is printed only when the expectation fails.
    EXPECT_EQ(log_text().find(line) != String::npos, !GetParam().accepts_next) << text::to_utf8(log_text());
    // Lets the held chunk finish; otherwise the buffer's destruction at the end of the scope would
    // still have a chunk in flight inside the gated consumer.
    consumer.open();
}

// The cases straddle the limit: exactly 10000000 bytes queued still accepts, one byte more refuses
// and logs the size, and an empty queue accepts.
INSTANTIATE_TEST_SUITE_P(Boundary, ActiveBufferSizeLimit,
    ::testing::Values(SizeLimitCase { 10000000, true }, SizeLimitCase { 10000001, false }, SizeLimitCase { 0, true }));

struct MemoryCase {
    uint64_t free_memory;
    bool accepts;
};

class ActiveBufferMemoryLimit : public ActiveBufferTest, public ::testing::WithParamInterface<MemoryCase> { };

TEST_P(ActiveBufferMemoryLimit, RefusesWhenFreeMemoryIsBelowAMillionBytes)
{
    test::ChunkCollector consumer;
    ActiveBuffer buffer(probe());
    audio::connect(buffer.output(), consumer.input());
    // Set before the only on_data, so the probe's answer for this chunk is the parameter. The
    // cases show refusal only for 0 < free < 1000000: 999999 and 1 refuse, while 1000000 and 0
    // accept.
    m_free_memory = GetParam().free_memory;
    buffer.on_data(chunk_of_size(10));
    EXPECT_EQ(buffer.is_valid(), GetParam().accepts);
    const String line = u"ActiveBuffer::invalid2 status.dwAvailPhys=" + text::number(GetParam().free_memory) + u"\n";
    EXPECT_EQ(log_text().find(line) != String::npos, !GetParam().accepts);
    if (GetParam().accepts) {
        // Only an accepted chunk is waited for; a refused one is never fed, so waiting would just
        // time out.
        EXPECT_TRUE(consumer.wait_for(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Boundary, ActiveBufferMemoryLimit,
    ::testing::Values(MemoryCase { 999999, false }, MemoryCase { 1000000, true }, MemoryCase { 1, false },
        // The platform answers 0 when it cannot tell; that stops nothing.
        MemoryCase { 0, true }));

TEST_F(ActiveBufferTest, InvalidDropsEverythingUntilReset)
{
    test::ChunkCollector consumer;
    ActiveBuffer buffer(probe());
    audio::connect(buffer.output(), consumer.input());
    // The first chunk is refused at 10 bytes free. The second is dropped even though memory is
    // back at 1 << 30, so the invalid state sticks until reset.
    m_free_memory = 10;
    buffer.on_data(chunk_of_size(10));
    m_free_memory = 1ull << 30;
    buffer.on_data(chunk_of_size(10));
    EXPECT_FALSE(buffer.is_valid());

    buffer.reset();
    EXPECT_TRUE(buffer.is_valid());
    buffer.on_data(chunk_of_size(12));
    ASSERT_TRUE(consumer.wait_for(1));
    // Exactly one chunk, the 12-byte one, shows that neither 10-byte chunk reached the consumer
    // before or after the reset.
    ASSERT_EQ(consumer.chunks().size(), 1u);
    EXPECT_EQ(consumer.chunks()[0].length(), 12u);
}

TEST_F(ActiveBufferTest, ResetEmptiesTheQueue)
{
    test::GatedCollector consumer;
    ActiveBuffer buffer(probe());
    audio::connect(buffer.output(), consumer.input());
    buffer.on_data(chunk_of_size(2));
    consumer.wait_entered();
    for (int i = 0; i < 5; ++i)
        buffer.on_data(chunk_of_size(100));
    EXPECT_EQ(buffer.queued_chunks(), 5u);
    EXPECT_EQ(buffer.queued_bytes(), 500u);
    // Called while the worker is still held on the 2-byte chunk, which is in flight and never
    // counted; only the five waiting chunks (500 bytes) are cleared.
    buffer.reset();
    EXPECT_EQ(buffer.queued_chunks(), 0u);
    EXPECT_EQ(buffer.queued_bytes(), 0u);
    consumer.open();
}

TEST_F(ActiveBufferTest, FeedsChunksInOrderSharingTheirBlocks)
{
    test::ChunkCollector consumer;
    ActiveBuffer buffer(probe());
    audio::connect(buffer.output(), consumer.input());
    std::vector<AudioChunk> sent;
    for (int i = 0; i < 50; ++i) {
        // Sizes run from 10 to 59 bytes, so each chunk can be told apart by its length as well as
        // by its data pointer.
        sent.push_back(chunk_of_size(10 + i));
        buffer.on_data(sent.back());
    }
    ASSERT_TRUE(consumer.wait_for(sent.size()));
    auto got = consumer.chunks();
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(got[i].data(), sent[i].data()) << "chunk " << i << " copied or out of order";
    // With everything fed, a pull from the buffer returns an empty chunk.
    EXPECT_TRUE(buffer.get_data(100).is_empty());
}

TEST_F(ActiveBufferTest, ALoneChunkIsFedWithoutWaitingForAnother)
{
    // Each chunk comes alone, at varying moments relative to the worker going
    // idle; a lost wake-up would leave it queued and the wait would fail.
    test::ChunkCollector consumer;
    ActiveBuffer buffer(probe());
    audio::connect(buffer.output(), consumer.input());
    // Fixed seed 7, so the pattern of sleeps (0 to 299 microseconds, on about half the rounds)
    // repeats on every run.
    std::mt19937 random(7);
    for (size_t i = 1; i <= 300; ++i) {
        if (random() % 2)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        buffer.on_data(chunk_of_size(4));
        // wait_for takes the running total, so round i waits until i chunks have arrived in all.
        ASSERT_TRUE(consumer.wait_for(i)) << "chunk " << i << " was never fed";
    }
    EXPECT_EQ(buffer.queued_chunks(), 0u);
}

TEST_F(ActiveBufferTest, DestructionFinishesTheChunkInFlightAndDropsTheQueue)
{
    test::GatedCollector consumer;
    // Held by unique_ptr so the buffer can be destroyed mid-test while its worker is still blocked
    // in the consumer.
    auto buffer = std::make_unique<ActiveBuffer>(probe());
    audio::connect(buffer->output(), consumer.input());
    buffer->on_data(chunk_of_size(2));
    consumer.wait_entered();
    // This 3-byte chunk stays queued behind the held one; the assertions below show it is dropped
    // rather than fed.
    buffer->on_data(chunk_of_size(3));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        consumer.open();
    });
    // This is std::unique_ptr::reset, not ActiveBuffer::reset: it destroys the buffer while the
    // worker is held. The opener thread opens the gate about 20 ms later.
    buffer.reset();
    opener.join();
    ASSERT_EQ(consumer.chunks().size(), 1u);
    EXPECT_EQ(consumer.chunks()[0].length(), 2u);
    // After destruction the consumer holds only the 2-byte chunk, and its input is no longer
    // connected.
    EXPECT_FALSE(consumer.input().is_connected());
}

}

namespace {

// Counts the chunks that arrived before each time the chain went idle.
class IdleWatcher : public test::GatedCollector {
public:
    // Records how many chunks had arrived at each idle notice. Its own mutex lets the test thread
    // read the list while on_idle appends to it from whatever thread calls it.
    void on_idle() override
    {
        std::lock_guard guard(m_idle_mutex);
        m_idle_after.push_back(chunks().size());
    }
    std::vector<size_t> idle_after()
    {
        std::lock_guard guard(m_idle_mutex);
        return m_idle_after;
    }

private:
    std::mutex m_idle_mutex;
    std::vector<size_t> m_idle_after;
};

class PassThrough : public audio::PushFilter {
    // Returns the chunk unchanged, so the test can show that an idle notice crosses a stage
    // standing between the buffer and the consumer.
    AudioChunk transform(const AudioChunk& chunk) override { return chunk; }
};

TEST_F(ActiveBufferTest, TellsTheChainBelowWhenItRunsEmptyNotBetweenQueuedChunks)
{
    IdleWatcher consumer;
    PassThrough middle; // a stage that holds nothing passes the news on
    ActiveBuffer buffer(probe());
    audio::connect(buffer.output(), middle.input());
    audio::connect(middle.output(), consumer.input());
    buffer.on_data(chunk_of_size(2));
    consumer.wait_entered();
    for (int i = 0; i < 3; ++i)
        buffer.on_data(chunk_of_size(4));
    // One chunk is held and three are queued when the gate opens, so all four are fed back to
    // back. A single idle notice after 4 shows the buffer reports only when its queue empties, not
    // between queued chunks.
    consumer.open();
    ASSERT_TRUE(consumer.wait_for(4));
    // One ten-second deadline bounds both polling loops, because the idle notice comes
    // asynchronously after the last chunk has been received.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (consumer.idle_after().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(consumer.idle_after(), std::vector<size_t> { 4 });

    // A fifth chunk sent alone empties the queue again, so a second notice follows at 5.
    buffer.on_data(chunk_of_size(4));
    ASSERT_TRUE(consumer.wait_for(5));
    while (consumer.idle_after().size() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(consumer.idle_after(), (std::vector<size_t> { 4, 5 }));
}

}
