#pragma once

// One recorded match, in memory and as a ".zrp" file (docs/replay-format.md): the settings in
// force at its start, the "Enemy.dat" it was played with, the match's state at its first
// frame, each frame's input, and state hashes every 100 frames and at its last frame.
//
// Reading checks everything before anything is taken: a file that is not a replay, of a newer
// format, cut short, damaged, or whose settings or enemy data the game would not take is
// refused with a one-line reason, and the replay is left as it was.

#include "match/CMatchState.h"
#include "match/FrameInput.h"
#include "platform/SettingsFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t REPLAY_FORMAT_VERSION = 1;
constexpr int REPLAY_HASH_PERIOD = 100; // frames between stored hashes
// Whether a replay stores the state's hash after its first `frames` frames (its last frame's
// hash is stored in any case, by whoever ends it).
constexpr bool ReplayStoresHashAfter(std::size_t frames) {
    return frames > 0 && frames % REPLAY_HASH_PERIOD == 0;
}
// A file longer than this is refused unread; an hour's part is far below it.
constexpr std::size_t REPLAY_MAX_FILE_BYTES = 16u << 20;
constexpr std::uint32_t REPLAY_MAX_FRAMES = 2000000;

class CReplay {
public:
    struct Checkpoint {
        std::uint32_t frame; // the hash of the state after this many frames of the replay
        std::uint64_t hash;
    };

    // The game's version, as "major.minor".
    static const char* GameVersion();

    // A replay of this game about to be recorded: these settings and enemy data, no frame and
    // no hash yet (the start state is the recorder's to set).
    void BeginRecording(const std::int32_t (&settings)[SETTINGS_COUNT],
                        const std::uint8_t* enemyData, std::size_t enemyDataSize);

    // The whole file.
    void Encode(std::vector<std::uint8_t>* out) const;
    bool Decode(const std::uint8_t* data, std::size_t size, std::string* problem);

    // Written whole or not at all (a temporary file renamed over the name).
    bool SaveFile(const std::string& path, std::string* problem) const;
    bool LoadFile(const std::string& path, std::string* problem);

    // Whether the game would take these settings and this enemy data.
    static bool SettingsUsable(const std::int32_t (&settings)[SETTINGS_COUNT],
                               std::string* problem);
    static bool EnemyDataUsable(const std::uint8_t* data, std::size_t size, std::string* problem);
    // Whether play could have reached this state: every number in the range the game's code
    // gives it (docs/replay-format.md); the problem names the first that is not.
    static bool StateUsable(const CMatchState& state, std::string* problem);

    std::string m_gameVersion;
    std::int32_t m_settings[SETTINGS_COUNT] = {};
    std::vector<std::uint8_t> m_enemyData;
    CMatchState m_start = {};
    std::vector<FrameInput> m_frames;
    std::vector<Checkpoint> m_hashes;
};
