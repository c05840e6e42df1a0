// Saving, restoring and hashing the match's state, as rollback does up to eight times a frame:
// a match in full play (both fields busy, a special running) built from the game's own
// resources and a small "Enemy.dat".

#include "bench/BenchMatch.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"

#include <benchmark/benchmark.h>

namespace {

BenchMatch& Match() {
    static BenchMatch match("zanbit-bench-state", BenchMatch::PlainTypes(), true);
    return match;
}

void BM_SaveState(benchmark::State& state) {
    CBattle& battle = *Match().battle;
    CMatchState saved;
    for (auto _ : state) {
        saved.Save(battle);
        benchmark::DoNotOptimize(saved);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(MATCH_STATE_BYTES);
}
BENCHMARK(BM_SaveState);

void BM_RestoreState(benchmark::State& state) {
    CBattle& battle = *Match().battle;
    CMatchState saved;
    saved.Save(battle);
    for (auto _ : state) {
        saved.Restore(battle);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RestoreState);

void BM_HashState(benchmark::State& state) {
    CMatchState saved;
    saved.Save(*Match().battle);
    for (auto _ : state) {
        benchmark::DoNotOptimize(saved.Hash());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HashState);

} // namespace
