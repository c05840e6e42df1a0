// The copies every frame is made of: keyed sprite copies into a playfield, the opaque star
// layer, and the two scaled playfields presented on a 960x640 primary.
#include "host/video/Blit.h"
#include "host/video/PixelSurface.h"

#include <benchmark/benchmark.h>

namespace {

host::PixelSurface Sheet(int w, int h) {
    host::PixelSurface s;
    s.Create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 5 == 0 ? 0 : 10 + x % 200);
        }
    }
    s.SetColorKey(true);
    return s;
}

void KeyedSprite32(benchmark::State& state) {
    host::PixelSurface sheet = Sheet(246, 126);
    host::PixelSurface field;
    field.Create(240, 320);
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 37) % 200;
        const int y = (i * 53) % 280;
        benchmark::DoNotOptimize(host::BltFast(field, x, y, sheet, host::Rect{0, 0, 31, 31}, true));
        ++i;
    }
}
BENCHMARK(KeyedSprite32);

void OpaqueStarLayer(benchmark::State& state) {
    host::PixelSurface stars = Sheet(240, 320);
    host::PixelSurface field;
    field.Create(240, 320);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            host::BltFast(field, 0, 0, stars, host::Rect{0, 0, 239, 319}, false));
    }
}
BENCHMARK(OpaqueStarLayer);

void PresentTwoPlayfields(benchmark::State& state) {
    host::PixelSurface left = Sheet(240, 320);
    host::PixelSurface right = Sheet(240, 320);
    host::PixelSurface primary;
    primary.Create(960, 640);
    for (auto _ : state) {
        host::Blt(primary, host::Rect{0, 0, 480, 640}, left, host::Rect{0, 0, 239, 319}, false,
                  true);
        host::Blt(primary, host::Rect{480, 0, 960, 640}, right, host::Rect{0, 0, 239, 319}, false,
                  true);
        benchmark::DoNotOptimize(primary.Pixels());
    }
}
BENCHMARK(PresentTwoPlayfields);

} // namespace
