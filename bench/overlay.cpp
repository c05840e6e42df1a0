// What the overlay costs a paint at 960x640 (the picture twice its size): the round's two
// labels, the playback's bar, and the pause menu, each drawn by COverlayPainter into a 32-bit
// buffer as the window's paint draws them after the picture; and reading unifont's glyphs
// once at the start. A paint that draws the overlay also gives up the kept buffer, whose cost
// bench_present shows (Direct against DirectKept).
#include "app/CPixelFont.h"
#include "app/qt/COverlayPainter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int WIDTH = 960;
constexpr int HEIGHT = 640;

const CPixelFont& Font() {
    static CPixelFont font;
    static bool loaded = false;
    if (!loaded) {
        std::string problem;
        loaded = font.LoadSystem(&problem);
    }
    return font;
}

void Labels(COverlayPainter& overlay, int u) {
    const char* texts[2] = {"1P", "CPU Lv3"};
    for (int side = 0; side < 2; ++side) {
        const int width = overlay.TextWidth(texts[side]) + 8 * u;
        const int cx = side == 0 ? WIDTH / 4 : WIDTH * 3 / 4;
        const QRect box(cx - width / 2, 52, width, overlay.TextHeight() + 6 * u);
        overlay.Panel(box);
        overlay.Text(box.left() + 4 * u, box.top() + 3 * u, texts[side], COverlayPainter::TEXT);
    }
}

void PauseMenu(COverlayPainter& overlay, int u) {
    const QRect box(308, 206, 344, 264);
    overlay.Panel(box);
    overlay.TextCentered(box.center().x(), box.top() + 8 * u, "PAUSE", COverlayPainter::HIGHLIGHT,
                         2);
    const char* items[4] = {"ｹﾞｰﾑに戻る", "最初からやり直す", "CPUの強さ ◀ Lv3 ▶", "ﾀｲﾄﾙに戻る"};
    int y = box.top() + 56 * u;
    for (int i = 0; i < 4; ++i) {
        if (i == 0) {
            overlay.Mark(box.left() + 12 * u, y + 4 * u, COverlayPainter::MARK_CURSOR,
                         COverlayPainter::HIGHLIGHT);
        }
        overlay.Text(box.left() + 24 * u, y, items[i],
                     i == 0 ? COverlayPainter::HIGHLIGHT : COverlayPainter::DIM);
        y += overlay.TextHeight() + 4 * u;
    }
}

void PlaybackBar(COverlayPainter& overlay, int u) {
    const QRect box(16, 556, 928, overlay.TextHeight() + 8 * u);
    overlay.Panel(box);
    overlay.Mark(box.left() + 4 * u, box.top() + 8 * u, COverlayPainter::MARK_FAST,
                 COverlayPainter::TEXT);
    int x = box.left() + 16 * u;
    x += overlay.Text(x, box.top() + 4 * u, "0:06 / 0:07", COverlayPainter::TEXT) + 6 * u;
    x += overlay.Text(x, box.top() + 4 * u, "x4", COverlayPainter::HIGHLIGHT) + 6 * u;
    overlay.Bar(QRect(x, box.top() + 9 * u, box.right() - 4 * u - x, 6 * u), 0.8);
}

template <void (*Draw)(COverlayPainter&, int)> void Overlay(benchmark::State& state) {
    QImage buffer(WIDTH, HEIGHT, QImage::Format_RGB32);
    buffer.fill(Qt::black);
    const CPixelFont& font = Font();
    if (!font.Loaded()) {
        state.SkipWithError("unifont is not installed");
        return;
    }
    for (auto _ : state) {
        QPainter painter(&buffer);
        COverlayPainter overlay(painter, font, COverlayPainter::UnitFor(buffer.rect()));
        Draw(overlay, overlay.Unit());
        painter.end();
        benchmark::DoNotOptimize(buffer.constBits());
    }
}

void LoadFont(benchmark::State& state) {
    for (auto _ : state) {
        CPixelFont font;
        std::string problem;
        if (!font.LoadSystem(&problem)) {
            state.SkipWithError("unifont is not installed");
            return;
        }
        benchmark::DoNotOptimize(font.Loaded());
    }
}

} // namespace

BENCHMARK_TEMPLATE(Overlay, Labels)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Overlay, PlaybackBar)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Overlay, PauseMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadFont)->Unit(benchmark::kMillisecond);
