#pragma once

#include "enemies/EnemyDataFormat.h"
#include "match/CBattle.h"
#include "platform/CInputDevices.h"
#include "platform/CSurface.h"

#include <filesystem>
#include <memory>
#include <vector>

// A match for the benchmarks, built from the game's own resources: a scratch folder of its own
// under the system's temporary folder, the current folder while the match lives, with an
// "Enemy.dat" of the given types; both playfields offscreen, the keyboard, the hard level.
// A busy match has then played 600 frames in full play: both sides sway from side to side
// behind their shields and send a special attack every 150 frames, so that both fields are busy.
class BenchMatch {
public:
    // Six plain types: speeds 1 to 3, explosion size 1, 30 hit points, pictures side by side.
    static std::vector<EnemyDataType> PlainTypes();
    // "Enemy.dat" in the current folder, holding these types.
    static void WriteEnemyData(const std::vector<EnemyDataType>& types);

    BenchMatch(const char* folder, const std::vector<EnemyDataType>& types, bool busy);
    ~BenchMatch();
    BenchMatch(const BenchMatch&) = delete;
    BenchMatch& operator=(const BenchMatch&) = delete;

    std::unique_ptr<CBattle> battle;

private:
    void PlayBusy();

    CSurface m_playfields[2];
    CInputDevices m_input;
    std::filesystem::path m_dir;
    std::filesystem::path m_oldDir;
};
