/*
 * Mixes painted pixels in floating point and turns the finished surface into palette indices.
 * Colour and coverage lie in two arrays that share one index, so a pixel's colour means nothing
 * without its coverage. The writing methods drop positions outside the surface, so shapes and
 * pasted canvases may hang over the edges; ColorAt and AlphaAt make no such check.
 */
#include "tools/resgen/image/Canvas.h"

#include "tools/resgen/image/Palette.h"

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height),
      m_color(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      m_alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f) {}

void Canvas::Blend(int x, int y, const Rgb& c, float alpha) {
    if (!Inside(x, y) || alpha <= 0.0f) {
        return;
    }
    alpha = Clamp01(alpha);
    std::size_t i = Index(x, y);
    float a0 = m_alpha[i];
    float a = alpha + a0 * (1.0f - alpha);
    if (a <= 0.0f) {
        return;
    }
    // Straight (not premultiplied) colour: what lies under shows in proportion.
    Rgb under = m_color[i];
    // The weights add up to 1. Alpha 0.5 over coverage 0.5 gives a = 0.75, wu = 1/3 and wc = 2/3;
    // on an empty pixel wu is 0 and c is taken whole.
    float wu = a0 * (1.0f - alpha) / a;
    float wc = alpha / a;
    m_color[i] = Rgb{under.r * wu + c.r * wc, under.g * wu + c.g * wc, under.b * wu + c.b * wc};
    m_alpha[i] = a;
}

void Canvas::Put(int x, int y, const Rgb& c, float alpha) {
    if (!Inside(x, y)) {
        return;
    }
    m_color[Index(x, y)] = c;
    m_alpha[Index(x, y)] = alpha;
}

void Canvas::Erase(int x, int y) {
    if (Inside(x, y)) {
        m_color[Index(x, y)] = Rgb{};
        m_alpha[Index(x, y)] = 0.0f;
    }
}

void Canvas::FillRect(int left, int top, int right, int bottom, const Rgb& c) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            Put(x, y, c);
        }
    }
}

void Canvas::Draw(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.Height(); ++sy) {
        for (int sx = 0; sx < src.Width(); ++sx) {
            float a = src.AlphaAt(sx, sy);
            if (a > 0.0f) {
                Blend(x + sx, y + sy, src.ColorAt(sx, sy), a);
            }
        }
    }
}

void Canvas::AddLight(int x, int y, const Rgb& c, float amount) {
    if (!Inside(x, y) || amount <= 0.0f) {
        return;
    }
    std::size_t i = Index(x, y);
    float a0 = m_alpha[i];
    // Weighted by coverage for the sum and divided by the new coverage below. Amount 0.5 on an
    // empty pixel stores c itself at coverage 0.5; amount 2 stores c doubled, capped at 255, at
    // coverage 1.
    Rgb base = Scale(m_color[i], a0);
    Rgb sum = Add(base, Scale(c, amount));
    float a = std::max(a0, Clamp01(amount));
    if (a > 0.0f) {
        m_color[i] = Rgb{std::min(255.0f, sum.r / a), std::min(255.0f, sum.g / a),
                         std::min(255.0f, sum.b / a)};
    }
    m_alpha[i] = a;
}

IndexedImage Canvas::Quantize() const {
    IndexedImage image(m_width, m_height);
    QuantizeInto(image, 0, 0);
    return image;
}

void Canvas::QuantizeInto(IndexedImage& image, int x, int y) const {
    const GamePalette& palette = GamePalette::Get();
    for (int py = 0; py < m_height; ++py) {
        for (int px = 0; px < m_width; ++px) {
            // Thinner pixels are skipped, not written as 0, so the target keeps what it already
            // had there.
            if (m_alpha[Index(px, py)] >= 0.5f) {
                image.Set(x + px, y + py, palette.NearestOpaque(m_color[Index(px, py)]));
            }
        }
    }
}
