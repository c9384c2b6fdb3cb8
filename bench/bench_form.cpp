// Painting a whole 480 x 640 form built from a skin: a background, a title
// bar and eight list rows of nine-part pictures and icons with key and
// translucent pixels, and two lines of text per row. "frames/s" is full
// forms painted per second on one core (goal: 500 or more). The cached
// variant shows what a form costs when only its cache is put on screen.
#include "skin/FontRep.h"
#include "skin/Properties.h"
#include "skin/SkinWriter.h"
#include "skin/Widget.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using skin::SkinProperty;

// Fixed seeds make each picture identical on every run, so results stay comparable.
std::shared_ptr<skin::Surface16> picture(int width, int height, int seed)
{
    std::shared_ptr<skin::Surface16> s = skin::Surface16::create(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Every pixel starts as random bits with the opaque bit set.
            skin::Pixel p = static_cast<skin::Pixel>(random() | skin::opaque_bit);
            // A diagonal pattern, one pixel in nine along each row, becomes the key pixel.
            if ((x + y) % 9 == 0)
                p = skin::key_pixel;
            else if (x % 4 == 0)
                p = static_cast<skin::Pixel>(p & ~skin::opaque_bit & 0x7BEF);
            s->set(x, y, p);
        }
    return s;
}

class BenchResources final : public skin::SkinResources {
public:
    // Pictures are told apart only by path: row 64 x 64, bar 48 x 56, and anything else a 32 x 32
    // icon.
    skin::ImageSlice load_picture(StringView path) override
    {
        if (path == u"row.bmp")
            return skin::ImageSlice::whole(picture(64, 64, 1));
        if (path == u"bar.bmp")
            return skin::ImageSlice::whole(picture(48, 56, 2));
        return skin::ImageSlice::whole(picture(32, 32, 3));
    }
    std::shared_ptr<skin::FontRep> create_font(const skin::FontDescription& d) override
    {
        return skin::FontRep::create(d);
    }
};

skin::SkinNodeSource node(std::vector<SkinProperty> props, std::vector<skin::SkinNodeSource> children = {})
{
    skin::SkinNodeSource n;
    n.properties = std::move(props);
    n.children = std::move(children);
    return n;
}

skin::SkinSource form_source(bool cached)
{
    // The fifth fields count 0, 1, 2 in the same order as s.pictures below.
    const skin::PictureEntry row { { 0, 0 }, { 16, 16 }, { 48, 48 }, { 64, 64 }, 0, 0 };
    const skin::PictureEntry bar { { 0, 0 }, { 16, 8 }, { 32, 48 }, { 48, 56 }, 1, 0 };
    const skin::PictureEntry icon { { 0, 0 }, { 0, 0 }, { 32, 32 }, { 32, 32 }, 2, 0 };
    std::vector<skin::SkinNodeSource> rows;
    // Each of the eight rows is a 64-pixel-high image. Its child icon is half transparent (alpha
    // 128), inset 16 pixels from the minimum side and centered vertically.
    for (int i = 0; i < 8; ++i)
        rows.push_back(node({ SkinProperty::string(u"type", u"image"), SkinProperty::picture_value(u"src", row),
                                SkinProperty::point_value(u"design_size", { 0, 64 }) },
            { node({ SkinProperty::string(u"type", u"image"), SkinProperty::picture_value(u"src", icon),
                SkinProperty::integer_value(u"alpha", 128), SkinProperty::string(u"anchor_x", u"MIN_SIDE"),
                SkinProperty::string(u"anchor_y", u"CENTER"), SkinProperty::point_value(u"border_min", { 16, 0 }),
                SkinProperty::point_value(u"design_size", { 32, 32 }) }) }));
    skin::SkinSource s;
    s.pictures = { u"row", u"bar", u"icon" };
    // The form is a solid background under a vertical table: the 56-pixel bar on top, then a
    // nested table of the eight rows. That fills 56 + 8 * 64 = 568 of the 640 pixels.
    s.nodes.push_back({ u"FormBench",
        node({ SkinProperty::integer_value(u"cache", cached ? 1 : 0) },
            { node({ SkinProperty::string(u"type", u"color"), SkinProperty::colour_value(u"color", { 248, 248, 248, 0 }) }),
                node({ SkinProperty::string(u"type", u"vtable") },
                    { node({ SkinProperty::string(u"type", u"image"), SkinProperty::picture_value(u"src", bar),
                          SkinProperty::point_value(u"design_size", { 0, 56 }) }),
                        node({ SkinProperty::string(u"type", u"vtable") }, rows) }) }) });
    return s;
}

void BM_PaintForm(benchmark::State& state)
{
    // The argument 0 or 1 selects the "cache" property on the form's root node.
    const bool cached = state.range(0) != 0;
    BenchResources resources;
    skin::Properties skin;
    // The source is serialized to skin bytes and adopted under the name "bench", just as a skin
    // loaded from a file would be.
    auto written = skin::write_skin(form_source(cached));
    skin.adopt(std::make_unique<skin::PropertiesImpl>(std::move(written.bytes), u"", skin::DisplayConfig {}, resources),
        u"bench");
    skin::Widget root;
    // The form is built from the node named "FormBench" and laid out over the whole 480 x 640
    // canvas.
    root.build_form(skin, u"FormBench");
    root.place_horizontal(0, 480);
    root.place_vertical(0, 640);
    auto title = skin::FontRep::create([] {
        auto d = skin::FontDescription::skin_defaults(0);
        d.parse(u"16 0 0 0 DejaVu Sans");
        return d;
    }());
    auto detail = skin::FontRep::create([] {
        auto d = skin::FontDescription::skin_defaults(0);
        d.parse(u"12 0 0 0 DejaVu Sans");
        return d;
    }());
    skin::RenderSurface canvas(skin::Surface16::create(480, 640));
    for (auto _ : state) {
        root.paint(canvas, { 0, 0 });
        // Text is drawn straight onto the canvas and is not part of the form, so only the uncached
        // variant pays for it.
        if (!cached)
            for (int i = 0; i < 8; ++i) {
                // Row i starts under the 56-pixel bar, 64 pixels per row. The text begins at x 64,
                // right of the icon (16 + 32 = 48). The two lines end at y + 34 and y + 54, inside
                // the row.
                const int y = 56 + 64 * i;
                title->draw_text(canvas, { 64, y + 10, 320, 24 }, u"Call with Alexandra 2026-12-13",
                    { 32, 32, 32, 255 }, skin::HorizontalAlign::left, skin::VerticalAlign::center, true);
                detail->draw_text(canvas, { 64, y + 36, 320, 18 }, u"13.12.2026 05:18  1:42  1.2 MB",
                    { 112, 112, 112, 255 }, skin::HorizontalAlign::left, skin::VerticalAlign::center, true);
            }
        // ClobberMemory keeps the painting from being optimized away.
        benchmark::ClobberMemory();
    }
    // kIsRate divides the frame count by elapsed time, giving forms per second.
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintForm)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}
