// The net match's rollback: the state before the first wrong frame restored and the frames
// since run again, as the session does it (each saved again on the way), on a match in full
// play built from the game's own resources and a small "Enemy.dat".

#include "enemies/EnemyDataFormat.h"
#include "host/resources/ResourceTable.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"
#include "net/CMatchNetGame.h"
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

void PutValue(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(((v >> 8) & 0xFF) ^ ENEMY_DATA_KEY));
    out.push_back(static_cast<std::uint8_t>((v & 0xFF) ^ ENEMY_DATA_KEY ^ ENEMY_DATA_FIXED));
}

void WriteEnemyData(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    for (int t = 0; t < 6; ++t) {
        PutValue(bytes, 1);         // frames
        PutValue(bytes, 1 + t % 3); // speed
        PutValue(bytes, 0);
        PutValue(bytes, 1);  // explosion size
        PutValue(bytes, 30); // hit points
        PutValue(bytes, t * 20);
        PutValue(bytes, 0);
        PutValue(bytes, t * 20 + 19);
        PutValue(bytes, 19);
    }
    PutValue(bytes, END_OF_TYPES);
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class BusyMatch {
public:
    BusyMatch() {
        RegisterEmbeddedResources();
        m_dir = std::filesystem::temp_directory_path() / "zanbit-bench-resim";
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
