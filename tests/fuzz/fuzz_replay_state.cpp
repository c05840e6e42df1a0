// Plays replays whose first state is edited: the input is a whole replay, the number of its
// frames to play before the edit, and edits of words of the state reached there (which word,
// which value). The state is written as the first state of a replay of the next frames; when
// the reader takes that replay it is played as --verify plays it. Whatever the edits, the game
// must neither end (the failed sprite copy) nor run into undefined behaviour: the reader takes
// only states play could have reached.
//
// Input: u32 length L, L bytes of a replay file, u8 frames before the edit, then 6-byte edits
// (u16 word index, taken modulo the state's words; u32 value), all little-endian.

#include "MatchWorld.h"

#include "match/CMatchState.h"
#include "replay/CReplay.h"
#include "replay/CReplayPlayer.h"
#include "support/ExitHook.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t STATE_WORDS = MATCH_STATE_BYTES / 4;
constexpr std::size_t EDIT_BYTES = 6;
constexpr std::size_t MAX_EDITS = 16;
constexpr std::uint32_t MAX_FRAMES_BEFORE = 95;
// Frames played from the edited state: enough for what it holds to move, draw and collide.
constexpr std::uint32_t FRAMES_AFTER = 40;

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

match_test::MatchWorld& World() {
    // One world for the whole run: each input restores its own state into it.
    static match_test::MatchWorld* world = new match_test::MatchWorld();
    return *world;
}

// Plays every frame of the replay into the world (its exits, with the world's hook, throw).
void Play(const CReplay& replay) {
    CBattle& battle = World().Battle();
    CReplayPlayer player;
    player.Begin(&replay, &battle);
    while (!player.Done()) {
        battle.Step(player.NextInput(FrameInput()));
    }
    player.Finish();
    player.End();
}

} // namespace

// Only what follows the replay is mutated: the replay stays whole and taken, so that every input
// reaches its edits.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int) {
    if (size < 4 || Le32(data) > size - 4 || 4 + Le32(data) >= maxSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    const std::size_t head = 4 + Le32(data);
    return head + LLVMFuzzerMutate(data + head, size - head, maxSize - head);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    const std::uint32_t length = Le32(data);
    if (length > size - 5) {
        return 0;
    }
    CReplay original;
    std::string problem;
    if (!original.Decode(data + 4, length, &problem)) {
        return 0;
    }
    const std::uint8_t* rest = data + 4 + length;
    const std::size_t restSize = size - 4 - length;
    const std::uint32_t before = rest[0] % (MAX_FRAMES_BEFORE + 1);
    if (original.m_frames.size() < before + 1) {
        return 0;
    }

    try {
        // The state `before` frames into the replay.
        CReplay lead = original;
        lead.m_frames.resize(before);
        lead.m_hashes.clear();
        Play(lead);
        CMatchState reached;
        reached.Save(World().Battle());

        std::uint8_t words[MATCH_STATE_BYTES];
        reached.Serialize(words);
        const std::size_t edits = std::min((restSize - 1) / EDIT_BYTES, MAX_EDITS);
        for (std::size_t e = 0; e < edits; ++e) {
            const std::uint8_t* edit = rest + 1 + e * EDIT_BYTES;
            const std::size_t word =
                (edit[0] | static_cast<std::size_t>(edit[1]) << 8) % STATE_WORDS;
            std::memcpy(words + 4 * word, edit + 2,
                        4); // the file's byte order, as Deserialize reads
        }

        // The edited state as the first state of a replay of the frames that follow, through
        // the file, as the game reads one.
        CReplay edited = original;
        edited.m_start.Deserialize(words);
        const std::size_t after =
            std::min<std::size_t>(original.m_frames.size() - before, FRAMES_AFTER);
        edited.m_frames.assign(original.m_frames.begin() + before,
                               original.m_frames.begin() + static_cast<long>(before + after));
        edited.m_hashes.assign(1, {static_cast<std::uint32_t>(after), 0});
        std::vector<std::uint8_t> file;
        edited.Encode(&file);
        CReplay taken;
        if (!taken.Decode(file.data(), file.size(), &problem)) {
            if (problem.empty()) {
                std::abort(); // a refusal says why
            }
            return 0;
        }
        Play(taken);
    } catch (const ExitCalled& exit) {
        std::fprintf(stderr, "a replay the reader took ended the game (status %d)\n", exit.status);
        std::abort();
    }
    return 0;
}
