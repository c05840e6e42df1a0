#include "app/CArcadeSession.h"

#include "app/CDeviceInput.h"
#include "app/CGameSettings.h"
#include "app/CMatchRecording.h"
#include "app/MatchSound.h"
#include "cpu/CCpuInputSource.h"
#include "cpu/CpuLevel.h"
#include "match/CBattle.h"
#include "match/CMatchStep.h"
#include "platform/CMidiPlayer.h"
#include "platform/FrameSounds.h"

namespace {

// The CPU players' own generators: one seed an opponent, so a ladder plays the same from the
// same start.
constexpr std::uint32_t PLAYER1_SEED = 1;
constexpr std::uint32_t OPPONENT_SEED = 2;

int OpponentLevel(const LadderOpponent& opponent) {
    return opponent.strength > CPU_LEVEL_MAX ? CPU_LEVEL_MAX : opponent.strength;
}

} // namespace

void CArcadeSession::Start(int player1Cpu) {
    m_ladder.Start(m_parts.settings->m_gameLevel);
    m_records.Load(ARCADE_RECORDS_FILE_NAME);
    m_recordsRead = true;
    m_newRecord = false;
    m_menu.Close();
    m_confirms = 0;
    m_parts.cpu->SetSide(0, player1Cpu, PLAYER1_SEED);
    BeginMatch(false);
}

ArcadeRecord CArcadeSession::KeptBest(int gameLevel) {
    if (!m_recordsRead) {
        m_records.Load(ARCADE_RECORDS_FILE_NAME);
        m_recordsRead = true;
    }
    return m_records.Best(gameLevel);
}

bool CArcadeSession::MatchOn() const {
    return m_ladder.Phase() == LadderPhase::Match || m_ladder.Phase() == LadderPhase::Challenge;
}

void CArcadeSession::BeginMatch(bool challenger) {
    // The match before is written as a replay of its own.
    m_parts.recording->WriteNow();
    // A new match from its first frame; the generator goes on, so no two matches are alike.
    CBattle& battle = *m_parts.battle;
    const std::uint32_t draws = battle.m_rand.State();
    m_parts.freshMatch->Restore(battle);
    battle.m_rand.SetState(draws);
    m_parts.devices->Forget();
    FollowSound();
    battle.SetLevel(m_parts.settings->m_gameLevel);
    m_parts.devices->NoteLevel(m_parts.settings->LevelForInput());
    const int stage = m_ladder.Stage();
    m_parts.cpu->SetSide(1, challenger ? -1 : OpponentLevel(LADDER[stage]),
                         OPPONENT_SEED + static_cast<std::uint32_t>(stage));
    // A challenger's match is a two-player match in the list of replays.
    m_parts.recording->SetArcade(!challenger);
    m_score.Start(LADDER_MATCH_TO);
}

void CArcadeSession::RestartMatch() {
    if (MatchOn()) {
        BeginMatch(m_ladder.Phase() == LadderPhase::Challenge);
    }
}

void CArcadeSession::FollowSound() {
    // The frames' numbers begin again below those already heard: without this the match after
    // another would be silent for as long as the one before ran.
    FollowMatchSound(m_parts.battle, m_parts.music, false);
}

void CArcadeSession::RunFrame() {
    FrameInput input = m_parts.devices->Take();
    if (m_parts.cpu->Any()) {
        input = m_parts.cpu->NextInput(input);
    }
    if (m_source) {
        input = m_source->NextInput(input);
    }
    m_parts.step->Run(input, m_parts.recording);
    if (m_score.AfterFrame(*m_parts.battle)) {
        MatchOver();
    }
}

void CArcadeSession::MatchOver() {
    if (m_ladder.Phase() == LadderPhase::Challenge) {
        // Back to the ladder match, at the frame the challenger left it.
        m_ladder.ChallengeEnded();
        m_parts.recording->WriteNow();
        m_interrupted.Restore(*m_parts.battle);
        FollowSound();
        m_score = m_interruptedScore;
        m_parts.recording->SetArcade(true);
        const int stage = m_ladder.Stage();
        m_parts.cpu->SetSide(1, OpponentLevel(LADDER[stage]),
                             OPPONENT_SEED + static_cast<std::uint32_t>(stage));
        return;
    }
    m_ladder.MatchEnded(m_score);
    switch (m_ladder.Phase()) {
    case LadderPhase::Match:
        BeginMatch(false); // the next opponent
        break;
    case LadderPhase::Lost:
        m_parts.recording->WriteNow();
        if (m_autoContinue) {
            m_ladder.Continue();
            BeginMatch(false);
        } else {
            OpenMenu(ARCADE_CONTINUE, 2);
        }
        break;
    case LadderPhase::Finished:
        m_parts.recording->WriteNow();
        m_newRecord = m_records.Offer(m_ladder.GameLevel(), m_ladder.Result());
        if (m_newRecord) {
            m_records.Save(ARCADE_RECORDS_FILE_NAME);
        }
        OpenMenu(ARCADE_TITLE, 1);
        break;
    default:
        break;
    }
}

void CArcadeSession::OpenMenu(int first, int count) {
    m_itemCount = count;
    for (int i = 0; i < count; ++i) {
        m_items[i] = first + i;
    }
    m_menu.Open(count);
    m_confirms = 0;
}

SessionNext CArcadeSession::Choose(int item) {
    switch (item) {
    case ARCADE_CONTINUE:
        m_menu.Close();
        m_ladder.Continue();
        BeginMatch(false);
        return SESSION_GOES_ON;
    case ARCADE_GIVE_UP:
        m_ladder.GiveUp();
        OpenMenu(ARCADE_TITLE, 1);
        return SESSION_GOES_ON;
    case ARCADE_TITLE:
        m_menu.Close();
        return SESSION_TO_TITLE;
    default:
        return SESSION_GOES_ON;
    }
}

SessionNext CArcadeSession::Tick() {
    if (MatchOn()) {
        RunFrame();
        return SESSION_GOES_ON;
    }
    if (!m_menu.IsOpen()) {
        return SESSION_TO_TITLE;
    }
    // The battle stands still on the last round's result; the devices work the menu.
    const int confirms = m_confirms;
    m_confirms = 0;
    const int chosen = m_menu.Step(m_parts.battle->ReadControls(), confirms);
    return chosen < 0 ? SESSION_GOES_ON : Choose(m_items[chosen]);
}

bool CArcadeSession::OnKeyDown(int key, SessionNext* next) {
    (void)next;
    if (key != VK_SPACE && key != VK_RETURN) {
        return false; // Escape pauses, as in any match
    }
    if (m_menu.IsOpen()) {
        ++m_confirms;
        return true;
    }
    if (key == VK_SPACE && m_ladder.Challenge()) {
        // "乱入": the ladder match is kept as it stands, the challenger's begins.
        m_interrupted.Save(*m_parts.battle);
        m_interruptedScore = m_score;
        BeginMatch(true);
    }
    return true;
}

void CArcadeSession::End() {
    m_parts.recording->WriteNow();
    m_parts.recording->SetArcade(false);
    m_menu.Close();
}
