#pragma once

#include "host/video/Geometry.h"
#include "host/video/PaletteEntry.h"

#include <cstdint>
#include <vector>

namespace host {

// An 8-bit indexed pixel buffer: the stand-in for a drawing surface. The pixel memory is
// allocated once by Create and never again while the game runs.
class PixelSurface {
public:
    // Larger than any window the game is shown in; a bigger request is a fault, not a surface.
    static constexpr int MAX_SIDE = 8192;

    bool Create(int width, int height);
    void Destroy();
    bool IsCreated() const { return m_width > 0 && m_height > 0; }

    // Tells one allocation of pixels from any other: a new number for every Create, 0 when
    // the surface holds none.
    std::uint64_t Serial() const { return m_serial; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::uint8_t* Pixels() { return m_pixels.data(); }
    const std::uint8_t* Pixels() const { return m_pixels.data(); }
    std::uint8_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const std::uint8_t* Row(int y) const {
        return m_pixels.data() + static_cast<std::size_t>(y) * m_width;
    }
    std::uint8_t At(int x, int y) const { return Row(y)[x]; }

    // Source colour key: value 0 is transparent when this surface is the source of a keyed copy.
    void SetColorKey(bool enabled) { m_colorKey = enabled; }
    bool HasColorKey() const { return m_colorKey; }

    // A lost surface fails every copy into or out of it (as after a display mode change).
    void SetLost(bool lost) { m_lost = lost; }
    bool IsLost() const { return m_lost; }

    // An attached palette (only one sheet has one); null means the display palette applies.
    void AttachPalette(const PaletteEntry* palette) { m_palette = palette; }
    const PaletteEntry* AttachedPalette() const { return m_palette; }

private:
    int m_width = 0;
    int m_height = 0;
    std::uint64_t m_serial = 0;
    std::vector<std::uint8_t> m_pixels;
    bool m_colorKey = false;
    bool m_lost = false;
    const PaletteEntry* m_palette = nullptr;
};

} // namespace host
