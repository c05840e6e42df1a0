#include "host/video/PixelSurface.h"

namespace host {

namespace {
// Larger than any window the game is shown in; a bigger request is a fault, not a surface.
constexpr int MAX_SURFACE_SIDE = 8192;
} // namespace

bool PixelSurface::Create(int width, int height) {
    Destroy();
    if (width <= 0 || height <= 0 || width > MAX_SURFACE_SIDE || height > MAX_SURFACE_SIDE) {
        return false;
    }
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    m_width = width;
    m_height = height;
    return true;
}

void PixelSurface::Destroy() {
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_width = 0;
    m_height = 0;
    m_colorKey = false;
    m_lost = false;
    m_palette = nullptr;
}

} // namespace host
