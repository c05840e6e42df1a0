#include "app/CMatchRecording.h"

#include "host/system/Diagnostic.h"
#include "replay/CReplayFolder.h"

#include <cstdio>

void CMatchRecording::Enable(const std::string& folder, std::size_t framesPerPart) {
    m_folder = folder;
    m_framesPerPart = framesPerPart;
    m_recorder = std::make_unique<CReplayRecorder>(nullptr, framesPerPart);
}

void CMatchRecording::Begin(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
                            const CReplay::Facts& facts) {
    std::string problem;
    if (!CReplayRecorder::ReadEnemyDataInUse(&m_enemyData, &problem)) {
        Off(problem);
        return;
    }
    m_recorder->Begin(battle, settings, m_enemyData.data(), m_enemyData.size());
    m_began = std::time(nullptr);
    CReplay::Facts began = facts;
    began.began = static_cast<std::int64_t>(m_began);
    m_recorder->SetFacts(began);
}

FrameInput CMatchRecording::Record(const FrameInput& input) {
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
    if (played) {
        Write(replay);
    }
}

void CMatchRecording::WriteNetPart(const CReplay& part, bool last, const CReplay::Facts& facts) {
    if (!m_recorder) {
        return; // recording is off
    }
    // The net match's recorder knows its frames, not what the list of replays shows: a copy
    // says it (written at a part's end, when writing allocates anyway).
    CReplay told = part;
    told.m_facts = facts;
    told.m_facts.known = true;
    told.m_facts.mode = REPLAY_MODE_NET;
    told.m_facts.began = static_cast<std::int64_t>(m_began);
    told.m_facts.winner = CReplay::WinnerOf(told.m_facts.wins);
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
