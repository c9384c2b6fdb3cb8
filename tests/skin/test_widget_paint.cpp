// Painting forms built from a skin, pixel for pixel on small canvases: colour
// fills, pictures with their operators (copy, alpha, mask), clipping, the
// widget cache and its redraw, and the scale shift doubling pictures.
#include "skin/Widget.h"

#include "skin/ImageWidget.h"
#include "skin/Painter.h"
#include "tests/skin/SkinTestSupport.h"

#include <string>
#include <vector>

namespace {

using skin::Pixel;
using skin::Point;
using skin::Rect;
using skin::Widget;
using skintest::node;
using skintest::P;

// All bits set: the pixel a white colour fill leaves, used wherever white shows in an expected
// grid.
constexpr Pixel W = 0xFFFF;

// Appends the type property after the caller's own properties, so the widget factory builds that
// kind; children pass through unchanged.
skin::SkinNodeSource typed(const char16_t* type, std::vector<skin::SkinProperty> props,
    std::vector<skin::SkinNodeSource> children = {})
{
    props.push_back(P::string(u"type", type));
    return node(std::move(props), std::move(children));
}

// A picture property covering the whole w x h of the picture at index, which counts in the order
// of SkinSource::pictures, so 0 is the first name listed.
skin::SkinProperty whole_picture(const char16_t* name, int index, int w, int h)
{
    return P::picture_value(name, { { 0, 0 }, { 0, 0 }, { w, h }, { w, h }, index, 0 });
}

// Places on a free rectangle at design scale: margins (x, y) and a size.
std::vector<skin::SkinProperty> at(int x, int y, int w, int h, std::vector<skin::SkinProperty> more = {})
{
    // Both anchors MIN_SIDE keep the design size and measure the margins from the top left: in
    // ColourImageAndClip, at(1, 0, 4, 2) covers columns 1 to 4 of rows 0 and 1. Extra properties
    // come first.
    more.push_back(P::point_value(u"border_min", { x, y }));
    more.push_back(P::point_value(u"design_size", { w, h }));
    more.push_back(P::string(u"anchor_x", u"MIN_SIDE"));
    more.push_back(P::string(u"anchor_y", u"MIN_SIDE"));
    return more;
}

// Formats each pixel as four hex digits and a space, one text line per row, so a failing
// comparison prints both grids; eight bytes hold those five characters and the terminator.
std::string rows(const skin::Surface16& s)
{
    std::string out;
    char buf[8];
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            std::snprintf(buf, sizeof buf, "%04X ", s.at(x, y));
            out += buf;
        }
        out += "\n";
    }
    return out;
}

// Builds a surface from rows of expected pixels and formats it like rows, so expected and painted
// grids compare as text; the width comes from the first row, so expected must not be empty.
std::string rows_of(std::vector<std::vector<Pixel>> expected)
{
    auto s = skin::Surface16::create(static_cast<int>(expected[0].size()), static_cast<int>(expected.size()));
    for (int y = 0; y < s->height(); ++y)
        for (int x = 0; x < s->width(); ++x)
            s->set(x, y, expected[y][x]);
    return rows(*s);
}

// Each test holds one skin, one root widget and the canvas of its last paint; canvas() needs paint
// to have run, since m_canvas starts empty.
class PaintForm : public ::testing::Test {
protected:
    // Builds form from source at dpi, lays it out over w x h and paints it on
    // a canvas cleared to 0x1111.
    void paint(const skin::SkinSource& source, const char16_t* form, int w, int h, int dpi = 96)
    {
        ASSERT_TRUE(skintest::load(m_skin, source, m_resources, dpi));
        ASSERT_TRUE(m_root.build_form(m_skin, form));
        // The root is given the whole canvas on both axes before painting, so anchors and margins
        // resolve against w x h.
        m_root.place_horizontal(0, w);
        m_root.place_vertical(0, h);
        m_canvas = std::make_unique<skin::RenderSurface>(skin::Surface16::create(w, h));
        m_canvas->surface()->clear(0x1111);
        m_root.paint(*m_canvas, { 0, 0 });
    }
    std::string canvas() const { return rows(*m_canvas->surface()); }

    skintest::MemoryResources m_resources;
    skin::Properties m_skin;
    Widget m_root;
    std::unique_ptr<skin::RenderSurface> m_canvas;
};

TEST_F(PaintForm, ColourImageAndClip)
{
    // Going by the expected grids, picture(w, h, base) numbers its pixels from base in row order:
    // here 0x0A00, then 0x0A01.
    m_resources.files[u"two.bmp"] = skintest::picture(2, 1, 0x0A00);
    skin::SkinSource s;
    s.pictures = { u"two" };
    s.nodes.push_back({ u"FormPaint",
        node({},
            { typed(u"color", at(1, 0, 4, 2, { P::colour_value(u"color", { 255, 255, 255, 0 }) }),
                  { typed(u"image", at(1, 1, 3, 1, { whole_picture(u"src", 0, 2, 1) })) }),
                typed(u"clip", at(0, 2, 3, 1),
                    { typed(u"image",
                        { whole_picture(u"src", 0, 2, 1), P::point_value(u"border_min", { 1, 0 }),
                            P::point_value(u"design_size", { 4, 1 }), P::string(u"anchor_x", u"MIN_SIDE_NO_SIZE") }) }) }) });
    // The colour widget covers columns 1 to 4 of rows 0 and 1; its image child, at margin (1, 1)
    // inside it, covers columns 2 to 4 of row 1, so the two-pixel picture repeats as 0x0A00,
    // 0x0A01, 0x0A00.
    paint(s, u"FormPaint", 6, 3);
    // The picture is tiled over its rectangle; the clip cuts the second one at x = 3.
    EXPECT_EQ(canvas(),
        rows_of({ { 0x1111, W, W, W, W, 0x1111 }, { 0x1111, W, 0x0A00, 0x0A01, 0x0A00, 0x1111 },
            { 0x1111, 0x0A00, 0x0A01, 0x1111, 0x1111, 0x1111 } }));
}

TEST_F(PaintForm, ImageOperators)
{
    // Translucent black, opaque-marked red and the key in one row.
    auto row = skin::Surface16::create(3, 1);
    row->set(0, 0, 0x0000);
    row->set(1, 0, 0xF820);
    row->set(2, 0, 0xF81F);
    m_resources.files[u"row.bmp"] = std::move(row);
    // A mask of weights 0, 16 and 31.
    auto mask = skin::Surface16::create(3, 1);
    mask->set(0, 0, 0);
    mask->set(1, 0, 16);
    mask->set(2, 0, 31);
    m_resources.files[u"mask.bmp"] = std::move(mask);
    m_resources.files[u"small.bmp"] = skintest::picture(2, 1, 0, 0x07E0);
    skin::SkinSource s;
    s.pictures = { u"row", u"mask", u"small" };
    s.nodes.push_back({ u"FormOps",
        node({},
            { typed(u"color", at(0, 0, 3, 5, { P::colour_value(u"color", { 255, 255, 255, 0 }) })),
                typed(u"image", at(0, 0, 3, 1, { whole_picture(u"src", 0, 3, 1) })),
                typed(u"image", at(0, 1, 3, 1, { whole_picture(u"src", 0, 3, 1), P::integer_value(u"alpha", 128) })),
                typed(u"image", at(0, 2, 3, 1, { whole_picture(u"src", 0, 3, 1), P::integer_value(u"alpha", 256) })),
                typed(u"image", at(0, 3, 3, 1, { whole_picture(u"src", 0, 3, 1), whole_picture(u"mask", 1, 3, 1) })),
                // A mask of another size is ignored: plain copy.
                typed(u"image",
                    at(0, 4, 3, 1, { whole_picture(u"src", 0, 3, 1), whole_picture(u"mask", 2, 2, 1) })) }) });
    paint(s, u"FormOps", 3, 5);
    EXPECT_EQ(canvas(),
        rows_of({
            { 0x0000, 0xF820, 0xF81F },  // copy
            { 0x7BEF, 0xF820, W },       // key-half: black over white gives 0x7BEF
            { W, 0xF820, W },            // opaque only
            { W, 0xFC10, 0xF81F },       // mask: keep, half way, copy
            { 0x0000, 0xF820, 0xF81F },  // mask of the wrong size: copy
        }));
}

TEST_F(PaintForm, CacheIsDrawnOnceUntilMarked)
{
    auto picture = skintest::picture(2, 2, 0x0100);
    m_resources.files[u"p.bmp"] = picture;
    skin::SkinSource s;
    s.pictures = { u"p" };
    s.nodes.push_back({ u"FormCache",
        node({},
            { typed(u"node", at(1, 1, 2, 2, { P::integer_value(u"cache", 1), P::string(u"id", u"cached") }),
                { typed(u"image", { whole_picture(u"src", 0, 2, 2) }) }) }) });
    paint(s, u"FormCache", 4, 4);
    Widget* cached = m_root.find(u"cached");
    ASSERT_TRUE(cached);
    // The cache surface takes the widget's own 2 x 2 size, not the canvas's 4 x 4.
    EXPECT_EQ(cached->render_surface().size(), (skin::Size { 2, 2 }));
    EXPECT_EQ(m_canvas->surface()->at(1, 1), 0x0100);
    // The picture's pixel (1, 1) is 0x0100 + 3 and lands at the margin (1, 1) plus (1, 1).
    EXPECT_EQ(m_canvas->surface()->at(2, 2), 0x0103);

    // The picture changes behind the widget's back: the cache still shows
    // the old pixels until the widget is marked for repaint.
    picture->set(0, 0, 0x0200);
    m_root.paint(*m_canvas, { 0, 0 });
    EXPECT_EQ(m_canvas->surface()->at(1, 1), 0x0100);
    // Marking the image child, not the cached node itself, is enough to redraw the cache on the
    // next paint.
    cached->children()[0]->mark_repaint();
    m_root.paint(*m_canvas, { 0, 0 });
    EXPECT_EQ(m_canvas->surface()->at(1, 1), 0x0200);

    // Hiding frees the cache pixels.
    cached->set_visible(false);
    EXPECT_EQ(cached->render_surface().size(), (skin::Size { 0, 0 }));
}

TEST_F(PaintForm, CacheAlphaBlendsTheCachedPixels)
{
    m_resources.files[u"black.bmp"] = skintest::picture(1, 1, 0, 0x0000);
    skin::SkinSource s;
    s.pictures = { u"black" };
    s.nodes.push_back({ u"FormCacheAlpha",
        node({},
            { typed(u"color", { P::colour_value(u"color", { 255, 255, 255, 0 }) }),
                typed(u"node", at(0, 0, 2, 1, { P::integer_value(u"cache", 1), P::integer_value(u"cache_alpha", 128) }),
                    { typed(u"image", at(0, 0, 1, 1, { whole_picture(u"src", 0, 1, 1) })) }) }) });
    // The node caches a 2 x 1 area, but its image child covers only column 0.
    paint(s, u"FormCacheAlpha", 2, 1);
    // The cache's key background lets the white through; the translucent
    // black pixel is blended by half.
    EXPECT_EQ(canvas(), rows_of({ { 0x7BEF, W } }));
}

TEST_F(PaintForm, DoubleScaleDoublesPicturesAndPlaces)
{
    m_resources.files[u"p.bmp"] = skintest::picture(2, 1, 0x0100);
    skin::SkinSource s;
    s.pictures = { u"p" };
    s.nodes.push_back({ u"FormBig", node({}, { typed(u"image", at(1, 0, 2, 1, { whole_picture(u"src", 0, 2, 1) })) }) });
    // 192 dpi against the default 96 doubles everything: margin 1 becomes 2, the 2 x 1 picture
    // fills 4 x 2, and each source pixel becomes a 2 x 2 block.
    paint(s, u"FormBig", 6, 2, 192);
    EXPECT_EQ(canvas(),
        rows_of({ { 0x1111, 0x1111, 0x0100, 0x0100, 0x0101, 0x0101 },
            { 0x1111, 0x1111, 0x0100, 0x0100, 0x0101, 0x0101 } }));
}

TEST_F(PaintForm, HiddenWidgetsAndRunningAnimationsPaintInstead)
{
    // An animation kind that fills the widget's rectangle with 0x0042 while it runs.
    struct Fill : skin::VisibilityAnimation {
        bool on { false };
        bool running() const override { return on; }
        // Hiding then showing leaves on set, since start receives show on each call; a single tick
        // clears it whatever the time.
        void start(Widget&, bool show) override { on = show; }
        void tick(Widget&, double) override { on = false; }
        void paint(Widget& w, skin::RenderSurface& canvas, Point origin) override
        {
            skin::fill(canvas, Rect(origin, w.size()), skin::Color::from_565(0x0042));
        }
    };
    // Registering under a name lets the visibility_animation property pick this kind; b names an
    // unregistered kind, so it gets no animation at all.
    skin::AnimationFactory::shared().register_animation(u"test_fill", [] { return std::make_unique<Fill>(); });
    skin::SkinSource s;
    s.nodes.push_back({ u"FormAnim",
        node({},
            { typed(u"color", at(0, 0, 1, 1, { P::colour_value(u"color", { 255, 255, 255, 0 }), P::string(u"id", u"a"),
                                                   P::string(u"visibility_animation", u"test_fill") })),
                typed(u"color", at(1, 0, 1, 1, { P::colour_value(u"color", { 255, 255, 255, 0 }), P::string(u"id", u"b"),
                                                   P::string(u"visibility_animation", u"no_such_kind") })) }) });
    paint(s, u"FormAnim", 2, 1);
    EXPECT_EQ(canvas(), rows_of({ { W, W } }));
    Widget* a = m_root.find(u"a");
    Widget* b = m_root.find(u"b");
    ASSERT_TRUE(a->animation());
    EXPECT_FALSE(b->animation());

    // a is hidden and shown again, so it ends visible with its animation running; b is hidden with
    // no animation, so it just stops painting.
    a->set_visible(false);
    a->set_visible(true);
    b->set_visible(false);
    // Clearing first shows which pixels this paint covers: b's column keeps 0x1111 rather than the
    // last paint's white.
    m_canvas->surface()->clear(0x1111);
    m_root.paint(*m_canvas, { 0, 0 });
    EXPECT_EQ(canvas(), rows_of({ { 0x0042, 0x1111 } }));
    // The tick stops Fill, so a paints as its own white fill again.
    m_root.tick(1.0);
    m_root.paint(*m_canvas, { 0, 0 });
    EXPECT_EQ(canvas(), rows_of({ { W, 0x1111 } }));
}

// At 2600 x 2000 the cached root gets no cache surface, yet the far corner pixel is still white,
// so the tree is painted straight onto the canvas.
TEST_F(PaintForm, HugeCachedWidgetDrawsWithoutACache)
{
    skin::SkinSource s;
    s.nodes.push_back({ u"FormHuge",
        node({ P::integer_value(u"cache", 1) }, { typed(u"color", { P::colour_value(u"color", { 255, 255, 255, 0 }) }) }) });
    paint(s, u"FormHuge", 2600, 2000);
    EXPECT_EQ(m_root.render_surface().size(), (skin::Size { 0, 0 }));
    EXPECT_EQ(m_canvas->surface()->at(2599, 1999), W);
}

}
