/*
 * Builds a real match in a scratch folder and clears both away again. The constructor makes that
 * folder current and writes the enemy file before it creates the match, and the destructor works
 * backwards from there. The current folder belongs to the whole process, so overlapping matches
 * must end in reverse order.
 */
#include "bench/BenchMatch.h"

#include "host/resources/ResourceTable.h"

#include <cstdint>
#include <fstream>

std::vector<EnemyDataType> BenchMatch::PlainTypes() {
    std::vector<EnemyDataType> types;
    for (int t = 0; t < 6; ++t) {
        // Type 4, for example, gets speed 2 and the picture from 80,0 to 99,19.
        types.push_back({1 + t % 3, 0, 1, 30, t * 20, 0, t * 20 + 19, 19});
    }
    return types;
}

void BenchMatch::WriteEnemyData(const std::vector<EnemyDataType>& types) {
    std::vector<std::uint8_t> bytes;
    for (const EnemyDataType& type : types) {
        AppendEnemyDataType(bytes, type);
    }
    AppendEnemyDataValue(bytes, END_OF_TYPES);
    // The unnamed stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(ENEMY_DATA_FILE_NAME, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

BenchMatch::BenchMatch(const char* folder, const std::vector<EnemyDataType>& types, bool busy) {
    RegisterEmbeddedResources();
    m_dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(m_dir);
    m_oldDir = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    WriteEnemyData(types);
    for (CSurface& p : m_playfields) {
        p.CreateOffscreen(240, 320, false);
    }
    m_input.CreateKeyboard();
    battle = std::make_unique<CBattle>(m_playfields, &m_input, nullptr, nullptr);
    battle->SetLevel(3);
    if (busy) {
        PlayBusy();
    }
}

BenchMatch::~BenchMatch() {
    // Declared first, the match would otherwise be destroyed last, after the playfields and input
    // it was given.
    battle.reset();
    std::error_code ignored;
    std::filesystem::current_path(m_oldDir, ignored);
    std::filesystem::remove_all(m_dir, ignored);
}

void BenchMatch::PlayBusy() {
    FrameInput input;
    for (int f = 0; f < 600; ++f) {
        for (PlayerInput& p : input.players) {
            p.keys = static_cast<std::uint8_t>((f % 40 < 20 ? INPUT_KEY_LEFT : INPUT_KEY_RIGHT) |
                                               INPUT_KEY_DEFEND);
        }
        // Frames 0, 150, 300 and 450; the keys are set afresh each frame, so the press lasts one
        // frame.
        if (f % 150 == 0) {
            battle->m_ships[0].m_specialGauge = 40;
            battle->m_ships[1].m_specialGauge = 70;
            input.players[0].keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
            input.players[1].keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
        }
        battle->Step(input);
    }
}
