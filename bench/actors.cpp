// One frame of both players' actors at full load: 40 enemies and 80 bullets in each
// playfield, every enemy tested against every bullet, in the match's order of calls.

#include "bench/BenchMatch.h"
#include "enemies/CBulletPool.h"
#include "enemies/CEnemyManager.h"
#include "enemies/EnemyDataFormat.h"
#include "platform/CRandom.h"
#include "platform/CSoundEffect.h"
#include "platform/CSurface.h"
#include "ship/CPlayerShip.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Six types that stand still, so that the load stays full frame after frame; the evasive ones
// still run their whole course, dodge and firing logic.
const std::vector<EnemyDataType> STILL_TYPES = {
    {0, 0, 1, 1000, 0, 0, 20, 20},    {0, 0, 2, 1000, 20, 0, 50, 20},
    {0, 0, 3, 1000, 50, 0, 90, 30},   {0, 0, 1, 1000, 90, 0, 110, 20},
    {0, 0, 1, 1000, 110, 0, 130, 20}, {0, 0, 1, 1000, 130, 0, 136, 6},
};

// Fills a sheet with values from 1 to 250, so that no pixel is 0: at x 10, y 20 the sum is 330,
// which leaves 80 and gives 81.
void MakeSheet(CSurface& s, int w, int h) {
    s.CreateOffscreen(w, h, true);
    s.SetColorKey();
    host::PixelSurface& p = *s.Surface();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.Row(y)[x] = static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 250);
        }
    }
}

// One player's actors and the field they are drawn on. The enemy manager is held by pointer so
// that it can be created late, once the enemy file has been written.
struct Side {
    CPlayerShip ship;
    std::unique_ptr<CEnemyManager> enemies;
    CBulletPool bullets;
    CSurface field;
};

class Actors {
public:
    Actors() {
        m_dir = std::filesystem::temp_directory_path() /
                ("zanbit-bench-actors-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        BenchMatch::WriteEnemyData(STILL_TYPES);
        MakeSheet(m_enemySheet, ENEMY_SHEET_WIDTH, ENEMY_SHEET_HEIGHT);
        MakeSheet(m_bulletSheet, 50, 320);
        MakeSheet(m_shipSheet, 250, 130);
        MakeSheet(m_hudSheet, 210, 110);
        for (int p = 0; p < 2; ++p) {
            Side& s = m_sides[p];
            s.enemies = std::make_unique<CEnemyManager>();
            s.field.CreateOffscreen(240, 320, true);
            s.ship.Share(&m_rand, &m_explosion);
            s.ship.Bind(&m_shipSheet, &m_hudSheet, &s.field, m_sounds, p);
            s.ship.m_level = 2;
            s.ship.m_posX = 150;
            s.ship.m_posY = 220;
            s.bullets.Bind(&m_bulletSheet, &s.field);
            s.enemies->UseRandom(&m_rand);
            s.enemies->Bind(&m_enemySheet, &s.field, m_sounds, &s.ship, &s.bullets);
            s.enemies->m_level = 2;
            // 40 enemies in the upper left, clear of the ship and of the laser's column.
            for (int i = 0; i < MAX_ENEMIES; ++i) {
                s.enemies->Spawn(5 + (i % 8) * 17, 5 + (i / 8) * 22, 0, 0, i % 6);
            }
            // 80 player's shots in the lower left, standing still, missing every enemy.
            for (int j = 0; j < MAX_BULLETS; ++j) {
                s.bullets.Fire((j % 10) * 9, 150 + (j / 10) * 16, 0, 0, 0);
            }
        }
        std::filesystem::current_path(m_oldDir);
    }
    ~Actors() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // draw false leaves out every copy (the ships' Update and both Draw calls) to show what
    // the game logic alone costs.
    void Frame(bool draw = true) {
        // Every step is done for both sides before the next one begins, so neither side runs ahead
        // of the other within a frame.
        for (Side& s : m_sides) {
            s.enemies->FireLaser(s.ship.m_posX + 20, s.ship.m_posY);
        }
        for (Side& s : m_sides) {
            s.enemies->ChargeGauge(s.ship);
        }
        for (Side& s : m_sides) {
            s.ship.CheckDefeated();
        }
        for (Side& s : m_sides) {
            s.enemies->Update();
        }
        for (Side& s : m_sides) {
            s.bullets.Update();
        }
        for (Side& s : m_sides) {
            s.enemies->CheckShots(s.bullets);
        }
        for (Side& s : m_sides) {
            s.enemies->CheckShip(s.ship);
        }
        for (Side& s : m_sides) {
            s.bullets.CheckShip(s.ship);
        }
        // Both modes have run the same logic up to here, so the difference between the two
        // benchmarks is the cost of the drawing.
        if (!draw) {
            return;
        }
        for (Side& s : m_sides) {
            s.ship.Update();
        }
        for (Side& s : m_sides) {
            s.enemies->Draw();
            s.bullets.Draw();
        }
    }

    // Adds up both sides, looking at every slot rather than stopping at the last one in use.
    int Count(bool bullets) const {
        int n = 0;
        for (const Side& s : m_sides) {
            if (bullets) {
                for (int j = 0; j < MAX_BULLETS; ++j) {
                    // The flag itself is added, which counts correctly as long as a slot in use
                    // holds 1.
                    n += s.bullets.m_active[j];
                }
            } else {
                for (int i = 0; i < MAX_ENEMIES; ++i) {
                    n += s.enemies->IsFlying(i);
                }
            }
        }
        return n;
    }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_oldDir;
    CSurface m_enemySheet;
    CSurface m_bulletSheet;
    CSurface m_shipSheet;
    CSurface m_hudSheet;
    CSoundEffect m_sounds[SOUND_SLOT_COUNT];
    // What a battle would own for its two sides: one generator, one explosion cycle.
    CRandom m_rand;
    ShipExplosionCycle m_explosion;
    // Declared last and so destroyed first, before the sheets and sounds the sides are bound to.
    Side m_sides[2];
};

// The setup stays outside the timed loop, and one set of actors serves all iterations.
void Run(benchmark::State& state, bool draw) {
    Actors actors;
    for (auto _ : state) {
        actors.Frame(draw);
    }
    const int enemies = actors.Count(false);
    const int bullets = actors.Count(true);
    // Expects 80 enemies and 160 bullets after the last frame. If some were lost, the later frames
    // had less to do and the average would look too good, so the run is reported as an error.
    if (enemies != 2 * MAX_ENEMIES || bullets != 2 * MAX_BULLETS) {
        state.SkipWithError("the load did not stay full");
    }
    state.counters["enemies"] = enemies;
    state.counters["bullets"] = bullets;
}
void BM_ActorsFrameFullLoad(benchmark::State& state) {
    Run(state, true);
}
void BM_ActorsLogicOnlyFullLoad(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_ActorsFrameFullLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActorsLogicOnlyFullLoad)->Unit(benchmark::kMicrosecond);

} // namespace
