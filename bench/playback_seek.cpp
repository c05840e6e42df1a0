// A seek in a replay's playback after its first play-through: the nearest snapshot restored
// and the frames from it to the one sought run again muted, as the window's keys and bar do
// it. The replay is ten minutes (60000 frames) of a match played on the game's own
// resources, both sides swaying and firing; the seeks go all over it in a fixed order.
// Counters: each seek's time in milliseconds, min, median and max, and the first play's.

#include "app/CPlaybackSession.h"
#include "bench/BenchMatch.h"
#include "match/CBattle.h"
#include "match/CMatchStep.h"
#include "platform/CMidiPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t REPLAY_FRAMES = 60000;
constexpr int SEEKS = 500;

CReplay TenMinutes(CBattle& battle) {
    CReplay replay;
    std::ifstream file("Enemy.dat", std::ios::binary);
    replay.m_enemyData.assign(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
    replay.m_start.Save(battle);
    replay.m_frames.resize(REPLAY_FRAMES);
    for (std::size_t f = 0; f < REPLAY_FRAMES; ++f) {
        FrameInput& input = replay.m_frames[f];
        input.players[0].keys = static_cast<std::uint8_t>(
            (f % 40 < 20 ? INPUT_KEY_LEFT : INPUT_KEY_RIGHT) | (f % 7 < 3 ? INPUT_KEY_ATTACK : 0));
        input.players[1].keys = static_cast<std::uint8_t>(
            (f % 54 < 27 ? INPUT_KEY_RIGHT : INPUT_KEY_LEFT) | (f % 9 < 4 ? INPUT_KEY_ATTACK : 0) |
            (f % 300 < 60 ? INPUT_KEY_DEFEND : 0));
    }
    return replay;
}

void BM_SeekAnywhereInTenMinutes(benchmark::State& state) {
    BenchMatch match("zanbit-bench-seek", BenchMatch::PlainTypes(), false);
    CMidiPlayer music;
    CMatchStep step(match.battle.get());
    CPlaybackSession playback(match.battle.get(), &step, &music, nullptr);
    playback.Start(TenMinutes(*match.battle), "bench");
    const auto firstStart = std::chrono::steady_clock::now();
    while (playback.Played() < playback.Length()) {
        playback.Tick();
    }
    const double firstPlay =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - firstStart).count();

    static double times[SEEKS];
    int count = 0;
    std::uint32_t seed = 12345;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u; // the seeks' order, the same every run
        const std::size_t target = (seed >> 8) % (REPLAY_FRAMES + 1);
        const auto start = std::chrono::steady_clock::now();
        playback.Seek(target);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (count < SEEKS) {
            times[count++] = ms;
        }
        if (playback.Played() != target) {
            state.SkipWithError("the seek did not reach its frame");
            break;
        }
    }
    std::sort(times, times + count);
    if (count > 0) {
        state.counters["min_ms"] = times[0];
        state.counters["median_ms"] = times[count / 2];
        state.counters["max_ms"] = times[count - 1];
    }
    state.counters["first_play_s"] = firstPlay;
    playback.End();
}
BENCHMARK(BM_SeekAnywhereInTenMinutes)->Iterations(SEEKS)->Unit(benchmark::kMillisecond);

} // namespace
