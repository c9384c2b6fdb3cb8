// "image": draws its "src" picture over its rectangle with nine-part
// stretching. The operator is the mask operator when "mask" has exactly the
// size of the source bitmap; otherwise the cache-style operator of "alpha"
// when it is not -1 (level alpha / 64: key, key-quarter, key-half,
// key-three-quarters, opaque only); otherwise a plain copy. With "grow" the
// picture's outer size raises both preferred pairs.
#pragma once

#include "skin/ImageSlice.h"
#include "skin/PixelOp.h"
#include "skin/Widget.h"

#include <memory>

namespace skin {

class ImageWidget : public Widget {
public:
    void load(const Properties& skin, NodeRecord record) override;

    const ImageSlice& picture() const { return m_picture; }
    // Shows another picture: relayout with "grow", else a repaint.
    void set_picture(const ImageSlice& picture);
    int alpha() const { return m_alpha; }
    bool grows() const { return m_grow; }

protected:
    void draw(RenderSurface& canvas, Point origin) override;
    void compute_preferred(Axis axis, PreferredPair& pair) override;

private:
    void choose_operator();

    ImageSlice m_picture;
    ImageSlice m_mask;
    int m_alpha { -1 };
    bool m_grow { false };
    std::unique_ptr<PixelOp> m_op;
};

}
