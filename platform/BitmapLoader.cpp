/*
 * Turns bitmap resources into palettes and surface pixels. Both resource paths find the data first
 * and then decode it, and LoadBitmapIntoSurface hands its decoded bitmap to CopyBitmapToSurface.
 * Colours are matched against the surface's palette at the moment of the copy, so that palette has
 * to be in place beforehand.
 */
#include "platform/BitmapLoader.h"

#include "host/bmp/BmpReader.h"
#include "host/resources/ResourceTable.h"
#include "host/system/DebugLog.h"
#include "host/video/Display.h"
#include "host/video/PixelSurface.h"
#include "platform/CSurface.h"

#include <cstdint>

namespace {

// Both bounds are inclusive: ten entries at each end, 0-9 and 246-255, stay with the static
// colours.
constexpr int FIRST_FREE = 10;
constexpr int LAST_FREE = 245;

// Source index of destination offset d when size src is spread over size dst (nearest
// neighbour, floor): shrinking by one drops only the last row or column.
int StretchIndex(int start, int d, int srcSize, int dstSize) {
    // Widened before multiplying so large sizes cannot overflow. Going from 5 to 4 gives 0, 1, 2,
    // 3 and drops 4; since d stays below dstSize, the result stays below start + srcSize.
    return start + static_cast<int>((static_cast<std::int64_t>(d) * srcSize) / dstSize);
}

} // namespace

bool CreateSheetPalette(const char* bitmapName, host::PaletteEntry* out) {
    if (!out) {
        return false;
    }
    for (int i = 0; i < host::PALETTE_SIZE; ++i) {
        // Three bits of red, three of green, two of blue, each scaled to 0-255: entry 100 becomes
        // (109, 36, 0). Filled before the lookup so that a failed load still leaves a complete
        // palette.
        out[i].red = static_cast<std::uint8_t>(((i >> 5) & 7) * 255 / 7);
        out[i].green = static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7);
        out[i].blue = static_cast<std::uint8_t>((i & 3) * 255 / 3);
        out[i].flags = 0;
    }
    host::ResourceData resource;
    if (!host::FindResource(host::ResourceType::Bitmap, bitmapName, &resource)) {
        return false;
    }
    host::DecodedBitmap bitmap;
    // A null return means success; anything else is a failure.
    if (host::ReadBmp(resource.data, resource.size, &bitmap) != nullptr) {
        host::DebugOutput("lock resource failed\n");
        return false;
    }
    for (int i = 0; i < host::PALETTE_SIZE; ++i) {
        host::PaletteEntry& e = out[i];
        if (i >= FIRST_FREE && i <= LAST_FREE) {
            e.red = bitmap.colours[i].red;
            e.green = bitmap.colours[i].green;
            e.blue = bitmap.colours[i].blue;
            e.flags = host::PC_NOCOLLAPSE;
        } else {
            // A reference to the display's static colour of the same index.
            e.red = static_cast<std::uint8_t>(i);
            // PC_EXPLICIT reads red and green as the low and high byte of an index, so green must
            // be 0.
            e.green = 0;
            e.blue = 0;
            e.flags = host::PC_EXPLICIT;
        }
    }
    return true;
}

int LoadBitmapIntoSurface(CSurface& surface, int bitmapId) {
    host::ResourceData resource;
    host::DecodedBitmap bitmap;
    // The order matters: ReadBmp may only run once FindResource has filled the resource.
    if (!host::FindResource(host::ResourceType::Bitmap, bitmapId, &resource) ||
        host::ReadBmp(resource.data, resource.size, &bitmap) != nullptr) {
        host::DebugOutput("handle is null\n");
        return BITMAP_E_FAIL;
    }
    const int result = CopyBitmapToSurface(surface, &bitmap, 0, 0, 0, 0);
    if (result != 0) {
        host::DebugOutput("ddcopybitmap failed\n");
    }
    return result;
}

int CopyBitmapToSurface(CSurface& surface, const host::DecodedBitmap* bitmap, int x, int y,
                        int width, int height) {
    if (!bitmap || !surface.m_created) {
        return BITMAP_E_FAIL;
    }
    host::PixelSurface& target = surface.m_surface;
    // A lost surface gets its memory back before the copy (its old content is gone anyway).
    target.SetLost(false);
    // Zero means the full width, not what remains right of x: with x = 10 and a bitmap 100 wide,
    // 10 + 100 exceeds 100 and the copy is refused.
    if (width == 0) {
        width = bitmap->width;
    }
    if (height == 0) {
        height = bitmap->height;
    }
    // The sums are 64-bit so they cannot wrap past the check, and the pixel count must match the
    // stated size because the loop below relies on it for its reads.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 ||
        static_cast<std::int64_t>(x) + width > bitmap->width ||
        static_cast<std::int64_t>(y) + height > bitmap->height ||
        bitmap->pixels.size() !=
            static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height)) {
        return BITMAP_E_FAIL;
    }
    // Each of the bitmap's colours is matched once; the copy then only looks values up.
    host::PaletteEntry palette[host::PALETTE_SIZE];
    surface.MatchingPalette(palette);
    std::uint8_t value[256];
    for (int i = 0; i < 256; ++i) {
        const host::BitmapColour& c = bitmap->colours[i];
        value[i] = host::NearestColour(palette, c.red, c.green, c.blue);
    }
    const int targetWidth = target.Width();
    const int targetHeight = target.Height();
    // Walking the target rather than the source writes each pixel once, and an empty target never
    // reaches the division.
    for (int dy = 0; dy < targetHeight; ++dy) {
        const int sy = StretchIndex(y, dy, height, targetHeight);
        std::uint8_t* row = target.Row(dy);
        for (int dx = 0; dx < targetWidth; ++dx) {
            // With x = 16 and width 320 over a 640-wide target, dx = 5 reads column 18.
            row[dx] = value[bitmap->At(StretchIndex(x, dx, width, targetWidth), sy)];
        }
    }
    return 0;
}
