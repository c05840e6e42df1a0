#include "app/CTitleSession.h"

#include "app/CDeviceInput.h"
#include "app/CGameSettings.h"
#include "app/IWindowHost.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"
#include "platform/CMidiPlayer.h"
#include "title/CTitleScreen.h"

void CTitleSession::Begin() {
    // A new match of its own follows the title.
    m_parts.freshMatch->Restore(*m_parts.battle);
    m_parts.title->Restart();
    m_parts.music->Stop();
}

SessionNext CTitleSession::Tick() {
    if (m_parts.settings->m_ext.m_mode == MODE_CPU_WATCH) {
        // Two CPU players need nobody to press Space.
        PressStart();
    }
    const int running = m_parts.title->Step();
    // The match to come goes on from the title's draws: a run draws one sequence, title and
    // match alike, and the match's state shows it from the title on.
    m_parts.battle->m_rand.SetState(m_parts.title->m_rand.State());
    return running ? SESSION_GOES_ON : SESSION_TO_MATCH;
}

void CTitleSession::End() {
    m_parts.title->FreePictures();
}

void CTitleSession::PressStart() {
    m_parts.title->Start();
    m_parts.battle->SetLevel(m_parts.settings->m_gameLevel);
    m_parts.devices->NoteLevel(m_parts.settings->LevelForInput());
    m_parts.devices->AddSpaceDown();
    m_parts.host->UpdateWindowNow();
}
