// The CPU player's decision, which runs every frame for each side it plays: measured over states
// recorded from a CPU-against-CPU match at the hard game level in which both fields are kept
// busy (the twin turrets and the crossfire drop sent every few seconds, on top of the rocks).
// Each recorded state is the match and the deciding player just before a decision; every
// timing restores them and times the decision alone. The counters give the median and the
// worst state's time (the fastest of a few tries of each state, so that a stray interruption
// of the machine does not count as the decision's cost).

#include "bench/BenchMatch.h"
#include "cpu/CCpuInputSource.h"
#include "cpu/CCpuPlayer.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Types 0 to 5 of the sizes and speeds the game's own table has in kind.
std::vector<EnemyDataType> GameLikeTypes() {
    struct Type {
        int speed, explosion, hp, w, h;
    };
    const Type types[] = {{3, 1, 1, 40, 40}, {2, 2, 2, 40, 30}, {1, 3, 3, 60, 50},
                          {2, 1, 2, 30, 30}, {2, 1, 2, 30, 30}, {4, 1, 1, 6, 6}};
    std::vector<EnemyDataType> out;
    int left = 0;
    for (const Type& t : types) {
        out.push_back({t.speed, 0, t.explosion, t.hp, left, 0, left + t.w, t.h});
        left += t.w;
    }
    return out;
}

struct Recorded {
    CMatchState match;
    CCpuPlayer player;
    int things;
};

struct RecordedMatch {
    static constexpr int FRAMES = 12000;
    static constexpr int EVERY = 20;

    RecordedMatch() {
        CCpuInputSource cpu(battle);
        cpu.SetSide(0, 5, 1);
        cpu.SetSide(1, 5, 2);
        for (int f = 0; f < FRAMES; ++f) {
            if (f % 400 == 0 && battle->m_started) {
                // Both fields get a burst of bullets now and then.
                battle->m_ships[0].m_specialGauge = 95;
                battle->m_ships[1].m_specialGauge = 65;
            }
            if (f % EVERY == 0 && battle->m_started) {
                for (int side = 0; side < 2; ++side) {
                    Recorded r;
                    r.match.Save(*battle);
                    r.player = cpu.Player(side);
                    CCpuPlayer probe = r.player;
                    probe.Decide(*battle);
                    r.things = probe.Things();
                    states.push_back(r);
                }
            }
            battle->Step(cpu.NextInput(FrameInput()));
        }
    }

    BenchMatch bench{"zanbit-bench-cpu", GameLikeTypes(), false};
    CBattle* battle = bench.battle.get();
    std::vector<Recorded> states;
};

RecordedMatch& Match() {
    static RecordedMatch match;
    return match;
}

double TimeDecision(RecordedMatch& m, const Recorded& r, int level) {
    r.match.Restore(*m.battle);
    CCpuPlayer player = r.player;
    player.SetLevel(level);
    const auto start = std::chrono::steady_clock::now();
    const PlayerInput input = player.Decide(*m.battle);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(input);
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// Every recorded state in turn; the counters are over the states.
void BM_CpuDecision(benchmark::State& state) {
    RecordedMatch& m = Match();
    const int level = static_cast<int>(state.range(0));
    std::size_t next = 0;
    for (auto _ : state) {
        const double us = TimeDecision(m, m.states[next], level);
        state.SetIterationTime(us / 1e6);
        next = (next + 1) % m.states.size();
    }
    std::vector<double> best(m.states.size());
    int most = 0;
    for (std::size_t i = 0; i < m.states.size(); ++i) {
        double fastest = 1e9;
        for (int t = 0; t < 5; ++t) {
            fastest = std::min(fastest, TimeDecision(m, m.states[i], level));
        }
        best[i] = fastest;
        most = std::max(most, m.states[i].things);
    }
    std::sort(best.begin(), best.end());
    state.counters["states"] = static_cast<double>(best.size());
    state.counters["median_us"] = best[best.size() / 2];
    state.counters["worst_us"] = best.back();
    state.counters["most_things"] = most;
}
BENCHMARK(BM_CpuDecision)->Arg(1)->Arg(3)->Arg(5)->UseManualTime();

// The busiest recorded state alone.
void BM_CpuDecisionBusiest(benchmark::State& state) {
    RecordedMatch& m = Match();
    std::size_t busiest = 0;
    for (std::size_t i = 0; i < m.states.size(); ++i) {
        if (m.states[i].things > m.states[busiest].things) {
            busiest = i;
        }
    }
    for (auto _ : state) {
        state.SetIterationTime(TimeDecision(m, m.states[busiest], 5) / 1e6);
    }
    state.counters["things"] = m.states[busiest].things;
}
BENCHMARK(BM_CpuDecisionBusiest)->UseManualTime();

// Beyond anything recorded: every bullet slot and every enemy slot of the field taken, all of
// them around the ship and creeping on (a pixel a frame, so that none hits it), from the frame
// they appear to well past the slowest reaction at level 5, when all of them are noticed and
// the plan is weighed again. The counters are over those frames.
void BM_CpuDecisionFullField(benchmark::State& state) {
    RecordedMatch& m = Match();
    CBattle& battle = *m.battle;
    m.states.front().match.Restore(battle);
    CCpuPlayer player = m.states.front().player;
    CBulletPool& pool = battle.m_bullets[0];
    CEnemyManager& enemies = battle.m_enemies[0];
    battle.m_ships[0].m_posX = 110;
    battle.m_ships[0].m_posY = 225;
    for (int i = 0; i < MAX_BULLETS; ++i) {
        pool.m_active[i] = 1;
        pool.m_kind[i] = 3;
        pool.m_pos[i] = {10 + (i * 37) % 220, 20 + (i * 53) % 130};
        pool.m_dir[i] = {(i % 3) - 1, 1};
    }
    pool.m_lastIndex = MAX_BULLETS - 1;
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        enemies.m_active[i] = 1;
        enemies.m_type[i] = i % 3;
        enemies.m_state[i] = 0;
        enemies.m_pos[i] = {(i * 41) % 200, (i * 29) % 120};
        enemies.m_dir[i] = {0, 1};
    }
    enemies.m_lastIndex = MAX_ENEMIES - 1;
    const CpuLevel& top = CPU_LEVELS[CPU_LEVEL_MAX];
    const int frames = top.reactionFrames + top.reactionSpread + 10;
    std::vector<Recorded> full;
    for (int f = 0; f < frames; ++f) {
        Recorded r;
        r.match.Save(battle);
        r.player = player;
        r.things = 0;
        full.push_back(r);
        player.Decide(battle);
        full.back().things = player.Things();
        for (int i = 0; i < MAX_BULLETS; ++i) {
            pool.m_pos[i].x += pool.m_dir[i].x;
            pool.m_pos[i].y += pool.m_dir[i].y;
        }
        for (int i = 0; i < MAX_ENEMIES; ++i) {
            enemies.m_pos[i].y += 1;
        }
    }
    std::size_t next = 0;
    for (auto _ : state) {
        state.SetIterationTime(TimeDecision(m, full[next], CPU_LEVEL_MAX) / 1e6);
        next = (next + 1) % full.size();
    }
    std::vector<double> best(full.size());
    int most = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        double fastest = 1e9;
        for (int t = 0; t < 5; ++t) {
            fastest = std::min(fastest, TimeDecision(m, full[i], CPU_LEVEL_MAX));
        }
        best[i] = fastest;
        most = std::max(most, full[i].things);
    }
    std::sort(best.begin(), best.end());
    state.counters["frames"] = static_cast<double>(best.size());
    state.counters["median_us"] = best[best.size() / 2];
    state.counters["worst_us"] = best.back();
    state.counters["things"] = most;
}
BENCHMARK(BM_CpuDecisionFullField)->UseManualTime();

} // namespace
