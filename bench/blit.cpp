// The copies every frame is made of: keyed sprite copies into a playfield, the opaque and the
// keyed star layers, scaled keyed explosions, and the two playfields presented on a 960x640
// primary (the game's window) and on a 480x320 one (the headless driver's).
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

// A star sheet as the match makes it: 50 dots on a 240x320 sheet, the rest value 0.
host::PixelSurface StarSheet() {
    host::PixelSurface s;
    s.Create(240, 320);
    for (int i = 0; i < 50; ++i) {
        s.Row((i * 131) % 320)[(i * 97) % 240] = static_cast<std::uint8_t>(1 + i % 4);
    }
    s.SetColorKey(true);
    return s;
}

void KeyedStarLayer(benchmark::State& state) {
    host::PixelSurface stars = StarSheet();
    host::PixelSurface field;
    field.Create(240, 320);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            host::BltFast(field, 0, 0, stars, host::Rect{0, 0, 239, 319}, true));
    }
}
BENCHMARK(KeyedStarLayer);

// A 50x50 explosion picture drawn keyed at the given side: shrunk, about its size, enlarged.
void ScaledExplosion(benchmark::State& state) {
    host::PixelSurface sheet = Sheet(246, 126);
    host::PixelSurface field;
    field.Create(240, 320);
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(host::Blt(field, host::Rect{20, 30, 20 + side, 30 + side}, sheet,
                                           host::Rect{0, 0, 50, 50}, true));
    }
}
BENCHMARK(ScaledExplosion)->Arg(30)->Arg(54)->Arg(120);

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

void PresentTwoPlayfieldsHeadless(benchmark::State& state) {
    host::PixelSurface left = Sheet(240, 320);
    host::PixelSurface right = Sheet(240, 320);
    host::PixelSurface primary;
    primary.Create(480, 320);
    for (auto _ : state) {
        host::Blt(primary, host::Rect{0, 0, 240, 320}, left, host::Rect{0, 0, 239, 319}, false,
                  true);
        host::Blt(primary, host::Rect{240, 0, 480, 320}, right, host::Rect{0, 0, 239, 319}, false,
                  true);
        benchmark::DoNotOptimize(primary.Pixels());
    }
}
BENCHMARK(PresentTwoPlayfieldsHeadless);

} // namespace
