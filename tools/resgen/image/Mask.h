#pragma once

#include <vector>

// Coverage from 0 to 1 per pixel: the shape of lettering or of a sprite part before it is
// coloured.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height)
        : m_width(width), m_height(height),
          m_values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            return 0.0f;
        }
        return m_values[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(x)];
    }
    void Set(int x, int y, float v) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) {
            m_values[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                     static_cast<std::size_t>(x)] = v;
        }
    }
    // The largest coverage within a disc of the given radius around each pixel.
    Mask Dilated(float radius) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_values;
};
