// The icons: the window icon (120) and the dialogs' keyboard (132), joystick (133) and
// speaker (140), as RGBA PNG files.
#include "tools/resgen/ResourceSink.h"
#include "tools/resgen/image/ImageFiles.h"
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/pictures/PictureArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

// Draws the icons by stacking filled shapes on a square canvas and turning the result into PNG
// bytes. Shapes are functions whose sign tells inside from outside; FillShape samples them and
// blends a colour by coverage, so a later call covers an earlier one. Measurements are on a
// 32-unit grid and are multiplied by s, the icon size over 32, so one drawing serves different
// sizes. The window icon also takes the 31x31 ship from PaintPlayerShip, enlarged by whole factors
// or averaged down by ShrinkInto.
float Sq(float v) {
    return v * v;
}

// Fills the shape whose signed distance (negative inside, in pixels) sdf gives, with 4x4
// samples per pixel for smooth edges; colour by position.
void FillShape(Canvas& c, const std::function<float(float, float)>& sdf,
               const std::function<Rgb(float, float)>& color) {
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            int in = 0;
            for (int s = 0; s < 16; ++s) {
                // s % 4 picks the sample's column and s / 4 its row, at offsets 0.125, 0.375,
                // 0.625 and 0.875 within the pixel.
                float fx = static_cast<float>(x) + (static_cast<float>(s % 4) + 0.5f) / 4.0f;
                float fy = static_cast<float>(y) + (static_cast<float>(s / 4) + 0.5f) / 4.0f;
                if (sdf(fx, fy) < 0) {
                    ++in;
                }
            }
            // The colour is asked once, at the pixel's centre, and the share of samples inside
            // becomes the blend weight: 8 of 16 gives 0.5.
            if (in > 0) {
                c.Blend(x, y, color(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                        static_cast<float>(in) / 16.0f);
            }
        }
    }
}

// Measures from the nearest point of the rectangle shrunk by radius on each side. Deep inside,
// that distance is 0 and the result stays at -radius, which is enough because FillShape tests the
// sign alone. radius must not exceed half the width or height, or the bounds given to std::clamp
// cross.
float RoundRect(float x, float y, float l, float t, float r, float b, float radius) {
    float cx = std::clamp(x, l + radius, r - radius);
    float cy = std::clamp(y, t + radius, b - radius);
    return std::sqrt(Sq(x - cx) + Sq(y - cy)) - radius;
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::sqrt(Sq(x - cx) + Sq(y - cy)) - r;
}

// The weight is 0 at y0 and 1 at y1, and is held there beyond them. y0 and y1 must differ because
// of the division.
Rgb Vertical(const Rgb& top, const Rgb& bottom, float y, float y0, float y1) {
    return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0)));
}

void Keyboard(Canvas& c, float s) {
    FillShape(
        c,
        [s](float x, float y) { return RoundRect(x, y, 1 * s, 8 * s, 31 * s, 25 * s, 2.5f * s); },
        [s](float, float y) {
            return Vertical(Rgb{120, 124, 136}, Rgb{44, 46, 56}, y, 8 * s, 25 * s);
        });
    FillShape(
        c,
        [s](float x, float y) { return RoundRect(x, y, 2 * s, 9 * s, 30 * s, 23.5f * s, 2 * s); },
        [s](float, float y) {
            return Vertical(Rgb{70, 74, 86}, Rgb{50, 52, 62}, y, 9 * s, 24 * s);
        });
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 7; ++k) {
            float l = (3.5f + static_cast<float>(k) * 3.7f + static_cast<float>(row) * 0.8f) * s;
            float t = (10.5f + static_cast<float>(row) * 3.8f) * s;
            // Drops a key that would run past the inner face: in row 2 the shift is 1.6, so key 6
            // starts at 27.3 and would end at 30.3.
            if (l + 3.0f * s > 29.5f * s) {
                continue;
            }
            FillShape(
                c,
                [=](float x, float y) {
                    return RoundRect(x, y, l, t, l + 3.0f * s, t + 3.0f * s, 0.6f * s);
                },
                [=](float, float y) {
                    return Vertical(Rgb{250, 250, 255}, Rgb{176, 180, 196}, y, t, t + 3 * s);
                });
        }
    }
    // Space bar.
    FillShape(
        c,
        [s](float x, float y) {
            // The added 0.2 keeps the bar a little taller than twice its corner radius. Without
            // it, both vertical clamp bounds in RoundRect would be 22.4 * s, and rounding could
            // put them in the wrong order.
            return RoundRect(x, y, 8 * s, 21.8f * s, 24 * s, 23 * s + 0.2f, 0.6f * s);
        },
        [](float, float) {
            return Rgb{230, 232, 240};
        });
    // A highlighted key: the game is played on it.
    FillShape(
        c,
        [s](float x, float y) {
            return RoundRect(x, y, 25.2f * s, 10.5f * s, 28.2f * s, 13.5f * s, 0.6f * s);
        },
        [](float, float) {
            return Rgb{255, 170, 40};
        });
}

void Joystick(Canvas& c, float s) {
    // Base.
    FillShape(
        c, [s](float x, float y) { return RoundRect(x, y, 4 * s, 21 * s, 28 * s, 30 * s, 3 * s); },
        [s](float, float y) {
            return Vertical(Rgb{110, 114, 128}, Rgb{30, 32, 40}, y, 21 * s, 30 * s);
        });
    // Stick, leaning a little.
    FillShape(
        c,
        [s](float x, float y) {
            // t runs from 0 at the top to 1 at the bottom, moving the centre line from x = 17,
            // under the ball's centre, to x = 15 in the base.
            float t = std::clamp((y - 8 * s) / (16 * s), 0.0f, 1.0f);
            float cx = (15 + 2 * (1 - t)) * s;
            return (y < 8 * s || y > 24 * s) ? 1.0f : std::fabs(x - cx) - 1.4f * s;
        },
        [s](float x, float) {
            return Mix(Rgb{220, 224, 236}, Rgb{70, 74, 86}, Clamp01((x - 14 * s) / (4 * s)));
        });
    // Ball.
    FillShape(
        c, [s](float x, float y) { return Circle(x, y, 17 * s, 7 * s, 5 * s); },
        [s](float x, float y) {
            // Measured from a point up and left of the ball's centre at (17, 7), so the light tint
            // sits off centre. The dark colour is reached about 4.6 units away.
            float d = std::sqrt(Sq(x - 15.5f * s) + Sq(y - 5.2f * s)) / (6 * s);
            return Mix(Rgb{255, 200, 190}, Rgb{150, 10, 20}, Clamp01(d * 1.3f));
        });
    // Fire button.
    FillShape(
        c, [s](float x, float y) { return Circle(x, y, 8 * s, 23.5f * s, 2.2f * s); },
        [](float, float) {
            return Rgb{255, 210, 40};
        });
}

void Speaker(Canvas& c, float s) {
    // Magnet and cone.
    FillShape(
        c, [s](float x, float y) { return RoundRect(x, y, 3 * s, 11 * s, 10 * s, 21 * s, 1 * s); },
        [s](float, float y) {
            return Vertical(Rgb{170, 174, 190}, Rgb{50, 52, 62}, y, 11 * s, 21 * s);
        });
    FillShape(
        c,
        [s](float x, float y) {
            if (x < 9 * s || x > 18 * s) {
                return 1.0f;
            }
            // The half-height grows from 5 units at the magnet to 13.55 at the open end, x = 18.
            float half = (5 + (x - 9 * s) / s * 0.95f) * s;
            return std::fabs(y - 16 * s) - half;
        },
        [s](float x, float) {
            return Mix(Rgb{90, 140, 220}, Rgb{20, 40, 110}, Clamp01((x - 9 * s) / (9 * s)));
        });
    // Sound waves.
    for (int i = 0; i < 3; ++i) {
        float r = (6.0f + static_cast<float>(i) * 4.5f) * s;
        FillShape(
            c,
            [=](float x, float y) {
                float d = std::sqrt(Sq(x - 17 * s) + Sq(y - 16 * s));
                float a = std::atan2(y - 16 * s, x - 17 * s);
                // Keeps a wedge of 0.8 radians, about 46 degrees, above and below the rightward
                // axis; the rest of the circle counts as outside.
                if (std::fabs(a) > 0.8f) {
                    return 1.0f;
                }
                // The band is 2 units thick, centred on radius r: 6, 10.5 and 15 units for the
                // three waves.
                return std::fabs(d - r) - 1.0f * s;
            },
            [](float, float) {
                return Rgb{40, 200, 230};
            });
    }
}

// Paints src over the middle of c at inner x inner pixels, each pixel the mean of the source
// pixels it covers, so that small sizes keep the ship's shape instead of losing rows to it.
void ShrinkInto(Canvas& c, const Canvas& src, int inner) {
    // The same offset serves both axes, so c must be square. An odd remainder goes to the right
    // and bottom: 19 pixels in 22 leave 1 before and 2 after.
    const int off = (c.Width() - inner) / 2;
    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            const int x0 = x * src.Width() / inner;
            // The end is exclusive, and max keeps at least one source pixel in the span. With 31
            // source pixels and inner 19, x = 0 covers column 0 and x = 1 covers columns 1 and 2.
            const int x1 = std::max(x0 + 1, (x + 1) * src.Width() / inner);
            const int y0 = y * src.Height() / inner;
            const int y1 = std::max(y0 + 1, (y + 1) * src.Height() / inner);
            float r = 0, g = 0, b = 0, covered = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const float a = src.AlphaAt(sx, sy);
                    const Rgb v = src.ColorAt(sx, sy);
                    // Weighting by alpha keeps the colour of transparent pixels out of the mean.
                    r += v.r * a;
                    g += v.g * a;
                    b += v.b * a;
                    covered += a;
                }
            }
            // Nothing opaque lies under this pixel, so the badge stays as it is and the division
            // by covered below is avoided.
            if (covered <= 0) {
                continue;
            }
            const float count = static_cast<float>((x1 - x0) * (y1 - y0));
            // Dividing by covered gives the colour of the ship's part alone; the empty part lowers
            // the weight instead. Two opaque pixels out of four give their full colour at 0.5.
            c.Blend(off + x, off + y, Rgb{r / covered, g / covered, b / covered},
                    std::min(1.0f, covered / count));
        }
    }
}

// Writes four bytes per pixel, R, G, B and A, row by row from the top. Alpha is rounded to the
// nearest step, so 0.5 becomes 128.
std::vector<std::uint8_t> ToPng(const Canvas& c) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            Rgb8 v = ToRgb8(c.ColorAt(x, y));
            float a = c.AlphaAt(x, y);
            rgba.push_back(v.r);
            rgba.push_back(v.g);
            rgba.push_back(v.b);
            rgba.push_back(
                static_cast<std::uint8_t>(std::clamp(static_cast<int>(a * 255.0f + 0.5f), 0, 255)));
        }
    }
    return EncodePngRgba(c.Width(), c.Height(), rgba);
}

} // namespace

// An id other than 120, 132 or 133 gets the speaker.
std::vector<std::uint8_t> PaintIcon(int id, int size) {
    Canvas c(size, size);
    float s = static_cast<float>(size) / 32.0f;
    if (id == 120) {
        // The window icon: player 1's ship on a dark round badge.
        FillShape(
            c, [s](float x, float y) { return Circle(x, y, 16 * s, 16 * s, 15.5f * s); },
            [s](float x, float y) {
                float d = std::sqrt(Sq(x - 12 * s) + Sq(y - 11 * s)) / (22 * s);
                return Mix(Rgb{40, 60, 130}, Rgb{8, 10, 28}, Clamp01(d));
            });
        Canvas ship(31, 31);
        // Drawn at the model's own 31-pixel size, without roll and with the longer engine flame.
        PaintPlayerShip(ship, 0, 0, 31, 31, 0, 0.0f, 1);
        if (size >= 31) {
            // Whole multiples of the ship's pixels, so it stays sharp.
            int factor = std::max(1, size / 32);
            // Size 64 gives factor 2, a 62-pixel ship and an offset of 1; size 48 stays at factor
            // 1 with an offset of 8.
            int off = (size - 31 * factor) / 2;
            for (int y = 0; y < 31; ++y) {
                for (int x = 0; x < 31; ++x) {
                    // Pixels are written whole here, so those less than half covered are left to
                    // the badge.
                    if (ship.AlphaAt(x, y) >= 0.5f) {
                        // k walks the factor x factor block row by row: with factor 2, k = 3 is
                        // its lower right pixel.
                        for (int k = 0; k < factor * factor; ++k) {
                            c.Put(off + x * factor + k % factor, off + y * factor + k / factor,
                                  ship.ColorAt(x, y));
                        }
                    }
                }
            }
        } else {
            // Leaves a margin of badge around the ship: size 16 gives a 14-pixel ship, size 24 one
            // of 21.
            ShrinkInto(c, ship, size * 29 / 32);
        }
    } else if (id == 132) {
        Keyboard(c, s);
    } else if (id == 133) {
        Joystick(c, s);
    } else {
        Speaker(c, s);
    }
    return ToPng(c);
}

void GenerateDesktopIcons(ResourceSink& sink) {
    // The sizes of the desktop's hicolor icon theme.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Sizes 16, 22 and 24 take the averaging path in PaintIcon; from 32 up the ship is
        // enlarged by whole factors.
        sink.AddFile("zanbit-icon-" + std::to_string(size) + ".png", PaintIcon(120, size));
    }
}
