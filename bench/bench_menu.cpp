// A menu's whole 480 x 640 frame on the default skin: the Settings sheet
// (seven rows with check marks) over the darkened main screen, painted as
// the window's frame step paints it (goal: 2 ms or less per frame). The idle
// variant steps and asks for a repaint as the message loop does while
// nothing moves: "repaints" must stay 0, or an open menu would keep the
// processor busy.
#include "screens/Dictionary.h"
#include "screens/MenuController.h"
#include "skin/FormStack.h"
#include "skin/Language.h"
#include "skin/Properties.h"
#include "skin/RenderSurface.h"

#include <benchmark/benchmark.h>

namespace {

class SettingsRows : public screens::MenuProvider {
public:
    void fill_menu(StringView key, String&, screens::MenuElements& elements) override
    {
        if (key.empty())
            return;
        for (auto* row : { u"AutoRecord", u"Speaker", u"Format", u"Boost", u"QuickRecord", u"Language", u"Cancel" }) {
            screens::MenuElement element { String(row) };
            element.checked = (row[0] == u'A' || row[0] == u'B');
            elements.push_back(element);
        }
    }
};

struct MenuScene {
    MenuScene()
    {
        texts.load(u"%app_path%\\english.lng");
        skin::Language::use(&texts);
        skin::DisplayConfig config;
        config.dpi = 96;
        config.width = 480;
        config.height = 640;
        loaded = skin.load_skin(u"%app_path%\\skins\\bin\\default.skin", config);
        stack.set_screen_size({ 480, 640 });
        back.recreate({ 480, 640 });
        if (!loaded)
            return;
        screen.build_form(skin, u"FormMain");
        stack.show_form(screen, false, false);
        menu = std::make_unique<screens::MenuController>(skin, stack, rows);
        menu->open(u"Settings", {}, true);
        for (int i = 0; i < 30; ++i) {
            stack.tick(0.04);
            stack.paint(back);
        }
    }
    ~MenuScene()
    {
        menu.reset();
        stack.close_form(screen, false);
        skin::Language::use(nullptr);
    }

    screens::Dictionary texts;
    skin::Properties skin;
    skin::FormStack stack;
    skin::Widget screen;
    skin::RenderSurface back;
    SettingsRows rows;
    std::unique_ptr<screens::MenuController> menu;
    bool loaded { false };
};

void BM_MenuFrame(benchmark::State& state)
{
    MenuScene scene;
    if (!scene.loaded) {
        state.SkipWithError("default.skin not beside the benchmark");
        return;
    }
    for (auto _ : state) {
        scene.screen.mark_repaint();
        scene.menu->form().mark_repaint();
        scene.stack.tick(0.04);
        scene.stack.paint(scene.back);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

void BM_MenuIdle(benchmark::State& state)
{
    MenuScene scene;
    if (!scene.loaded) {
        state.SkipWithError("default.skin not beside the benchmark");
        return;
    }
    int64_t repaints = 0;
    for (auto _ : state) {
        scene.stack.tick(0.04);
        if (scene.stack.needs_paint(true)) {
            ++repaints;
            scene.stack.paint(scene.back);
        }
    }
    state.counters["repaints"] = static_cast<double>(repaints);
}
BENCHMARK(BM_MenuIdle);

}
