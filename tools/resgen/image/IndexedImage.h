/*
 * Holds a picture as one byte per pixel in a single row-by-row array, with simple filling and
 * pasting. Every write goes through Set, which ignores positions outside the picture, so
 * rectangles and pasted pictures are clipped without work by the caller. Reading through At has no
 * such check.
 */
#pragma once

#include <cstdint>
#include <vector>

// An 8-bit picture of palette indices, top row first. Index 0 is the transparent black.
class IndexedImage {
public:
    // A picture with no pixels: Set does nothing on it, and At must not be called.
    IndexedImage() = default;
    IndexedImage(int width, int height, std::uint8_t fill = 0)
        : m_width(width), m_height(height),
          m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // x and y must lie inside the picture; an x equal to the width would read the next row's first
    // pixel.
    std::uint8_t At(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(x)];
    }
    void Set(int x, int y, std::uint8_t v) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) {
            m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                     static_cast<std::size_t>(x)] = v;
        }
    }
    // right and bottom are exclusive: left 2 and right 5 fill columns 2, 3 and 4.
    void FillRect(int left, int top, int right, int bottom, std::uint8_t v) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                Set(x, y, v);
            }
        }
    }
    // Copies another picture in at (x, y); with keyed set, its zeros are left out.
    void Paste(const IndexedImage& src, int x, int y, bool keyed) {
        for (int sy = 0; sy < src.Height(); ++sy) {
            for (int sx = 0; sx < src.Width(); ++sx) {
                std::uint8_t v = src.At(sx, sy);
                if (!keyed || v != 0) {
                    Set(x + sx, y + sy, v);
                }
            }
        }
    }
    const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};
