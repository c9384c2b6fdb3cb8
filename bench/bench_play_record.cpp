// Whole 480 x 640 frames of the recording and playback screens on the
// program's own skin, each iteration one frame step (the screens' live
// figures) and one full repaint through the form stack; "max_ms" is the
// slowest frame in processor time (the goal is 2 ms). The paused variant
// steps as the message loop does while nothing moves: "repaints" must stay
// 0, or a paused note would keep the processor busy.
#include "core/CActiveScheduler.h"
#include "notes/Document.h"
#include "screens/Dictionary.h"
#include "screens/FormRecording.h"
#include "screens/FormView.h"
#include "skin/FormStack.h"
#include "skin/Language.h"
#include "skin/Properties.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// Names the same folders and file that make_device writes below the device root's "dev" folder, in
// the path form that the document's play() takes.
const char16_t note_path[] = u"\\My Documents\\My Audio Notes\\Lecture.wav";

// A temporary device with a 30 s 8 kHz WAV note, null audio back end.
std::string make_device()
{
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array. Each
    // benchmark therefore gets a fresh root, and no two runs share notes.
    char pattern[] = "/tmp/tellmark-bench-XXXXXX";
    std::string root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/card");
    auto notes = root + "/dev/My Documents/My Audio Notes";
    std::filesystem::create_directories(notes);
    std::ofstream out(notes + "/Lecture.wav", std::ios::binary);
    // Thirty seconds at 8000 frames a second is 240000 mono 16-bit frames. The data chunk is then
    // 480000 bytes and the RIFF size is 36 + 480000 = 480036.
    const uint32_t rate = 8000, frames = rate * 30;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    // The fmt chunk is a 16-byte body with PCM format 1, one channel, 8000 Hz, 16000 bytes a
    // second, a block align of 2 and 16 bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // A sine of amplitude 9000, which fits in int16, advancing 0.3 radians a sample, so the note
    // is not silent.
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(9000 * std::sin(i * 0.3))));
    out.close();
    // make_device runs before the scheduler, document and scene of each benchmark exist, so these
    // variables are already set when they are made.
    setenv("TELLMARK_DEVICE", (root + "/dev").c_str(), 1);
    setenv("TELLMARK_CARDS", (root + "/card").c_str(), 1);
    setenv("TELLMARK_AUDIO", "null", 1);
    return root;
}

// Holds the english texts, the default skin at 480 x 640 and 96 dpi, the form stack and the screen
// surface. FormMain is shown as the base form only when the skin loaded.
struct Scene {
    Scene()
    {
        texts.load(u"%app_path%/english.lng");
        // The dictionary becomes the current language before the skin loads. The destructor clears
        // it again while texts still exists.
        skin::Language::use(&texts);
        config.dpi = 96;
        config.width = 480;
        config.height = 640;
        // loaded stays false when the skin cannot be loaded. Each benchmark then skips with an
        // error rather than timing an empty stack.
        loaded = skin.load_skin(u"%app_path%/skins/bin/default.skin", config);
        stack.set_screen_size({ config.width, config.height });
        screen.recreate({ config.width, config.height });
        if (loaded) {
            main.build_form(skin, u"FormMain");
            stack.show_form(main, false, false);
        }
    }
    // Runs before the members are destroyed, so main leaves the stack while both of them still
    // exist.
    ~Scene()
    {
        stack.close_form(main, false);
        skin::Language::use(nullptr);
    }
    // Lets 30 steps of 0.04 s (1.2 s of screen time) pass, each painted, before any frame is
    // timed.
    void settle()
    {
        for (int i = 0; i < 30; ++i) {
            stack.tick(0.04);
            stack.paint(screen);
        }
    }
    // mark_repaint makes every frame a full repaint of the form, not only what the tick changed.
    // std::clock counts processor time; for example, 3000 ticks at 1000000 ticks a second record 3
    // ms.
    template<typename State>
    void full_frames(State& state, skin::Widget& form)
    {
        double slowest = 0;
        for (auto _ : state) {
            std::clock_t start = std::clock();
            form.mark_repaint();
            stack.tick(0.04);
            stack.paint(screen);
            // Keeps the compiler from dropping the paint's writes to the screen.
            benchmark::ClobberMemory();
            slowest = std::max(slowest, 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC);
        }
        state.counters["max_ms"] = slowest;
    }

    screens::Dictionary texts;
    skin::DisplayConfig config;
    skin::Properties skin;
    skin::FormStack stack;
    skin::Widget main;
    skin::RenderSurface screen;
    bool loaded { false };
};

void BM_RecordingScreenFrame(benchmark::State& state)
{
    std::string root = make_device();
    {
        // The scheduler is made first in the block and destroyed last, because timers are fatal to
        // construct without one.
        CActiveScheduler scheduler(u"SkinnerClass_Bench");
        notes::Document document;
        Scene scene;
        if (!scene.loaded) {
            state.SkipWithError("no default.skin beside the benchmark");
            return;
        }
        screens::FormRecording recording(scene.skin, scene.stack, document);
        // False means the recording did not start, and the benchmark skips rather than timing an
        // idle screen.
        if (!document.record(u"", u"", notes::Document::ask_phone, false)) {
            state.SkipWithError("the recording did not start");
            return;
        }
        recording.show(true);
        scene.settle();
        scene.full_frames(state, recording.form());
        // Stops before the block ends, so the document is not recording when it is destroyed.
        // After that, remove_all deletes the folders.
        document.stop();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_RecordingScreenFrame)->Unit(benchmark::kMillisecond);

void BM_PlaybackScreenFrame(benchmark::State& state)
{
    std::string root = make_device();
    {
        CActiveScheduler scheduler(u"SkinnerClass_Bench");
        notes::Document document;
        Scene scene;
        if (!scene.loaded) {
            state.SkipWithError("no default.skin beside the benchmark");
            return;
        }
        screens::FormView view(scene.skin, scene.stack, document);
        // Starts the note from its beginning (0.0 s).
        if (!document.play(note_path, 0.0)) {
            state.SkipWithError("the note did not play");
            return;
        }
        view.show();
        scene.settle();
        scene.full_frames(state, view.form());
        document.stop();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_PlaybackScreenFrame)->Unit(benchmark::kMillisecond);

void BM_PlaybackPausedIdle(benchmark::State& state)
{
    std::string root = make_device();
    {
        CActiveScheduler scheduler(u"SkinnerClass_Bench");
        notes::Document document;
        Scene scene;
        if (!scene.loaded) {
            state.SkipWithError("no default.skin beside the benchmark");
            return;
        }
        screens::FormView view(scene.skin, scene.stack, document);
        if (!document.play(note_path, 0.0)) {
            state.SkipWithError("the note did not play");
            return;
        }
        view.show();
        // Pauses, then refreshes the view without the flag, so that the settled screen shows the
        // paused state before the idle steps are counted.
        document.pause(true);
        view.refresh(false);
        scene.settle();
        int64_t repaints = 0;
        for (auto _ : state) {
            scene.stack.tick(0.04);
            // Paints only when the stack reports something to draw, as the message loop does, and
            // counts each such paint.
            if (scene.stack.needs_paint(true)) {
                ++repaints;
                scene.stack.paint(scene.screen);
            }
        }
        state.counters["repaints"] = static_cast<double>(repaints);
        document.stop();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_PlaybackPausedIdle);

}
