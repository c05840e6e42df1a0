// The window's presentation of one frame at 960x640: the two 240x320 playfields scaled onto
// the client area. Through the primary: scaled into the 8-bit primary, converted to a 32-bit
// picture, and that copied into the window's buffer. Direct: scaled and converted straight
// into the buffer in one pass; and directly into a buffer that holds the last frame. The
// argument is the screen's pixels per window pixel.
#include "host/video/Blit.h"
#include "host/video/PixelSurface.h"
#include "host/video/RgbTarget.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int WIDTH = 960;
constexpr int HEIGHT = 640;
const host::Rect SOURCE = {0, 0, 239, 319};
const host::Rect LEFT = {0, 0, WIDTH / 2, HEIGHT};
const host::Rect RIGHT = {WIDTH / 2, 0, WIDTH, HEIGHT};

host::PixelSurface Playfield(int seed) {
    host::PixelSurface s;
    s.Create(240, 320);
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            s.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13 + seed) % 256);
        }
    }
    return s;
}

void Colours(std::uint32_t* colours) {
    for (std::uint32_t i = 0; i < 256; ++i) {
        colours[i] = 0xff000000u | (i * 0x010307u);
    }
}

void ThroughPrimary(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const host::PixelSurface left = Playfield(1);
    const host::PixelSurface right = Playfield(2);
    host::PixelSurface primary;
    primary.Create(WIDTH, HEIGHT);
    std::uint32_t colours[256];
    Colours(colours);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(WIDTH) * HEIGHT);
    std::vector<std::uint32_t> buffer(picture.size() * zoom * zoom);
    for (auto _ : state) {
        host::Blt(primary, LEFT, left, SOURCE, false, true);
        host::Blt(primary, RIGHT, right, SOURCE, false, true);
        for (int y = 0; y < HEIGHT; ++y) {
            const std::uint8_t* from = primary.Row(y);
            std::uint32_t* to = picture.data() + static_cast<std::size_t>(y) * WIDTH;
            for (int x = 0; x < WIDTH; ++x) {
                to[x] = colours[from[x]];
            }
        }
        if (zoom == 1) {
            std::memcpy(buffer.data(), picture.data(), picture.size() * sizeof(std::uint32_t));
        } else {
            for (int y = 0; y < HEIGHT * zoom; ++y) {
                const std::uint32_t* from =
                    picture.data() + static_cast<std::size_t>(y / zoom) * WIDTH;
                std::uint32_t* to = buffer.data() + static_cast<std::size_t>(y) * WIDTH * zoom;
                for (int x = 0; x < WIDTH * zoom; ++x) {
                    to[x] = from[x / zoom];
                }
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ThroughPrimary)->Arg(1)->Arg(2);

void Direct(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const host::PixelSurface left = Playfield(1);
    const host::PixelSurface right = Playfield(2);
    std::uint32_t colours[256];
    Colours(colours);
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(WIDTH) * HEIGHT * zoom * zoom);
    host::RgbTarget target;
    target.pixels = buffer.data();
    target.stride = WIDTH * zoom;
    target.width = WIDTH;
    target.height = HEIGHT;
    target.zoom = zoom;
    for (auto _ : state) {
        host::BltToRgb(target, LEFT, left, SOURCE, colours);
        host::BltToRgb(target, RIGHT, right, SOURCE, colours);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Direct)->Arg(1)->Arg(2);

// A playfield of a match: black, with a star every few hundred pixels, moved down by `scroll`
// rows.
host::PixelSurface Starfield(int scroll) {
    host::PixelSurface s;
    s.Create(240, 320);
    std::memset(s.Pixels(), 0, 240 * 320);
    for (int i = 0; i < 300; ++i) {
        const int x = (i * 97) % 240;
        const int y = ((i * 61) % 320 + scroll) % 320;
        s.Row(y)[x] = static_cast<std::uint8_t>(1 + i % 200);
    }
    return s;
}

// Into the window's own buffer, which still holds the last frame: only what changed between
// two frames of scrolling stars is written.
void DirectKept(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const host::PixelSurface frames[2] = {Starfield(0), Starfield(1)};
    std::uint32_t colours[256];
    Colours(colours);
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(WIDTH) * HEIGHT * zoom * zoom);
    host::RgbTarget target;
    target.pixels = buffer.data();
    target.stride = WIDTH * zoom;
    target.width = WIDTH;
    target.height = HEIGHT;
    target.zoom = zoom;
    host::BltToRgb(target, LEFT, frames[0], SOURCE, colours);
    host::BltToRgb(target, RIGHT, frames[0], SOURCE, colours);
    int shown = 0;
    for (auto _ : state) {
        const int next = 1 - shown;
        host::BltToRgb(target, LEFT, frames[next], SOURCE, colours, &frames[shown]);
        host::BltToRgb(target, RIGHT, frames[next], SOURCE, colours, &frames[shown]);
        shown = next;
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DirectKept)->Arg(1)->Arg(2);

} // namespace
