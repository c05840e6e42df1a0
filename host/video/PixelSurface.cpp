/*
 * Allocates and frees a surface's pixels, and numbers each allocation from one process-wide
 * counter.
 */
#include "host/video/PixelSurface.h"

#include <atomic>

namespace host {

namespace {

std::atomic<std::uint64_t> s_lastSerial{0};

} // namespace

bool PixelSurface::Create(int width, int height) {
    // Done before the size check, so a refused size also leaves the surface empty, with serial 0.
    Destroy();
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
        return false;
    }
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    m_width = width;
    m_height = height;
    m_serial = ++s_lastSerial;
    return true;
}

void PixelSurface::Destroy() {
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_width = 0;
    m_height = 0;
    m_serial = 0;
    m_colorKey = false;
    m_lost = false;
    m_palette = nullptr;
}

} // namespace host
