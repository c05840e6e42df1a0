/*
 * Stands between the frame and its input source and builds a CReplay from what passes through: the
 * battle's state before the first input, then each input, with a state hash at intervals. Begin
 * names the battle, NextInput fills the recording, and Finish adds the closing hash and the
 * result, then lets go of the battle. The recorder does not own the battle, which must stay alive
 * from Begin to Finish.
 */
#include "replay/CReplayRecorder.h"

#include "enemies/CEnemyManager.h"
#include "enemies/EnemyDataFormat.h"
#include "host/system/FileAccess.h"
#include "match/CBattle.h"

CReplayRecorder::CReplayRecorder(IFrameInputSource* inner, std::size_t frameLimit)
    : m_inner(inner), m_frameLimit(frameLimit) {
    m_replay.m_frames.reserve(frameLimit);
    m_replay.m_hashes.reserve(frameLimit / REPLAY_HASH_PERIOD + 1);
}

void CReplayRecorder::Begin(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
                            const std::uint8_t* enemyData, std::size_t enemyDataSize) {
    m_battle = battle;
    m_started = false;
    m_replay.BeginRecording(settings, enemyData, enemyDataSize);
}

void CReplayRecorder::SetFacts(const CReplay::Facts& facts) {
    m_replay.m_facts = facts;
    // Set after the copy, so the facts count as known whatever flag the caller's struct carried.
    m_replay.m_facts.known = true;
}

FrameInput CReplayRecorder::NextInput(const FrameInput& devices) {
    const FrameInput input = m_inner ? m_inner->NextInput(devices) : devices;
    if (!m_battle || Full()) {
        return input;
    }
    if (!m_started) {
        // The state before the first recorded frame: the replay depends on nothing before it.
        m_replay.m_start.Save(*m_battle);
        m_started = true;
    }
    // This input is not yet applied, so the state now is the result of the frames already stored.
    // With 200 stored, a hash taken here is labelled 200 and comes before the 201st input.
    const std::size_t done = m_replay.m_frames.size();
    if (ReplayStoresHashAfter(done)) {
        CMatchState state;
        state.Save(*m_battle);
        m_replay.m_hashes.push_back({static_cast<std::uint32_t>(done), state.Hash()});
    }
    m_replay.m_frames.push_back(input);
    return input;
}

const CReplay& CReplayRecorder::Finish() {
    if (m_battle && m_started) {
        CMatchState state;
        state.Save(*m_battle);
        m_replay.m_hashes.push_back(
            {static_cast<std::uint32_t>(m_replay.m_frames.size()), state.Hash()});
    } else if (m_battle) {
        // Nothing was played: the replay is the state as it stands.
        m_replay.m_start.Save(*m_battle);
    }
    if (m_battle) {
        CReplay::Facts& facts = m_replay.m_facts;
        for (int p = 0; p < 2; ++p) {
            // Held to the range before narrowing to 16 bits, where -1 would turn into 65535.
            const int wins = m_battle->m_ships[p].m_wins;
            facts.wins[p] = static_cast<std::uint16_t>(wins < 0                 ? 0
                                                       : wins > REPLAY_MAX_WINS ? REPLAY_MAX_WINS
                                                                                : wins);
        }
        facts.winner = CReplay::WinnerOf(facts.wins);
        facts.frames = static_cast<std::uint32_t>(m_replay.m_frames.size());
    }
    // With no battle, NextInput only passes input on, and a second Finish returns the same replay
    // unchanged.
    m_battle = nullptr;
    m_started = false;
    return m_replay;
}

// Copies the managers' block if there is one, else reads the file up to its size limit. problem is
// written only when that read fails.
bool CReplayRecorder::ReadEnemyDataInUse(std::vector<std::uint8_t>* out, std::string* problem) {
    const std::uint8_t* block = nullptr;
    std::size_t size = 0;
    CEnemyManager::EnemyDataInUse(&block, &size);
    if (block) {
        out->assign(block, block + size);
        return true;
    }
    std::string bytes;
    host::FileError error;
    if (!host::ReadFileBounded(ENEMY_DATA_FILE_NAME, ENEMY_DATA_MAX_BYTES, &bytes, &error)) {
        *problem = host::DescribeFileError(ENEMY_DATA_FILE_NAME, error);
        return false;
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
}
