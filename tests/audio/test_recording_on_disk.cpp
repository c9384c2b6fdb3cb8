// A recording's audio reaches the disk while the recording runs, not only when
// it ends: the writer puts what it gathered into the file each time the active
// buffer runs empty, so a program killed mid-recording keeps nearly all of it.
#include "audio/ActiveBuffer.h"
#include "audio/StageLink.h"
#include "audio/WriterFactory.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

class RecordingOnDisk : public test::DeviceFixture { };

TEST_F(RecordingOnDisk, EachQuietMomentOfTheBufferPutsTheGatheredFramesInTheFile)
{
    auto pipeline = audio::WriterFactory::standard().make(u"\\note.mp3", u"mp3", 1, 16, 44100, 64000, true);
    ASSERT_TRUE(pipeline);
    audio::ActiveBuffer buffer([] { return uint64_t(1) << 30; });
    audio::connect(buffer.output(), pipeline->input());

    // 200 ms pieces as the capture worker delivers them: 17640 bytes of a
    // tone each, about 1.6 kB of MP3 each, far below the writer's batch.
    auto file_size = [&] {
        std::error_code error;
        auto size = std::filesystem::file_size(host("note.mp3"), error);
        return error ? uintmax_t(0) : size;
    };
    uintmax_t last = 0;
    for (int piece = 0; piece < 5; ++piece) {
        audio::AudioChunk chunk(17640, test::mono16(44100));
        auto* samples = reinterpret_cast<int16_t*>(chunk.writable_bytes());
        for (int i = 0; i < 8820; ++i)
            samples[i] = static_cast<int16_t>(((i / 50) % 2 ? 1 : -1) * 8000);
        buffer.on_data(chunk);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (file_size() <= last && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GT(file_size(), last) << "piece " << piece << " stayed in the writer's buffer";
        last = file_size();
    }
    // At 64 kbit/s one second is 8000 bytes; the encoder keeps at most a few
    // frames back.
    EXPECT_GT(last, 6000u);
    audio::connect(buffer.output(), nullptr);
}

}
