/*
 * Turns a height model, given as a function of x and y, into a small lit sprite on a canvas.
 * RenderRelief runs the stages in a fixed order: the model is sampled onto a fine grid, its solid
 * points are rolled, lit and depth-tested into sub-samples, these are averaged down to pixels, and
 * the silhouette is tinted before the sprite is drawn. From the sub-samples onward a negative
 * material number alone tells background from shape.
 */
#include "tools/resgen/image/Relief.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kSubSamples = 4; // sub-samples per output pixel and axis

struct Vec3 {
    float x, y, z;
};

// The length is the divisor, so it must not be zero. NormalAt ensures this with its z of 1; the
// light direction comes from the caller's ReliefView.
Vec3 Normalised(Vec3 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

// The model sampled once on a grid finer than the output, so that no gaps appear.
struct ModelGrid {
    // With 4 sub-samples this is 6 samples per unit, or 1.5 per sub-sample across a flat, unrolled
    // surface at scaleX 1. A scaleX above 1.5 would spread them wider than the sub-samples and
    // open holes.
    int per = kSubSamples * 3 / 2; // samples per model unit
    float step = 1.0f / static_cast<float>(per);
    int width = 0;
    int height = 0;
    std::vector<ReliefPoint> points;

    const ReliefPoint& At(int gx, int gy) const {
        return points[static_cast<std::size_t>(gy * width + gx)];
    }
};

ModelGrid SampleModel(const std::function<ReliefPoint(float, float)>& model, float halfWidth,
                      int boxHeight) {
    ModelGrid g;
    // The extra column puts a sample on both edges: halfWidth 8 gives 96 + 1 columns, from x = -8
    // to x = 8.
    g.width = static_cast<int>(std::ceil(2.0f * halfWidth * static_cast<float>(g.per))) + 1;
    g.height = boxHeight * g.per;
    g.points.resize(static_cast<std::size_t>(g.width * g.height));
    for (int gy = 0; gy < g.height; ++gy) {
        for (int gx = 0; gx < g.width; ++gx) {
            g.points[static_cast<std::size_t>(gy * g.width + gx)] = model(
                -halfWidth + static_cast<float>(gx) * g.step, static_cast<float>(gy) * g.step);
        }
    }
    return g;
}

// The surface normal at a solid grid point, from the heights of its neighbours; outside the
// model (or off the grid) the ground lies a little below the point.
Vec3 NormalAt(const ModelGrid& g, int gx, int gy) {
    const ReliefPoint& p = g.At(gx, gy);
    const int reach = 2; // neighbours this many samples away give the slope
    const float e = static_cast<float>(reach) * g.step;
    auto heightAt = [&](int qx, int qy) {
        if (qx < 0 || qy < 0 || qx >= g.width || qy >= g.height) {
            // The drop bends the normal outward at the silhouette. For a point at z = 3 with
            // nothing on its left and z = 3 on its right, the slope is (3 + 0.6) / (2/3) = 5.4, so
            // the normal leans far to the left.
            return std::min(p.z, 0.0f) - 0.6f;
        }
        const ReliefPoint& q = g.At(qx, qy);
        return q.solid ? q.z : std::min(p.z, 0.0f) - 0.6f;
    };
    float dzdx = (heightAt(gx + reach, gy) - heightAt(gx - reach, gy)) / (2 * e);
    float dzdy = (heightAt(gx, gy + reach) - heightAt(gx, gy - reach)) / (2 * e);
    return Normalised({-dzdx, -dzdy, 1.0f});
}

// The rolled, lit relief on the sub-sample grid: the nearest surface's colour and material
// per sub-sample (material -1 where nothing is).
struct SubSamples {
    int width = 0;
    int height = 0;
    std::vector<float> depth;
    std::vector<Rgb> color;
    std::vector<int> material;
};

SubSamples ShadeSubSamples(const ModelGrid& g, int boxWidth, int boxHeight, float halfWidth,
                           const std::function<ReliefMaterial(int)>& materials,
                           const ReliefView& view) {
    const GamePalette& palette = GamePalette::Get();
    SubSamples s;
    s.width = boxWidth * kSubSamples;
    s.height = boxHeight * kSubSamples;
    const auto count = static_cast<std::size_t>(s.width * s.height);
    s.depth.assign(count, -1e9f);
    s.color.assign(count, Rgb{});
    s.material.assign(count, -1);

    const Vec3 light = Normalised({view.lightX, view.lightY, view.lightZ});
    // Half-way vector for the highlight, with the viewer along +z. The light must be normalised
    // first, or the sum would not bisect the two directions.
    const Vec3 half = Normalised({light.x, light.y, light.z + 1.0f});
    const float ca = std::cos(view.roll);
    const float sa = std::sin(view.roll);
    const float centre = static_cast<float>(boxWidth) * 0.5f;
    for (int gy = 0; gy < g.height; ++gy) {
        for (int gx = 0; gx < g.width; ++gx) {
            const ReliefPoint& p = g.At(gx, gy);
            if (!p.solid) {
                continue;
            }
            float x = -halfWidth + static_cast<float>(gx) * g.step;
            float y = static_cast<float>(gy) * g.step;
            Vec3 n = NormalAt(g, gx, gy);
            // Roll about the nose-to-tail axis.
            float rx = x * ca + p.z * sa;
            // Point and normal turn together while the light stays fixed to the screen. At x = 0,
            // z = 2 and a roll of 0.5, rx is about 0.96 and rz about 1.76.
            float rz = p.z * ca - x * sa;
            float rnx = n.x * ca + n.z * sa;
            float rnz = n.z * ca - n.x * sa;
            float ox = centre + rx * view.scaleX;
            // A plain cast would round toward zero: ox = -0.1 gives -0.4, which floor makes -1 and
            // the range test drops, instead of landing in column 0.
            int sx = static_cast<int>(std::floor(ox * kSubSamples));
            int sy = static_cast<int>(std::floor(y * kSubSamples));
            if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) {
                continue;
            }
            std::size_t i = static_cast<std::size_t>(sy * s.width + sx);
            // A larger rz is nearer the viewer; on a tie the earlier sample stays.
            if (rz <= s.depth[i]) {
                continue;
            }
            s.depth[i] = rz;
            ReliefMaterial m = materials(p.material);
            float diffuse = std::max(0.0f, rnx * light.x + n.y * light.y + rnz * light.z);
            float highlight =
                std::pow(std::max(0.0f, rnx * half.x + n.y * half.y + rnz * half.z), 28.0f);
            // Unlit surfaces keep 6 % of the range: with dark 0.1 and light 0.9, diffuse 0 gives
            // 0.148 and diffuse 1 gives 0.9. Glow then pulls t toward light and fades the
            // highlight by the same share.
            float t = m.dark + (m.light - m.dark) * (0.06f + 0.94f * diffuse);
            t = t * (1.0f - m.glow) + m.light * m.glow;
            Rgb c = palette.Shade(m.ramp, t);
            c = Mix(c, Rgb{255, 255, 255}, std::min(1.0f, highlight * m.shine) * (1.0f - m.glow));
            s.color[i] = c;
            s.material[i] = p.material;
        }
    }
    return s;
}

// Down-samples into the sprite: the average colour of the covered sub-samples where at least
// half are covered, and per pixel the material most of them show (-1 where none).
std::vector<int> DownSample(const SubSamples& s, Canvas& sprite) {
    const int w = sprite.Width();
    const int h = sprite.Height();
    std::vector<int> materialOf(static_cast<std::size_t>(w * h), -1);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            Rgb sum;
            int n = 0;
            int counts[16] = {};
            for (int sy = 0; sy < kSubSamples; ++sy) {
                for (int sx = 0; sx < kSubSamples; ++sx) {
                    std::size_t i = static_cast<std::size_t>((py * kSubSamples + sy) * s.width +
                                                             px * kSubSamples + sx);
                    if (s.material[i] >= 0) {
                        sum = Add(sum, s.color[i]);
                        ++n;
                        // Material numbers must stay within 0 to 15 to be told apart: 16 would be
                        // tallied as 0, and AddRim looks up the masked number.
                        counts[s.material[i] & 15]++;
                    }
                }
            }
            // That is 8 of 16. Dividing by n rather than 16 keeps empty sub-samples from darkening
            // edge pixels. Pixels below the limit keep material -1, so AddRim takes them for
            // background.
            if (n * 2 >= kSubSamples * kSubSamples) {
                sprite.Put(px, py, Scale(sum, 1.0f / static_cast<float>(n)));
                int best = 0;
                for (int k = 1; k < 16; ++k) {
                    if (counts[k] > counts[best]) {
                        best = k;
                    }
                }
                materialOf[static_cast<std::size_t>(py * w + px)] = best;
            }
        }
    }
    return materialOf;
}

// Silhouette pixels are pulled toward a dark-but-visible tone of their material, so the
// sprite's edge stays visible on black.
void AddRim(Canvas& sprite, const std::vector<int>& materialOf,
            const std::function<ReliefMaterial(int)>& materials, float rim) {
    const GamePalette& palette = GamePalette::Get();
    const int w = sprite.Width();
    const int h = sprite.Height();
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            int m = materialOf[static_cast<std::size_t>(py * w + px)];
            if (m < 0) {
                continue;
            }
            bool edge = false;
            const int dx[4] = {1, -1, 0, 0};
            const int dy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int qx = px + dx[k];
                int qy = py + dy[k];
                // The sprite's border counts as background too, so a shape cut off by the box
                // still gets a rim. Testing materialOf instead of the sprite keeps pixels already
                // tinted from affecting their neighbours.
                if (qx < 0 || qy < 0 || qx >= w || qy >= h ||
                    materialOf[static_cast<std::size_t>(qy * w + qx)] < 0) {
                    edge = true;
                }
            }
            ReliefMaterial mat = materials(m);
            if (edge && mat.glow < 0.5f) {
                Rgb tone = palette.Shade(mat.ramp, mat.dark + 0.12f);
                sprite.Put(px, py, Mix(sprite.ColorAt(px, py), tone, rim));
            }
        }
    }
}

} // namespace

void RenderRelief(Canvas& canvas, int left, int top, int boxWidth, int boxHeight, float halfWidth,
                  const std::function<ReliefPoint(float, float)>& model,
                  const std::function<ReliefMaterial(int)>& materials, const ReliefView& view) {
    const ModelGrid grid = SampleModel(model, halfWidth, boxHeight);
    const SubSamples samples =
        ShadeSubSamples(grid, boxWidth, boxHeight, halfWidth, materials, view);
    // A separate sprite lets the rim follow this shape alone, whatever the canvas already holds.
    // It must have the box's size, since DownSample derives its sub-sample indices from it.
    Canvas sprite(boxWidth, boxHeight);
    const std::vector<int> materialOf = DownSample(samples, sprite);
    AddRim(sprite, materialOf, materials, view.rim);
    canvas.Draw(sprite, left, top);
}
