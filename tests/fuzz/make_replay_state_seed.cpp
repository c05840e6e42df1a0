// Writes the edited-replay fuzzer's seeds: replays recorded from the middle of a match in the
// match tests' world, each just as a special attack is let loose, so that the frames before
// the edit bring bullets, enemies and a running effect into the state. Each seed is the input
// fuzz_replay_state reads: u32 length, the replay file, the frames before the edit, and edits
// that leave the state as it is.
//
//   make_replay_state_seed OUT_DIR

#include "MatchWorld.h"

#include "platform/SettingsFormat.h"
#include "replay/CReplay.h"
#include "replay/CReplayRecorder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int LEAD_FRAMES = 400; // played before the recording begins
constexpr int RECORDED_FRAMES = 240;
constexpr std::uint8_t FRAMES_BEFORE_EDIT = 80;
constexpr int SEED_EDITS = 4;

// Held keys that change every few frames, from a small generator of their own.
class Keys {
public:
    explicit Keys(std::uint32_t seed) : m_state(seed) {}
    FrameInput Next() {
        m_state = m_state * 1103515245u + 12345u;
        FrameInput in;
        if ((m_state >> 8) % 8 == 0) {
            m_held[0] = static_cast<std::uint8_t>((m_state >> 12) & 0x6F);
            m_held[1] = static_cast<std::uint8_t>((m_state >> 20) & 0x6F);
        }
        in.players[0].keys = m_held[0];
        in.players[1].keys = m_held[1];
        return in;
    }

private:
    std::uint32_t m_state;
    std::uint8_t m_held[2] = {INPUT_KEY_DEFEND, INPUT_KEY_DEFEND};
};

// A replay of RECORDED_FRAMES frames whose first one lets loose the special of the gauge.
std::vector<std::uint8_t> Record(int gauge, std::uint32_t seed) {
    match_test::MatchWorld world;
    world.Battle().m_rand.SetState(seed);
    world.Start();
    Keys keys(seed);
    for (int f = 0; f < LEAD_FRAMES; ++f) {
        world.Battle().Step(keys.Next());
    }
    world.Battle().m_ships[0].m_specialGauge = gauge;
    std::int32_t settings[SETTINGS_COUNT] = {};
    const std::vector<std::uint8_t> enemyData = match_test::EnemyData();
    CReplayRecorder recorder;
    recorder.Begin(world.battle.get(), settings, enemyData.data(), enemyData.size());
    for (int f = 0; f < RECORDED_FRAMES; ++f) {
        FrameInput in = keys.Next();
        if (f == 0) {
            in.players[0].keys = INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
        }
        world.Battle().Step(recorder.NextInput(in));
    }
    std::vector<std::uint8_t> file;
    recorder.Finish().Encode(&file);
    return file;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_replay_state_seed OUT_DIR\n");
        return 2;
    }
    // The bands of the splitting shot, the spiral, the eight-way burst and the twin turrets.
    const struct {
        const char* name;
        int gauge;
    } seeds[] = {{"splitting-shot", 45}, {"spiral", 55}, {"burst", 75}, {"turrets", 95}};
    for (const auto& s : seeds) {
        const std::vector<std::uint8_t> replay =
            Record(s.gauge, 7u + static_cast<unsigned>(s.gauge));
        CReplay check;
        std::string problem;
        if (!check.Decode(replay.data(), replay.size(), &problem)) {
            std::fprintf(stderr, "make_replay_state_seed: the %s replay is refused: %s\n", s.name,
                         problem.c_str());
            return 1;
        }
        std::vector<std::uint8_t> seed;
        const auto length = static_cast<std::uint32_t>(replay.size());
        for (int b = 0; b < 4; ++b) {
            seed.push_back(static_cast<std::uint8_t>(length >> (8 * b)));
        }
        seed.insert(seed.end(), replay.begin(), replay.end());
        seed.push_back(FRAMES_BEFORE_EDIT);
        // Edits that change nothing (the match has started), as room for the fuzzer's own.
        for (int e = 0; e < SEED_EDITS; ++e) {
            seed.insert(seed.end(), {0, 0, 1, 0, 0, 0});
        }
        const std::string path = std::string(argv[1]) + "/" + s.name;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(seed.data(), 1, seed.size(), out) != seed.size()) {
            std::fprintf(stderr, "make_replay_state_seed: cannot write %s\n", path.c_str());
            if (out) {
                std::fclose(out);
            }
            return 1;
        }
        std::fclose(out);
    }
    return 0;
}
