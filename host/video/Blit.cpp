#include "host/video/Blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace host {

namespace {

int CheckSurfaces(const PixelSurface& dst, const PixelSurface& src) {
    if (!dst.IsCreated() || !src.IsCreated()) {
        return BLIT_NO_SURFACE;
    }
    if (dst.IsLost() || src.IsLost()) {
        return BLIT_SURFACE_LOST;
    }
    return BLIT_OK;
}

bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool InsideSurface(const Rect& r, const PixelSurface& s) {
    return r.left >= 0 && r.top >= 0 && r.right <= s.Width() && r.bottom <= s.Height();
}

// Source index of destination offset d when size src is spread over size dst.
// 64-bit throughout: a clipped destination rectangle may be far larger than the surface.
int ScaledIndex(int start, std::int64_t d, std::int64_t srcSize, std::int64_t dstSize) {
    return start + static_cast<int>((d * srcSize) / dstSize);
}

} // namespace

int BltFast(PixelSurface& dst, int x, int y, const PixelSurface& src, const Rect& srcRect,
            bool useKey) {
    int result = CheckSurfaces(dst, src);
    if (result != BLIT_OK) {
        return result;
    }
    if (IsEmpty(srcRect) || !InsideSurface(srcRect, src)) {
        return BLIT_INVALID_RECT;
    }
    const int width = srcRect.right - srcRect.left;
    const int height = srcRect.bottom - srcRect.top;
    // 64-bit sums: x and y come from game arithmetic and may be anything.
    if (x < 0 || y < 0 || static_cast<std::int64_t>(x) + width > dst.Width() ||
        static_cast<std::int64_t>(y) + height > dst.Height()) {
        return BLIT_INVALID_RECT;
    }
    // A keyed copy needs a key on the source; without one every value is copied.
    const bool keyed = useKey && src.HasColorKey();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* from = src.Row(srcRect.top + row) + srcRect.left;
        std::uint8_t* to = dst.Row(y + row) + x;
        if (!keyed) {
            // memmove: source and destination may be the same surface.
            std::memmove(to, from, static_cast<std::size_t>(width));
            continue;
        }
        for (int col = 0; col < width; ++col) {
            if (from[col] != 0) {
                to[col] = from[col];
            }
        }
    }
    return BLIT_OK;
}

int Blt(PixelSurface& dst, const Rect& dstRect, const PixelSurface& src, const Rect& srcRect,
        bool useKey, bool clipToDestination) {
    int result = CheckSurfaces(dst, src);
    if (result != BLIT_OK) {
        return result;
    }
    if (IsEmpty(srcRect) || !InsideSurface(srcRect, src) || IsEmpty(dstRect)) {
        return BLIT_INVALID_RECT;
    }
    Rect visible = dstRect;
    if (clipToDestination) {
        visible.left = std::max(visible.left, 0);
        visible.top = std::max(visible.top, 0);
        visible.right = std::min(visible.right, dst.Width());
        visible.bottom = std::min(visible.bottom, dst.Height());
        if (IsEmpty(visible)) {
            return BLIT_OK; // wholly outside the window: nothing to show
        }
    } else if (!InsideSurface(dstRect, dst)) {
        return BLIT_INVALID_RECT;
    }

    const int srcWidth = srcRect.right - srcRect.left;
    const int srcHeight = srcRect.bottom - srcRect.top;
    const std::int64_t dstWidth = static_cast<std::int64_t>(dstRect.right) - dstRect.left;
    const std::int64_t dstHeight = static_cast<std::int64_t>(dstRect.bottom) - dstRect.top;
    const bool keyed = useKey && src.HasColorKey();
    // Offsets are taken in the whole destination rectangle, so clipping does not move the
    // picture. The source column of each visible destination column is worked out once; a
    // visible row is never wider than the surface, so the table is a fixed size.
    int columns[PixelSurface::MAX_SIDE];
    const int visibleWidth = visible.right - visible.left;
    for (int i = 0; i < visibleWidth; ++i) {
        columns[i] =
            ScaledIndex(srcRect.left, static_cast<std::int64_t>(visible.left) + i - dstRect.left,
                        srcWidth, dstWidth);
    }
    // Copying a surface onto itself reads pixels already written; the game never does.
    int previousSy = -1;
    for (int y = visible.top; y < visible.bottom; ++y) {
        const int sy = ScaledIndex(srcRect.top, static_cast<std::int64_t>(y) - dstRect.top,
                                   srcHeight, dstHeight);
        std::uint8_t* to = dst.Row(y) + visible.left;
        if (!keyed && sy == previousSy && &dst != &src) {
            // An enlarged row repeats the one above it.
            std::memcpy(to, dst.Row(y - 1) + visible.left, static_cast<std::size_t>(visibleWidth));
            continue;
        }
        previousSy = sy;
        const std::uint8_t* from = src.Row(sy);
        if (keyed) {
            for (int i = 0; i < visibleWidth; ++i) {
                const std::uint8_t value = from[columns[i]];
                if (value != 0) {
                    to[i] = value;
                }
            }
        } else {
            for (int i = 0; i < visibleWidth; ++i) {
                to[i] = from[columns[i]];
            }
        }
    }
    return BLIT_OK;
}

int ColorFill(PixelSurface& dst, std::uint8_t value) {
    if (!dst.IsCreated()) {
        return BLIT_NO_SURFACE;
    }
    if (dst.IsLost()) {
        return BLIT_SURFACE_LOST;
    }
    std::memset(dst.Pixels(), value,
                static_cast<std::size_t>(dst.Width()) * static_cast<std::size_t>(dst.Height()));
    return BLIT_OK;
}

} // namespace host
