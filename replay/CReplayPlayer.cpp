/*
 * Feeds a recorded match's inputs to a battle and compares the battle's state with the stored
 * hashes on the way. One cursor walks the inputs and another the hashes. Replay and battle are
 * held by pointer, so both must outlive playback until End.
 */
#include "replay/CReplayPlayer.h"

#include "enemies/CEnemyManager.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"

void CReplayPlayer::Begin(const CReplay* replay, CBattle* battle) {
    m_replay = replay;
    m_battle = battle;
    m_next = 0;
    m_nextHash = 0;
    m_desync = 0;
    // The replay plays with its own enemies, whatever "Enemy.dat" holds now.
    CEnemyManager::UseEnemyData(replay->m_enemyData.data(), replay->m_enemyData.size());
    for (CEnemyManager& manager : battle->m_enemies) {
        manager.LoadEnemyData();
    }
    replay->m_start.Restore(*battle);
}

FrameInput CReplayPlayer::NextInput(const FrameInput&) {
    if (Done()) {
        return FrameInput();
    }
    // Compared before the input is handed out: with m_next at 100, the battle holds the state
    // after 100 frames, before input 100 is played.
    Check(static_cast<std::uint32_t>(m_next));
    return m_replay->m_frames[m_next++];
}

void CReplayPlayer::Finish() {
    if (m_replay) {
        // NextInput returns early once the inputs run out, so the hash after the last frame is
        // reached here.
        Check(static_cast<std::uint32_t>(m_next));
    }
}

void CReplayPlayer::SeekTo(std::size_t frame) {
    if (!m_replay) {
        return;
    }
    m_next = frame < m_replay->m_frames.size() ? frame : m_replay->m_frames.size();
    m_nextHash = 0;
    // Seeking to 200 passes the hash of 100 but stops at that of 200, still to be compared.
    while (m_nextHash < m_replay->m_hashes.size() &&
           m_replay->m_hashes[m_nextHash].frame < m_next) {
        ++m_nextHash;
    }
}

void CReplayPlayer::End() {
    CEnemyManager::UseEnemyData(nullptr, 0);
    if (m_battle) {
        for (CEnemyManager& manager : m_battle->m_enemies) {
            manager.LoadEnemyData();
        }
    }
    // m_desync is left alone, so FirstDesync still answers after End.
    m_replay = nullptr;
    m_battle = nullptr;
}

void CReplayPlayer::Check(std::uint32_t frame) {
    // The hashes are in frame order; the state now is the one after `frame` frames.
    while (m_nextHash < m_replay->m_hashes.size() && m_replay->m_hashes[m_nextHash].frame < frame) {
        ++m_nextHash;
    }
    if (m_nextHash >= m_replay->m_hashes.size() || m_replay->m_hashes[m_nextHash].frame != frame) {
        return;
    }
    CMatchState state;
    state.Save(*m_battle);
    if (state.Hash() != m_replay->m_hashes[m_nextHash].hash && m_desync == 0) {
        m_desync = frame;
    }
    ++m_nextHash;
}
