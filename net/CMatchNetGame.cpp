#include "net/CMatchNetGame.h"

#include "match/CBattle.h"
#include "replay/CReplayRecorder.h"

CMatchNetGame::CMatchNetGame(std::size_t framesPerPart) : m_framesPerPart(framesPerPart) {
    // Both parts' room is taken now: a part ends and the next begins without allocating.
    for (CReplay* part : {&m_replay, &m_fullPart}) {
        part->m_frames.reserve(framesPerPart);
        part->m_hashes.reserve(framesPerPart / REPLAY_HASH_PERIOD + 2);
    }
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
    m_step = CMatchStep(battle);
    // A song asked for on a wrong prediction would play until the rollback: the songs follow
    // the confirmed frames instead (TickDone).
    m_battle->m_songsFromOutside = true;
    m_replay.BeginRecording(settings, enemyData, enemyDataSize);
    m_fullPartReady = false;
    m_partFirst = 1;
    // The state before the first frame: the replay depends on nothing before it.
    m_replay.m_start.Save(*battle);
    m_lastHash = 0;
}

const CReplay& CMatchNetGame::Finish(std::uint32_t lastFrame) {
    const std::uint32_t recorded = Recorded();
    // The match's frames before this part, and so the last one recorded.
    const std::uint32_t before = m_partFirst - 1;
    if (lastFrame < before + recorded && before + recorded - lastFrame < NET_INPUT_RING) {
        // A cut into a part already written leaves this one empty.
        const std::uint32_t kept = lastFrame > before ? lastFrame - before : 0;
        m_replay.m_frames.resize(kept);
        while (!m_replay.m_hashes.empty() && m_replay.m_hashes.back().frame > kept) {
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
    m_step.Run(input);
}

void CMatchNetGame::Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) {
    if (m_replay.m_frames.size() >= m_framesPerPart) {
        // The part is whole: it ends on the hash after its last frame (m_lastHash), and the
        // next starts from the state this frame ran on, saved in its slot before it ran.
        const std::uint32_t frames = Recorded();
        if (m_replay.m_hashes.empty() || m_replay.m_hashes.back().frame != frames) {
            m_replay.m_hashes.push_back({frames, m_lastHash});
        }
        std::swap(m_replay, m_fullPart);
        m_fullPartReady = true;
        m_replay.BeginRecording(m_fullPart.m_settings, m_fullPart.m_enemyData.data(),
                                m_fullPart.m_enemyData.size());
        m_replay.m_start = m_slots[frame % NET_STATE_SLOTS];
        m_partFirst = frame;
    }
    // The hash after the part's frames so far, up to frame - 1, was kept below as m_lastHash.
    const std::size_t done = m_replay.m_frames.size();
    if (ReplayStoresHashAfter(done)) {
        m_replay.m_hashes.push_back({static_cast<std::uint32_t>(done), m_lastHash});
    }
    m_replay.m_frames.push_back(input);
    m_lastHash = hash;
    m_recentHashes[frame % NET_INPUT_RING] = hash;
}

const CReplay* CMatchNetGame::TakeFullPart() {
    if (!m_fullPartReady) {
        return nullptr;
    }
    m_fullPartReady = false;
    return &m_fullPart;
}
