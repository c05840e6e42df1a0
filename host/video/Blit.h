#pragma once

#include "host/video/Geometry.h"
#include "host/video/PixelSurface.h"
#include "host/video/RgbTarget.h"

#include <cstdint>

namespace host {

// Result codes of the copy operations; callers test for BLIT_OK.
enum BlitResult : int {
    BLIT_OK = 0,
    BLIT_INVALID_RECT = 1, // empty rectangle, or outside the source or the destination
    BLIT_SURFACE_LOST = 2, // source or destination is lost
    BLIT_NO_SURFACE = 3,   // source or destination was never created
};

// Unscaled copy of srcRect to (x, y), never clipped: a rectangle that is empty or reaches
// outside either surface fails. With useKey, source value 0 is left out, provided the source
// has its colour key set (a source without one is copied whole, as the game goes on when
// setting a key failed).
int BltFast(PixelSurface& dst, int x, int y, const PixelSurface& src, const Rect& srcRect,
            bool useKey);

// Scaled copy of srcRect onto dstRect (nearest neighbour). With clipToDestination (the
// window's clipper) the destination is clipped to the surface; otherwise a destination
// outside the surface fails. With useKey (and a source with its key set), source value 0 is
// left out. The source index of destination offset d is start + floor(d * srcSize / dstSize).
int Blt(PixelSurface& dst, const Rect& dstRect, const PixelSurface& src, const Rect& srcRect,
        bool useKey, bool clipToDestination = false);

// What Blt would do, without doing it: its result and, on BLIT_OK, the part of the destination
// it would write (empty when the copy is clipped away entirely).
int PlanBlt(const PixelSurface& dst, const Rect& dstRect, const PixelSurface& src,
            const Rect& srcRect, bool clipToDestination, Rect* visible);

// Blt onto a surface as large as the target, clipped to it, without key, with each value
// written as its colour in colours (256 entries) straight into the target's buffer: the same
// pixels as Blt followed by a conversion through the colours, in one pass.
// With before (a surface as large as src), the target is known to hold this copy as made from
// before, with the same rectangles and colours: only the target pixels made from source pixels
// that differ from before's are written (by rows, or by eight source columns at a time).
int BltToRgb(const RgbTarget& dst, const Rect& dstRect, const PixelSurface& src,
             const Rect& srcRect, const std::uint32_t* colours,
             const PixelSurface* before = nullptr);

// Fills the whole surface with one value; fails on a lost or missing surface.
int ColorFill(PixelSurface& dst, std::uint8_t value);

} // namespace host
