#pragma once

// The match as the rollback session drives it: states saved into and restored from fixed
// slots (no allocation while the match runs), frames run on the battle, and the confirmed
// frames recorded as a replay (replay/CReplay.h), so that every net match can be played
// again offline and verified. A long match is recorded in parts of framesPerPart frames (an
// hour), as an offline one is: each part starts from the confirmed state its first frame ran
// on, and the owner takes a part once it is whole (TakeFullPart) and writes it.
//
//   game.Begin(&battle, settings, enemyData, size);  // before the match's first frame
//   session.Begin(&transport, &game, ...);            // the session runs it from there
//   const CReplay& replay = game.Finish(session.RecordEnd());  // up to that frame, with its hash

#include "match/CMatchState.h"
#include "match/CMatchStep.h"
#include "net/CRollbackSession.h"
#include "replay/CReplay.h"
#include "replay/CReplayRecorder.h"

#include <cstddef>
#include <cstdint>

class CBattle;

class CMatchNetGame : public INetGame {
public:
    explicit CMatchNetGame(std::size_t framesPerPart = CReplayRecorder::MAX_FRAMES);
    // The battle plays its own songs again (it must outlive the game).
    ~CMatchNetGame() override;
    CMatchNetGame(const CMatchNetGame&) = delete;
    CMatchNetGame& operator=(const CMatchNetGame&) = delete;

    // What this side says of itself before a match: the game's version, the enemy data's hash,
    // the replay format and the state layout, its role and (from the host) the game level,
    // held to 1 to 3.
    static NetHello Hello(bool hosting, int gameLevel, const std::uint8_t* enemyData,
                          std::size_t enemyDataSize);

    void Begin(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
               const std::uint8_t* enemyData, std::size_t enemyDataSize);
    // The part being recorded, of the confirmed frames up to lastFrame (all of them when
    // there are fewer), ending with the hash of the state after it.
    const CReplay& Finish(std::uint32_t lastFrame);
    // Frames in the part being recorded.
    std::uint32_t Recorded() const { return static_cast<std::uint32_t>(m_replay.m_frames.size()); }
    // The match's last frame recorded so far (in this part or the ones before it).
    std::uint32_t RecordedTo() const { return m_partFirst - 1 + Recorded(); }
    // A part that became whole since the last call (it ends with the hash after its last
    // frame), or null. Valid until the next part is whole.
    const CReplay* TakeFullPart();

    void SaveState(int slot) override;
    void LoadState(int slot) override;
    std::uint64_t SlotHash(int slot) const override;
    std::uint64_t StateHash() const override;
    std::uint64_t StartHash() const override;
    void Step(std::uint32_t frame, const FrameInput& input) override;
    void Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) override;
    // The music follows the newest confirmed state (the battle's frames start no song in a net
    // match), and the effects a rollback's frames did not start again are cut off.
    void TickDone(int confirmedSlot) override;

protected:
    CBattle* m_battle = nullptr;

private:
    // The frames go into the battle the one way every match's do.
    CMatchStep m_step{nullptr};
    CMatchState m_slots[NET_STATE_SLOTS];
    mutable CMatchState m_scratch;
    CReplay m_replay;
    CReplay m_fullPart;
    bool m_fullPartReady = false;
    std::size_t m_framesPerPart;
    std::uint32_t m_partFirst = 1; // the match's frame the part being recorded begins with
    std::uint64_t m_lastHash = 0;
    // The hashes after the last confirmed frames, by frame % NET_INPUT_RING: a record cut
    // short ends on one of them.
    std::uint64_t m_recentHashes[NET_INPUT_RING] = {};
};
