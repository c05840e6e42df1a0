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

constexpr std::uint32_t REPLAY_FORMAT_VERSION = 2;
// Who played a recorded match (CReplay::Facts::mode); a file of format 1 says nothing.
constexpr std::uint8_t REPLAY_MODE_UNKNOWN = 0;
constexpr std::uint8_t REPLAY_MODE_TWO_PLAYERS = 1;
constexpr std::uint8_t REPLAY_MODE_VERSUS_CPU = 2;
constexpr std::uint8_t REPLAY_MODE_CPU_WATCH = 3;
constexpr std::uint8_t REPLAY_MODE_ARCADE = 4;
constexpr std::uint8_t REPLAY_MODE_NET = 5;
constexpr std::uint8_t REPLAY_MODE_LAST = REPLAY_MODE_NET;
// The largest CPU strength and round count a replay's facts may say.
constexpr std::uint8_t REPLAY_MAX_CPU_LEVEL = 9;
constexpr std::uint16_t REPLAY_MAX_WINS = 99;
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

    // What a list of replays shows of each, read from the file's header without playing it.
    struct Facts {
        bool known = false;     // false for a file of format 1
        std::int64_t began = 0; // seconds since 1970 (UTC); 0 when not said
        std::uint8_t mode = REPLAY_MODE_UNKNOWN;
        std::uint8_t cpuLevel[2] = {}; // each side's CPU strength; 0 for a person
        std::uint8_t gameLevel = 0;    // 1 to 3 (簡単, 普通, 難しい); 0 when not said
        std::uint16_t wins[2] = {};    // rounds each side had won when it ended
        std::uint8_t winner = 0;       // 1 or 2, the side with more rounds; 0 even
        std::uint32_t frames = 0;      // the replay's frames, as its payload holds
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
    // Only the header's facts (a few hundred bytes at most are read): true with the facts
    // unknown for a file of format 1, false with a one-line reason for one that is not a
    // replay or whose header is damaged. The rest of the file is not checked.
    static bool ReadFacts(const std::string& path, Facts* facts, std::string* problem);
    // The winner the rounds say: the side with more, 0 when even.
    static std::uint8_t WinnerOf(const std::uint16_t (&wins)[2]);

    // Whether the game would take these settings and this enemy data.
    static bool SettingsUsable(const std::int32_t (&settings)[SETTINGS_COUNT],
                               std::string* problem);
    static bool EnemyDataUsable(const std::uint8_t* data, std::size_t size, std::string* problem);
    // Whether play could have reached this state: every number in the range the game's code
    // gives it (docs/replay-format.md); the problem names the first that is not.
    static bool StateUsable(const CMatchState& state, std::string* problem);

    std::string m_gameVersion;
    // Written with the replay (its frames and its winner as the file holds them).
    Facts m_facts;
    std::int32_t m_settings[SETTINGS_COUNT] = {};
    std::vector<std::uint8_t> m_enemyData;
    CMatchState m_start = {};
    std::vector<FrameInput> m_frames;
    std::vector<Checkpoint> m_hashes;
};
