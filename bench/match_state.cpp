// Saving, restoring and hashing the match's state, as rollback does up to eight times a frame:
// a match in full play (both fields busy, a special running) built from the game's own
// resources and a small "Enemy.dat".

#include "enemies/EnemyDataFormat.h"
#include "host/resources/ResourceTable.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"
#include "platform/CInputDevices.h"
#include "platform/CSurface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void WriteEnemyData(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    for (int t = 0; t < 6; ++t) {
        // Speeds 1 to 3, explosion size 1, 30 hit points, pictures side by side.
        AppendEnemyDataType(bytes, {1 + t % 3, 0, 1, 30, t * 20, 0, t * 20 + 19, 19});
    }
    AppendEnemyDataValue(bytes, END_OF_TYPES);
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class BusyMatch {
public:
    BusyMatch() {
        RegisterEmbeddedResources();
        m_dir = std::filesystem::temp_directory_path() / "zanbit-bench-state";
        std::filesystem::create_directories(m_dir);
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        WriteEnemyData("Enemy.dat");
        for (CSurface& p : m_playfields) {
            p.CreateOffscreen(240, 320, false);
        }
        m_input.CreateKeyboard();
        battle = std::make_unique<CBattle>(m_playfields, &m_input, nullptr, nullptr);
        battle->SetLevel(3);
        FrameInput input;
        for (int f = 0; f < 600; ++f) {
            for (PlayerInput& p : input.players) {
                p.keys = static_cast<std::uint8_t>(
                    (f % 40 < 20 ? INPUT_KEY_LEFT : INPUT_KEY_RIGHT) | INPUT_KEY_DEFEND);
            }
            if (f % 150 == 0) {
                battle->m_ships[0].m_specialGauge = 40;
                battle->m_ships[1].m_specialGauge = 70;
                input.players[0].keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
                input.players[1].keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
            }
            battle->Step(input);
        }
    }
    ~BusyMatch() {
        battle.reset();
        std::error_code ignored;
        std::filesystem::current_path(m_oldDir, ignored);
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::unique_ptr<CBattle> battle;

private:
    CSurface m_playfields[2];
    CInputDevices m_input;
    std::filesystem::path m_dir;
    std::filesystem::path m_oldDir;
};

BusyMatch& Match() {
    static BusyMatch match;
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
