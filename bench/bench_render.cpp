// Throughput of the rendering building blocks on a 480 x 640 5-6-5 screen:
// full-screen blits through each row operator, nine-part stretching of a
// button picture, scaled blits and text lines through the scratch surface.
// "frames/s" counters are full 480 x 640 screens per second on one core.
#include "skin/FontRep.h"
#include "skin/Painter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int screen_width = 480;
constexpr int screen_height = 640;

// A picture with opaque, translucent and key pixels mixed as in skin art.
std::shared_ptr<skin::Surface16> picture(int width, int height)
{
    std::shared_ptr<skin::Surface16> s = skin::Surface16::create(width, height);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            skin::Pixel p = static_cast<skin::Pixel>(random());
            if (x % 7 == 0)
                p = skin::key_pixel;
            else if (x % 3 == 0)
                p = static_cast<skin::Pixel>(p & ~skin::opaque_bit & 0x7BEF);
            s->set(x, y, p);
        }
    return s;
}

void set_screens(benchmark::State& state, int64_t pixels_per_iteration)
{
    state.SetItemsProcessed(state.iterations() * pixels_per_iteration);
    state.counters["frames/s"] = benchmark::Counter(
        double(state.iterations()) * pixels_per_iteration / (screen_width * screen_height),
        benchmark::Counter::kIsRate);
}

void BM_FullScreenBlit(benchmark::State& state)
{
    auto kind = static_cast<skin::PixelOpKind>(state.range(0));
    auto op = kind == skin::PixelOpKind::dim ? skin::make_dim_op(10) : skin::make_pixel_op(kind);
    auto src = picture(screen_width, screen_height);
    auto dst = skin::Surface16::create(screen_width, screen_height);
    for (auto _ : state) {
        skin::blit(*dst, dst->bounds(), { 0, 0 }, *src, src->bounds(), *op);
        benchmark::ClobberMemory();
    }
    set_screens(state, int64_t(screen_width) * screen_height);
}
BENCHMARK(BM_FullScreenBlit)
    ->ArgName("kind")
    ->Arg(int(skin::PixelOpKind::copy))
    ->Arg(int(skin::PixelOpKind::key))
    ->Arg(int(skin::PixelOpKind::key_half))
    ->Arg(int(skin::PixelOpKind::key_three_quarters))
    ->Arg(int(skin::PixelOpKind::opaque_only))
    ->Arg(int(skin::PixelOpKind::dim));

// A 24 x 24 button picture (8-pixel corners) stretched over the whole screen,
// at scale shift 0 and 1 (pixel doubling).
void BM_NinePartFullScreen(benchmark::State& state)
{
    int shift = static_cast<int>(state.range(0));
    skin::ImageSlice slice = skin::ImageSlice::whole(picture(24, 24));
    slice.scale_shift = shift;
    slice.inner_top_left = { 8 << shift, 8 << shift };
    slice.inner_bottom_right = { 16 << shift, 16 << shift };
    slice.outer_bottom_right = { 24 << shift, 24 << shift };
    auto op = skin::make_pixel_op(skin::PixelOpKind::key_half);
    auto dst = skin::Surface16::create(screen_width, screen_height);
    for (auto _ : state) {
        skin::draw_slice(*dst, dst->bounds(), dst->bounds(), slice, *op);
        benchmark::ClobberMemory();
    }
    set_screens(state, int64_t(screen_width) * screen_height);
}
BENCHMARK(BM_NinePartFullScreen)->ArgName("shift")->Arg(0)->Arg(1);

void BM_ScaledBlitFullScreen(benchmark::State& state)
{
    auto src = picture(320, 240);
    auto op = skin::make_pixel_op(skin::PixelOpKind::key);
    auto dst = skin::Surface16::create(screen_width, screen_height);
    for (auto _ : state) {
        skin::blit_scaled(*dst, dst->bounds(), dst->bounds(), *src, src->bounds(), *op);
        benchmark::ClobberMemory();
    }
    set_screens(state, int64_t(screen_width) * screen_height);
}
BENCHMARK(BM_ScaledBlitFullScreen);

// One list line of text (12-point, as the main list draws its notes) per
// iteration, with the copy in and out of the scratch surface.
void BM_DrawTextLine(benchmark::State& state)
{
    skin::FontDescription description;
    description.bold = state.range(0) != 0;
    auto font = skin::FontRep::create(description);
    auto dst = skin::Surface16::create(screen_width, screen_height);
    dst->clear(0x2104);
    const String line = u"Record 2026-12-12 21:42 (0:42, 128 KB)";
    int y = 0;
    for (auto _ : state) {
        font->draw_text(*dst, dst->bounds(), { 8, y, 464, 28 }, line, { 240, 240, 240, 255 },
            skin::HorizontalAlign::left, skin::VerticalAlign::center, true);
        y = (y + 28) % (screen_height - 28);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawTextLine)->ArgName("bold")->Arg(0)->Arg(1);

void BM_MeasureLine(benchmark::State& state)
{
    auto font = skin::FontRep::create(skin::FontDescription {});
    const String line = u"Record 2026-12-12 21:42 (0:42, 128 KB)";
    for (auto _ : state)
        benchmark::DoNotOptimize(font->measure(line, 200, true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureLine);

}
