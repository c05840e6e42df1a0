/*
 * Grows a coverage mask by a soft-edged disc, giving each pixel the largest weighted coverage
 * found around it.
 */
#include "tools/resgen/image/Mask.h"

#include <algorithm>
#include <cmath>

Mask Mask::Dilated(float radius) const {
    Mask out(m_width, m_height);
    int r = static_cast<int>(std::ceil(radius));
    struct Offset {
        int dx, dy;
        float w;
    };
    std::vector<Offset> offsets;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            // Soft edge on the rim of the disc keeps round outlines smooth.
            float w = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            // For radius 1 the centre weighs 1, the four direct neighbours 0.5 and the diagonals
            // about 0.09.
            if (w > 0.0f) {
                offsets.push_back({dx, dy, w});
            }
        }
    }
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            float best = 0.0f;
            // Reads come from this mask and writes go to out, so growth does not spread further
            // along the scan. Neighbours past the edge read as 0.
            for (const Offset& o : offsets) {
                best = std::max(best, At(x + o.dx, y + o.dy) * o.w);
            }
            out.Set(x, y, best);
        }
    }
    return out;
}
