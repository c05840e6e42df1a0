/*
 * Carries out the commands on a match played at this keyboard by steering sessions that others
 * own. Each command first compares the frame's running session with the local match, the arcade or
 * the title, and does nothing where it has no meaning. Ending or changing a session goes through
 * the frame's SwitchScreen, and Resume comes last, once the new state is complete. Only the length
 * override is kept here; everything else is read from the shared context at each call.
 */
#include "app/CMatchCommands.h"

#include "app/CArcadeSession.h"
#include "app/CDeviceInput.h"
#include "app/CGameSettings.h"
#include "app/CLocalMatchSession.h"
#include "app/CMatchRecording.h"
#include "app/CSettingsMenu.h"
#include "app/CTitleSession.h"
#include "app/IScreenSwitch.h"
#include "app/MenuCommands.h"
#include "cpu/CCpuInputSource.h"
#include "cpu/CpuLevel.h"
#include "host/ui/MessageBox.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"
#include "platform/CMidiPlayer.h"
#include "platform/FrameSounds.h"

#include <cstdint>

bool CMatchCommands::LocalMatchPlaying() const {
    const ISession* running = m_context.frame->Running();
    // Being the running session is not enough: each is also asked whether its match is on.
    return (running == m_context.localMatch && m_context.localMatch->Playing()) ||
           (running == m_context.arcade && m_context.arcade->MatchOn());
}

bool CMatchCommands::MayEndMatch() {
    if (!LocalMatchPlaying()) {
        return true;
    }
    // Any answer but Yes keeps the match. Nothing ends here; the caller acts on the result.
    const host::MessageBoxAnswer answer =
        host::GetMessageBox().Show("試合を終了しますか?", "Zanbit", host::MessageBoxButtons::YesNo,
                                   host::MessageBoxIcon::Information);
    return answer == host::MessageBoxAnswer::Yes;
}

void CMatchCommands::PrepareLocalMatch() {
    const int cpuLevels[2] = {m_context.cpu->LevelOf(0), m_context.cpu->LevelOf(1)};
    // The test is >= 0, so an override of 0 also replaces the mode's length; only a negative one
    // falls back to it.
    m_context.localMatch->SetMatch(
        m_matchLengthOverride >= 0 ? m_matchLengthOverride : MatchLength(), cpuLevels);
}

int CMatchCommands::MatchLength() const {
    const ExtSettings& ext = m_context.settings->m_ext;
    return ext.MatchLengthOf(ext.m_mode);
}

void CMatchCommands::StartArcade(int player1Cpu, bool autoContinue) {
    // The switch ends what ran before, so it must precede Start, which sets up the new run.
    m_context.frame->SwitchScreen(m_context.arcade);
    m_context.arcade->SetAutoContinue(autoContinue);
    m_context.arcade->Start(player1Cpu);
    m_context.frame->Resume();
}

ArcadeRecord CMatchCommands::ArcadeBest() {
    return m_context.arcade->KeptBest(m_context.settings->m_gameLevel);
}

void CMatchCommands::SetCpuStrength(int level) {
    // The level becomes a menu id by offset (level 1 gives ID_CPU_LEVEL_1 itself), so one out of
    // range would name a different command.
    if (level < CPU_LEVEL_MIN || level > CPU_LEVEL_MAX) {
        return;
    }
    // The menu's command, which resumes a game its menu paused; the pause menu's leaves the
    // Escape pause as it is.
    m_context.menu->OnCpuLevel(ID_CPU_LEVEL_1 + static_cast<unsigned>(level - 1));
    if (m_context.frame->Paused()) {
        m_context.frame->StopTimer();
    }
}

void CMatchCommands::RestartMatch() {
    const ISession* running = m_context.frame->Running();
    if (running == m_context.arcade) {
        m_context.arcade->RestartMatch();
        m_context.frame->Resume();
        return;
    }
    if (running != m_context.localMatch) {
        return;
    }
    // A match with a length counts again from nothing.
    PrepareLocalMatch();
    m_context.localMatch->Begin();
    // Closes the old match's recording before the battle is reset; the next recorded frame then
    // opens a new one from the restored state.
    m_context.recording->WriteNow();
    // The new match goes on from the generator's draws, as one after the title does, instead
    // of meeting the first match's enemies again.
    CBattle& battle = *m_context.battle;
    const std::uint32_t rand = battle.m_rand.State();
    m_context.freshMatch->Restore(battle);
    battle.m_rand.SetState(rand);
    m_context.music->Stop();
    m_context.devices->Forget();
    // Set after Restore, so that the level chosen now holds rather than the snapshot's.
    battle.SetLevel(m_context.settings->m_gameLevel);
    m_context.devices->NoteLevel(m_context.settings->LevelForInput());
    FrameSounds::Forget();
    m_context.frame->Resume();
}

void CMatchCommands::LeaveMatch() {
    const ISession* running = m_context.frame->Running();
    if (running == m_context.localMatch || running == m_context.arcade) {
        // Its replay is written as it ends.
        m_context.frame->SwitchScreen(m_context.title);
    } else if (running != m_context.title) {
        return;
    }
    m_context.frame->Resume();
}
