/*
 * Loads the picture, mask, alpha and grow settings from the skin, picks the pixel operator used
 * for drawing, and repaints or re-lays out when the picture changes.
 */
#include "skin/ImageWidget.h"

#include "skin/MaskOp.h"
#include "skin/Painter.h"

#include <algorithm>

namespace skin {

namespace {

// Every field is compared, including the shared bitmap pointer. A slice of the same bitmap with
// other corners counts as a change.
bool same_picture(const ImageSlice& a, const ImageSlice& b)
{
    return a.bitmap == b.bitmap && a.outer_top_left == b.outer_top_left && a.inner_top_left == b.inner_top_left
        && a.inner_bottom_right == b.inner_bottom_right && a.outer_bottom_right == b.outer_bottom_right
        && a.flag == b.flag && a.scale_shift == b.scale_shift;
}

}

void ImageWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    m_picture = skin.picture_property(record, u"src");
    m_mask = skin.picture_property(record, u"mask");
    m_alpha = skin.int_property(record, u"alpha", -1);
    m_grow = skin.int_property(record, u"grow", 0) != 0;
    choose_operator();
}

void ImageWidget::choose_operator()
{
    // The mask operator is tried first when both bitmaps exist. If make_mask_op gives null, the
    // alpha choice applies, and alpha -1 means a plain copy.
    m_op = nullptr;
    if (m_mask.bitmap && m_picture.bitmap)
        m_op = make_mask_op(m_picture.bitmap, m_mask.bitmap);
    if (!m_op)
        m_op = m_alpha != -1 ? make_cache_op(m_alpha) : make_pixel_op(PixelOpKind::copy);
}

void ImageWidget::set_picture(const ImageSlice& picture)
{
    if (same_picture(picture, m_picture))
        return;
    m_picture = picture;
    // The operator is rebuilt because the mask operator is made from the picture's bitmap.
    choose_operator();
    if (m_grow)
        invalidate_layout();
    mark_repaint();
}

void ImageWidget::draw(RenderSurface& canvas, Point origin)
{
    if (!m_picture.empty())
        draw_slice(canvas, Rect(origin, size()), m_picture, *m_op);
    // Children are painted even when the picture is empty.
    paint_children(canvas, origin);
}

void ImageWidget::compute_preferred(Axis axis, PreferredPair& pair)
{
    base_preferred(axis, pair);
    // Both minimum and preferred rise to the outer size on the requested axis, and are never
    // lowered below what base_preferred gave.
    if (m_grow && !m_picture.empty()) {
        const Size outer = m_picture.size();
        const int extent = axis == Axis::horizontal ? outer.width : outer.height;
        pair.preferred = std::max(pair.preferred, extent);
        pair.minimum = std::max(pair.minimum, extent);
    }
}

}
