#include "app/CMatchRecording.h"

#include "app/CGameSettings.h"
#include "cpu/CCpuInputSource.h"
#include "host/system/Diagnostic.h"
#include "match/CBattle.h"
#include "replay/CReplayFolder.h"

#include <cstdio>

void CMatchRecording::Enable(const std::string& folder, std::size_t framesPerPart) {
    m_folder = folder;
    m_framesPerPart = framesPerPart;
    m_recorder = std::make_unique<CReplayRecorder>(nullptr, framesPerPart);
}

void CMatchRecording::Begin() {
    std::string problem;
    if (!CReplayRecorder::ReadEnemyDataInUse(&m_enemyData, &problem)) {
        Off(problem);
        return;
    }
    std::int32_t settings[SETTINGS_COUNT];
    m_settings->Current(settings);
    m_recorder->Begin(m_battle, settings, m_enemyData.data(), m_enemyData.size());
    m_began = std::time(nullptr);
    // What the list of replays shows of the match: who plays and how strong, the level.
    CReplay::Facts facts;
    const bool cpu1 = m_cpu->Plays(0);
    const bool cpu2 = m_cpu->Plays(1);
    facts.mode = m_arcade       ? REPLAY_MODE_ARCADE
                 : cpu1 && cpu2 ? REPLAY_MODE_CPU_WATCH
                 : cpu1 || cpu2 ? REPLAY_MODE_VERSUS_CPU
                                : REPLAY_MODE_TWO_PLAYERS;
    for (int side = 0; side < 2; ++side) {
        const int level = m_cpu->Plays(side) ? m_cpu->LevelOf(side) : 0;
        facts.cpuLevel[side] =
            static_cast<std::uint8_t>(level >= 0 && level <= REPLAY_MAX_CPU_LEVEL ? level : 0);
    }
    facts.gameLevel = m_settings->LevelForInput();
    facts.began = static_cast<std::int64_t>(m_began);
    m_recorder->SetFacts(facts);
}

FrameInput CMatchRecording::Record(const FrameInput& input) {
    if (m_recorder && !m_recorder->Recording()) {
        m_lastWritten = nullptr; // the recorder's replay becomes the new part
        Begin();
    }
    return m_recorder ? m_recorder->NextInput(input) : input;
}

void CMatchRecording::AfterFrame() {
    // An hour is a part of its own; the next frame begins the next part.
    if (m_recorder && m_recorder->Full()) {
        WriteNow();
    }
}

void CMatchRecording::WriteNow() {
    if (!m_recorder || !m_recorder->Recording()) {
        return;
    }
    const bool played = m_recorder->Frames() > 0;
    const CReplay& replay = m_recorder->Finish();
    m_lastWritten = nullptr;
    if (played) {
        Write(replay);
        // Still recording: the part was written (a failed write turns recording off).
        m_lastWritten = m_recorder ? &replay : nullptr;
    }
}

void CMatchRecording::WriteNetPart(const CReplay& part, bool last) {
    if (!m_recorder) {
        return; // recording is off
    }
    // The net match's recorder knows its frames, not what the list of replays shows: a copy
    // says it (written at a part's end, when writing allocates anyway): the level, and the
    // rounds won as the battle stands now.
    CReplay told = part;
    told.m_facts = CReplay::Facts();
    NoteNetFacts(*m_battle, m_settings->LevelForInput(), &told.m_facts);
    told.m_facts.known = true;
    told.m_facts.began = static_cast<std::int64_t>(m_began);
    told.m_facts.frames = static_cast<std::uint32_t>(told.m_frames.size());
    Write(told);
    if (!last) {
        m_began = std::time(nullptr);
    }
}

void CMatchRecording::Write(const CReplay& replay) {
    if (!m_recorder) {
        return; // recording is off
    }
    CReplayFolder folder(m_folder);
    std::string problem;
    if (!folder.Write(replay, m_began, &problem)) {
        Off(problem);
    }
}

void CMatchRecording::Off(const std::string& reason) {
    // Said once: the game plays on without recording, and no setting changes.
    host::Diagnostic("replays are off: %s", reason.c_str());
    m_recorder.reset();
}

void CMatchRecording::NoteNetFacts(const CBattle& battle, std::uint8_t gameLevel,
                                   CReplay::Facts* facts) {
    facts->mode = REPLAY_MODE_NET;
    facts->gameLevel = gameLevel;
    for (int side = 0; side < 2; ++side) {
        const int wins = battle.m_ships[side].m_wins;
        facts->wins[side] = static_cast<std::uint16_t>(wins < 0                 ? 0
                                                       : wins > REPLAY_MAX_WINS ? REPLAY_MAX_WINS
                                                                                : wins);
    }
    facts->winner = CReplay::WinnerOf(facts->wins);
}
