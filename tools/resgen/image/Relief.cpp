#include "tools/resgen/image/Relief.h"

#include <cmath>
#include <vector>

void RenderRelief(Canvas& canvas, int left, int top, int boxWidth, int boxHeight, float halfWidth,
                  const std::function<ReliefPoint(float, float)>& model,
                  const std::function<ReliefMaterial(int)>& materials, const ReliefView& view) {
    const GamePalette& palette = GamePalette::Get();
    const int ss = 4; // sub-samples per output pixel and axis
    const int sw = boxWidth * ss;
    const int sh = boxHeight * ss;
    std::vector<float> depth(static_cast<std::size_t>(sw * sh), -1e9f);
    std::vector<Rgb> color(static_cast<std::size_t>(sw * sh));
    std::vector<int> matOf(static_cast<std::size_t>(sw * sh), -1);

    float lx = view.lightX, ly = view.lightY, lz = view.lightZ;
    float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll;
    ly /= ll;
    lz /= ll;
    float hx = lx, hy = ly, hz = lz + 1.0f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl;
    hy /= hl;
    hz /= hl;
    float ca = std::cos(view.roll);
    float sa = std::sin(view.roll);
    float centre = static_cast<float>(boxWidth) * 0.5f;

    // Sample the model once on a fine grid; normals come from the neighbouring samples.
    const int per = ss * 3 / 2; // samples per model unit, finer than the output so no gaps appear
    const float step = 1.0f / static_cast<float>(per);
    const int gw = static_cast<int>(std::ceil(2.0f * halfWidth * static_cast<float>(per))) + 1;
    const int gh = boxHeight * per;
    std::vector<ReliefPoint> grid(static_cast<std::size_t>(gw * gh));
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            grid[static_cast<std::size_t>(gy * gw + gx)] =
                model(-halfWidth + static_cast<float>(gx) * step, static_cast<float>(gy) * step);
        }
    }
    const int reach = 2; // neighbours this many samples away give the slope
    const float e = static_cast<float>(reach) * step;
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            const ReliefPoint& p = grid[static_cast<std::size_t>(gy * gw + gx)];
            if (!p.solid) {
                continue;
            }
            float x = -halfWidth + static_cast<float>(gx) * step;
            float y = static_cast<float>(gy) * step;
            auto heightAt = [&](int qx, int qy) {
                if (qx < 0 || qy < 0 || qx >= gw || qy >= gh) {
                    return std::min(p.z, 0.0f) - 0.6f;
                }
                const ReliefPoint& q = grid[static_cast<std::size_t>(qy * gw + qx)];
                return q.solid ? q.z : std::min(p.z, 0.0f) - 0.6f;
            };
            float dzdx = (heightAt(gx + reach, gy) - heightAt(gx - reach, gy)) / (2 * e);
            float dzdy = (heightAt(gx, gy + reach) - heightAt(gx, gy - reach)) / (2 * e);
            float nx = -dzdx, ny = -dzdy, nz = 1.0f;
            float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl;
            ny /= nl;
            nz /= nl;
            // Roll about the nose-to-tail axis.
            float rx = x * ca + p.z * sa;
            float rz = p.z * ca - x * sa;
            float rnx = nx * ca + nz * sa;
            float rnz = nz * ca - nx * sa;
            float ox = centre + rx * view.scaleX;
            int sx = static_cast<int>(std::floor(ox * ss));
            int sy = static_cast<int>(std::floor(y * ss));
            if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) {
                continue;
            }
            std::size_t i = static_cast<std::size_t>(sy * sw + sx);
            if (rz <= depth[i]) {
                continue;
            }
            depth[i] = rz;
            ReliefMaterial m = materials(p.material);
            float diffuse = std::max(0.0f, rnx * lx + ny * ly + rnz * lz);
            float highlight = std::pow(std::max(0.0f, rnx * hx + ny * hy + rnz * hz), 28.0f);
            float t = m.dark + (m.light - m.dark) * (0.06f + 0.94f * diffuse);
            t = t * (1.0f - m.glow) + m.light * m.glow;
            Rgb c = palette.Shade(m.ramp, t);
            c = Mix(c, Rgb{255, 255, 255}, std::min(1.0f, highlight * m.shine) * (1.0f - m.glow));
            color[i] = c;
            matOf[i] = p.material;
        }
    }

    // Down-sample: the average colour of the covered sub-samples, coverage as alpha.
    Canvas sprite(boxWidth, boxHeight);
    std::vector<int> spriteMat(static_cast<std::size_t>(boxWidth * boxHeight), -1);
    for (int py = 0; py < boxHeight; ++py) {
        for (int px = 0; px < boxWidth; ++px) {
            Rgb sum;
            int n = 0;
            int counts[16] = {};
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    std::size_t i = static_cast<std::size_t>((py * ss + sy) * sw + px * ss + sx);
                    if (matOf[i] >= 0) {
                        sum = Add(sum, color[i]);
                        ++n;
                        counts[matOf[i] & 15]++;
                    }
                }
            }
            if (n * 2 >= ss * ss) {
                sprite.Put(px, py, Scale(sum, 1.0f / static_cast<float>(n)));
                int best = 0;
                for (int k = 1; k < 16; ++k) {
                    if (counts[k] > counts[best]) {
                        best = k;
                    }
                }
                spriteMat[static_cast<std::size_t>(py * boxWidth + px)] = best;
            }
        }
    }
    // Rim: silhouette pixels are pulled toward a dark-but-visible tone of their material.
    for (int py = 0; py < boxHeight; ++py) {
        for (int px = 0; px < boxWidth; ++px) {
            int m = spriteMat[static_cast<std::size_t>(py * boxWidth + px)];
            if (m < 0) {
                continue;
            }
            bool edge = false;
            const int dx[4] = {1, -1, 0, 0};
            const int dy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int qx = px + dx[k];
                int qy = py + dy[k];
                if (qx < 0 || qy < 0 || qx >= boxWidth || qy >= boxHeight ||
                    spriteMat[static_cast<std::size_t>(qy * boxWidth + qx)] < 0) {
                    edge = true;
                }
            }
            ReliefMaterial mat = materials(m);
            if (edge && mat.glow < 0.5f) {
                Rgb rim = palette.Shade(mat.ramp, mat.dark + 0.12f);
                sprite.Put(px, py, Mix(sprite.ColorAt(px, py), rim, view.rim));
            }
        }
    }
    canvas.Draw(sprite, left, top);
}
