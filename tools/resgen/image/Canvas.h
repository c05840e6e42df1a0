#pragma once

#include "tools/resgen/image/Color.h"
#include "tools/resgen/image/IndexedImage.h"

#include <vector>

// A painting surface in floating-point colour with coverage. Painters mix freely here; the
// finished picture is matched to the game palette once, pixel by pixel.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    const Rgb& ColorAt(int x, int y) const { return m_color[Index(x, y)]; }
    float AlphaAt(int x, int y) const { return m_alpha[Index(x, y)]; }

    // Paints colour c over the pixel with the given coverage (0 to 1).
    void Blend(int x, int y, const Rgb& c, float alpha);
    // Replaces the pixel outright.
    void Put(int x, int y, const Rgb& c, float alpha = 1.0f);
    void Erase(int x, int y);
    void FillRect(int left, int top, int right, int bottom, const Rgb& c);
    // Paints another canvas over this one at (x, y).
    void Draw(const Canvas& src, int x, int y);
    // Adds light: colour times amount is added to what is there (for glows).
    void AddLight(int x, int y, const Rgb& c, float amount);

    // Pixels with coverage of one half or more become the nearest palette colour (never
    // index 0); the rest stay transparent black.
    IndexedImage Quantize() const;
    void QuantizeInto(IndexedImage& image, int x, int y) const;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<Rgb> m_color;
    std::vector<float> m_alpha;
};
