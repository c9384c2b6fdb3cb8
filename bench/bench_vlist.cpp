// Frames of a list of 10,000 notes flung up and down on a 480 x 640 screen:
// each iteration is one frame step (list motion, items reused and filled)
// and one paint of the form through the form stack. "max_ms" is the slowest
// frame seen after the first (which makes the items), "frames_over_4ms" how
// many missed the goal of 4 ms a frame on one core, both in processor time.
#include "skin/FormStack.h"
#include "skin/Properties.h"
#include "skin/PropertiesImpl.h"
#include "skin/SkinWriter.h"
#include "skin/TextWidget.h"
#include "skin/VListWidget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

using skin::SkinProperty;

skin::SkinNodeSource node(std::vector<SkinProperty> properties, std::vector<skin::SkinNodeSource> children = {})
{
    skin::SkinNodeSource n;
    n.properties = std::move(properties);
    n.children = std::move(children);
    return n;
}

// A screen-filling list; each item is 64 pixels high with a background, a
// name and a date, a separator line and the three item states.
skin::SkinSource list_skin()
{
    skin::SkinSource s;
    s.fonts = { u"18 1 0 0 DejaVu Sans", u"13 0 0 0 DejaVu Sans" };
    s.nodes.push_back({ u"FormList",
        node({ SkinProperty::string(u"id", u"FormList") },
            { node({ SkinProperty::string(u"type", u"color"), SkinProperty::colour_value(u"color", { 24, 28, 36, 255 }) }),
                node({ SkinProperty::string(u"type", u"vlist"), SkinProperty::string(u"id", u"list"),
                    SkinProperty::point_value(u"scroll_border_min", { 0, 8 }),
                    SkinProperty::point_value(u"scroll_border_max", { 0, 8 }) }) }) });
    auto text = [](StringView id, int font, int top, int height) {
        return node({ SkinProperty::string(u"type", u"text"), SkinProperty::string(u"id", id),
            SkinProperty::font(u"font", font), SkinProperty::string(u"halign", u"LEFT"),
            SkinProperty::colour_value(u"color", { 230, 232, 240, 255 }), SkinProperty::string(u"anchor_y", u"MIN_SIDE"),
            SkinProperty::point_value(u"border_min", { 16, top }), SkinProperty::point_value(u"design_size", { 0, height }),
            SkinProperty::point_value(u"border_max", { 16, 0 }) });
    };
    auto fill = [](StringView id, skin::Color c) {
        return node({ SkinProperty::string(u"type", u"color"), SkinProperty::string(u"id", id),
            SkinProperty::colour_value(u"color", c) });
    };
    s.nodes.push_back({ u"ListItem",
        node({ SkinProperty::string(u"id", u"item"), SkinProperty::point_value(u"design_size", { 0, 64 }) },
            { fill(u"#vlist_normal", { 32, 36, 46, 255 }), fill(u"#vlist_pressed", { 60, 80, 120, 255 }),
                fill(u"#vlist_selected", { 44, 56, 80, 255 }), text(u"name", 0, 8, 26), text(u"date", 1, 36, 20),
                node({ SkinProperty::string(u"type", u"color"), SkinProperty::colour_value(u"color", { 48, 52, 64, 255 }),
                    SkinProperty::string(u"anchor_y", u"MAX_SIDE"), SkinProperty::point_value(u"design_size", { 0, 1 }) }) }) });
    return s;
}

class NotesModel : public skin::VListListener {
public:
    explicit NotesModel(skin::Properties& skin) : m_skin(skin) { }
    std::unique_ptr<skin::Widget> create_item(skin::VListWidget&, int) override
    {
        auto item = std::make_unique<skin::Widget>();
        item->build_form(m_skin, u"ListItem");
        return item;
    }
    void fill_item(skin::VListWidget&, skin::Widget& item, int position) override
    {
        item.set_text_by_id(u"name", u"Voice note " + text::number(position + 1));
        item.set_text_by_id(u"date", u"2026-12-13 05:" + text::number(10 + position % 50) + u", 0:42");
    }

private:
    skin::Properties& m_skin;
};

void BM_ListFling(benchmark::State& state)
{
    skin::DisplayConfig config;
    skin::Properties skin;
    skin::SkinWriteResult written = skin::write_skin(list_skin());
    skin.adopt(std::make_unique<skin::PropertiesImpl>(std::move(written.bytes), u"", config), u"memory");
    skin::Widget form;
    form.build_form(skin, u"FormList");
    auto* list = dynamic_cast<skin::VListWidget*>(form.find(u"list"));
    NotesModel model(skin);
    list->set_listener(&model);
    list->set_count(10000);

    skin::FormStack stack;
    stack.set_screen_size({ 480, 640 });
    stack.show_form(form, false, false);
    skin::RenderSurface screen(skin::Surface16::create(480, 640));
    // The first frame makes the items and fills the text scratch surface.
    stack.tick(0.04);
    stack.paint(screen);
    double slowest = 0;
    int64_t over_goal = 0;
    double direction = 1;
    for (auto _ : state) {
        // Processor time, so that a frame that lost its core to another
        // process on a busy machine is not counted as slow.
        std::clock_t start = std::clock();
        if (!list->scroller().moving()) {
            list->scroller().set_speed(direction * skin::ListScroller::max_fling_speed);
            direction = -direction;
        }
        stack.tick(0.04);
        stack.paint(screen);
        benchmark::ClobberMemory();
        double ms = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
        slowest = std::max(slowest, ms);
        over_goal += ms >= 4.0;
    }
    state.counters["max_ms"] = slowest;
    state.counters["frames_over_4ms"] = double(over_goal);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListFling)->Unit(benchmark::kMillisecond);

}
