// The input/output amplitude curve of the boost stage for a boost factor F:
// straight through below 750, steeper up to a knee, then flattening so that
// loud peaks stay below full scale. Gains are fixed point, 16384 = unity.
#pragma once

#include <cstdint>

namespace audio {

class BoostCurve {
public:
    static constexpr int64_t unity = 16384;

    explicit BoostCurve(int32_t factor = 1);

    // Output amplitude for amplitude a (0 ... 32768), in units of 1/16384.
    int64_t out(int32_t amplitude) const;
    // Gain for a peak sample value: out(|v|) / |v|, 0 for v = 0.
    int64_t gain(int32_t value) const;

    int32_t factor() const { return m_factor; }
    int32_t x1() const { return m_x1; }
    int32_t y1() const { return m_y1; }
    int32_t x2() const { return m_x2; }
    int32_t y2() const { return m_y2; }
    int32_t x3() const { return m_x3; }
    int32_t ceiling() const { return m_ceiling; }

private:
    static int64_t segment(int64_t xa, int64_t ya, int64_t xb, int64_t yb, int64_t a)
    {
        return (yb * (a - xa) + ya * (xb - a)) * unity / (xb - xa);
    }

    int32_t m_factor;
    int32_t m_x1 { 750 };
    int32_t m_y1 { 750 };
    int32_t m_x2 { 2000 };
    int32_t m_y2 { 2000 };
    int32_t m_x3 { 30000 };
    int32_t m_ceiling { 30000 };
};

}
