// The net match's rollback: the state before the first wrong frame restored and the frames
// since run again, as the session does it (each saved again on the way), on a match in full
// play built from the game's own resources and a small "Enemy.dat".

#include "bench/BenchMatch.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"
#include "net/CMatchNetGame.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

BenchMatch& Match() {
    static BenchMatch match("zanbit-bench-resim", BenchMatch::PlainTypes(), true);
    return match;
}

// A rollback of state.range(0) frames: the restore, then each frame saved and run again.
void BM_Resimulate(benchmark::State& state) {
    CBattle& battle = *Match().battle;
    const int frames = static_cast<int>(state.range(0));
    static CMatchNetGame game;
    FrameInput input;
    input.players[0].keys = INPUT_KEY_LEFT | INPUT_KEY_DEFEND;
    input.players[1].keys = INPUT_KEY_RIGHT | INPUT_KEY_ATTACK;
    std::int32_t settings[SETTINGS_COUNT] = {};
    game.Begin(&battle, settings, nullptr, 0);
    game.SaveState(0);
    for (auto _ : state) {
        game.LoadState(0);
        for (int f = 0; f < frames; ++f) {
            game.SaveState(1 + f);
            game.Step(static_cast<std::uint32_t>(f + 1), input);
        }
        benchmark::ClobberMemory();
    }
    game.LoadState(0);
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Resimulate)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace
