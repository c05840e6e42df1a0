#include "net/CMatchNetGame.h"

#include "match/CBattle.h"
#include "replay/CReplayRecorder.h"

CMatchNetGame::CMatchNetGame() {
    m_replay.m_frames.reserve(CReplayRecorder::MAX_FRAMES);
    m_replay.m_hashes.reserve(CReplayRecorder::MAX_FRAMES / REPLAY_HASH_PERIOD + 1);
}

CMatchNetGame::~CMatchNetGame() {
    if (m_battle) {
        m_battle->m_songsFromOutside = false;
    }
}

NetHello CMatchNetGame::Hello(bool hosting, int gameLevel, const std::uint8_t* enemyData,
                              std::size_t enemyDataSize) {
    NetHello hello;
    std::snprintf(hello.gameVersion, sizeof(hello.gameVersion), "%s", CReplay::GameVersion());
    hello.enemyDataHash = NetDataHash(enemyData, enemyDataSize);
    hello.replayFormat = REPLAY_FORMAT_VERSION;
    hello.stateLayout = MATCH_STATE_LAYOUT;
    hello.role = hosting ? NET_ROLE_HOST : NET_ROLE_JOIN;
    const int level = gameLevel < 1 ? 1 : (gameLevel > 3 ? 3 : gameLevel);
    hello.level = hosting ? static_cast<std::uint8_t>(level) : 0;
    return hello;
}

void CMatchNetGame::Begin(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
                          const std::uint8_t* enemyData, std::size_t enemyDataSize) {
    if (m_battle && m_battle != battle) {
        m_battle->m_songsFromOutside = false;
    }
    m_battle = battle;
    // A song asked for on a wrong prediction would play until the rollback: the songs follow
    // the confirmed frames instead (TickDone).
    m_battle->m_songsFromOutside = true;
    m_replay.BeginRecording(settings, enemyData, enemyDataSize);
    // The state before the first frame: the replay depends on nothing before it.
    m_replay.m_start.Save(*battle);
    m_lastHash = 0;
}

const CReplay& CMatchNetGame::Finish(std::uint32_t lastFrame) {
    const std::uint32_t recorded = Recorded();
    if (lastFrame < recorded && recorded - lastFrame < NET_INPUT_RING) {
        m_replay.m_frames.resize(lastFrame);
        while (!m_replay.m_hashes.empty() && m_replay.m_hashes.back().frame > lastFrame) {
            m_replay.m_hashes.pop_back();
        }
        m_lastHash = m_recentHashes[lastFrame % NET_INPUT_RING];
    }
    const std::uint32_t frames = Recorded();
    if (frames == 0) {
        m_replay.m_hashes.clear();
        m_replay.m_hashes.push_back({0, m_replay.m_start.Hash()});
    } else if (m_replay.m_hashes.empty() || m_replay.m_hashes.back().frame != frames) {
        m_replay.m_hashes.push_back({frames, m_lastHash});
    }
    return m_replay;
}

void CMatchNetGame::SaveState(int slot) {
    m_slots[slot].Save(*m_battle);
}

void CMatchNetGame::LoadState(int slot) {
    m_slots[slot].Restore(*m_battle);
    // A rollback: the frames run again keep the effects they start too; TickDone cuts off
    // the others.
    m_battle->ExpectSoundsAgain();
}

std::uint64_t CMatchNetGame::SlotHash(int slot) const {
    return m_slots[slot].Hash();
}

std::uint64_t CMatchNetGame::StateHash() const {
    m_scratch.Save(*m_battle);
    return m_scratch.Hash();
}

std::uint64_t CMatchNetGame::StartHash() const {
    m_scratch.Save(*m_battle);
    for (int i = 0; i < 2; ++i) {
        m_scratch.ships[i].level = 0;
        m_scratch.enemies[i].level = 0;
    }
    return m_scratch.Hash();
}

void CMatchNetGame::TickDone(int confirmedSlot) {
    if (confirmedSlot != NET_CONFIRMED_NONE) {
        bool loop = false;
        const int song = confirmedSlot == NET_CONFIRMED_NOW
                             ? m_battle->WantedSong(&loop)
                             : m_slots[confirmedSlot].WantedSong(&loop);
        m_battle->FollowMusic(song, loop);
    }
    m_battle->CutOffSounds();
}

void CMatchNetGame::Step(std::uint32_t, const FrameInput& input) {
    m_battle->Step(input);
}

void CMatchNetGame::Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) {
    if (m_replay.m_frames.size() >= CReplayRecorder::MAX_FRAMES) {
        return; // the replay is full; the match plays on
    }
    // The hash after frame - 1 was kept below as m_lastHash.
    if (ReplayStoresHashAfter(frame - 1)) {
        m_replay.m_hashes.push_back({frame - 1, m_lastHash});
    }
    m_replay.m_frames.push_back(input);
    m_lastHash = hash;
    m_recentHashes[frame % NET_INPUT_RING] = hash;
}
