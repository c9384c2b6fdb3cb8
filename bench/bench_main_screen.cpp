// Frames of the main screen on the program's own skin at 480 x 640: 300 notes
// in a temporary device, the list flung up and down with a keypad filter
// that highlights a letter in every row; each iteration is one frame step
// and one paint through the form stack. "max_ms" is the slowest frame after
// the first, in processor time (the goal is 2 ms).
#include "core/CActiveScheduler.h"
#include "notes/Document.h"
#include "screens/FormMain.h"
#include "skin/FormStack.h"
#include "skin/Properties.h"
#include "skin/VListWidget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

std::string make_device()
{
    char pattern[] = "/tmp/tellmark-bench-XXXXXX";
    std::string root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/card");
    auto notes = root + "/dev/My Documents/My Audio Notes";
    std::filesystem::create_directories(notes + "/Incoming");
    for (int i = 0; i < 300; ++i) {
        std::string folder = i % 3 == 0 ? notes + "/Incoming" : notes;
        std::ofstream(folder + "/Bank meeting " + std::to_string(i) + ".mp3") << "x";
    }
    setenv("TELLMARK_DEVICE", (root + "/dev").c_str(), 1);
    setenv("TELLMARK_CARDS", (root + "/card").c_str(), 1);
    setenv("TELLMARK_AUDIO", "null", 1);
    return root;
}

void BM_MainScreenFrame(benchmark::State& state)
{
    std::string root = make_device();
    {
        CActiveScheduler scheduler(u"SkinnerClass_Bench");
        notes::Document document;
        skin::DisplayConfig config;
        skin::Properties skin;
        if (!skin.load_skin(u"%app_path%/skins/bin/default.skin", config)) {
            state.SkipWithError("no default.skin beside the benchmark");
            return;
        }
        skin::FormStack stack;
        stack.set_screen_size({ config.width, config.height });
        screens::FormMain main(skin, stack, document);
        document.rebuild_notes_list();
        main.open_filter();
        main.type_key(u'2');
        main.show(false);
        auto& list = skin::find_or_throw<skin::VListWidget>(main.form(), u"list");
        skin::RenderSurface screen(skin::Surface16::create(config.width, config.height));
        stack.tick(0.04);
        stack.paint(screen);
        double slowest = 0;
        double direction = 1;
        for (auto _ : state) {
            std::clock_t start = std::clock();
            if (!list.scroller().moving()) {
                list.scroller().set_speed(direction * skin::ListScroller::max_fling_speed);
                direction = -direction;
            }
            stack.tick(0.04);
            stack.paint(screen);
            benchmark::ClobberMemory();
            slowest = std::max(slowest, 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC);
        }
        state.counters["max_ms"] = slowest;
        state.counters["notes"] = double(main.visible().size());
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMillisecond);

}
