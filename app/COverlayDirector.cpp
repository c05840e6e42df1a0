/*
 * Turns the frame's present state into a plain OverlayModel and carries out the pause menu's
 * commands on the frame. Follow runs once a tick and is the one place that counts time; it leaves
 * behind the label countdown and the net quiet count, which Model reads without changing anything.
 * Model and Command both build the menu through PauseMenu from the same m_selected, so the item
 * shown as selected is the one a command acts on. Joystick readings are first turned into the same
 * command numbers that Command takes.
 */
#include "app/COverlayDirector.h"

#include "app/CMainFrame.h"
#include "cpu/CpuLevel.h"

namespace {

// A local match runs: not the title, a replay or a net match.
bool LocalMatch(const CMainFrame& frame) {
    return !frame.TitleActive() && !frame.PlaybackActive() && !frame.NetActive() &&
           frame.MatchActive();
}

// The title is not ruled out here, so it can show the menu as well. Model and Command both ask
// this question, which keeps what is drawn and what takes the keys in step.
bool PauseShown(const CMainFrame& frame, bool ticking) {
    // The Escape pause: the frame's flag is down and no tick runs. A menu or another window
    // also stops the ticks, with the flag up; a click restarts them with the flag down.
    return !ticking && !frame.TimerRunning() && !frame.PlaybackActive() && !frame.NetActive();
}

// The selection is an index into items, and the same index can mean different items in different
// states. In a match with a CPU and no ladder the items are resume, restart, CPU level, title; on
// the title with a CPU they are only resume and CPU level.
OverlayPause PauseMenu(const CMainFrame& frame, int selected) {
    OverlayPause pause;
    pause.shown = true;
    pause.items[pause.itemCount++] = PAUSE_RESUME;
    const bool match = !frame.TitleActive();
    if (match) {
        pause.items[pause.itemCount++] = PAUSE_RESTART;
    }
    // The ladder chooses its opponents' strengths itself.
    if (frame.CpuPlays() && !frame.Arcade()) {
        pause.items[pause.itemCount++] = PAUSE_CPU_LEVEL;
    }
    if (match) {
        pause.items[pause.itemCount++] = PAUSE_TITLE;
    }
    // An index kept from a longer menu falls back to resume: 3 is valid with four items but
    // becomes 0 with two.
    pause.selected = selected >= 0 && selected < pause.itemCount ? selected : 0;
    pause.cpuLevel = frame.Ext().m_cpuLevel;
    return pause;
}

OverlayArcade ArcadeScreen(const CArcadeSession& arcade) {
    OverlayArcade shown;
    const CArcadeLadder& ladder = arcade.Ladder();
    const LadderPhase phase = ladder.Phase();
    // A running match comes before the ladder's phase; once it is over, every phase but Lost gives
    // the final screen.
    shown.screen = arcade.MatchOn()             ? ARCADE_SCREEN_MATCH
                   : phase == LadderPhase::Lost ? ARCADE_SCREEN_LOST
                                                : ARCADE_SCREEN_FINAL;
    shown.stage = ladder.Stage();
    shown.stages = LADDER_OPPONENTS;
    shown.name = ladder.Opponent().name;
    shown.strength = ladder.Opponent().strength;
    shown.challenge = phase == LadderPhase::Challenge;
    shown.finished = phase == LadderPhase::Finished;
    shown.continues = ladder.Continues();
    shown.roundsLost = ladder.RoundsLost();
    shown.frames = ladder.Frames();
    shown.gameLevel = ladder.GameLevel();
    const ArcadeRecord best = arcade.Best();
    shown.bestSet = best.set;
    shown.bestContinues = best.continues;
    shown.bestFrames = best.frames;
    shown.newRecord = arcade.NewRecord();
    // Without the menu, itemCount and selected keep the values a new OverlayArcade has.
    if (arcade.MenuShown()) {
        shown.itemCount = arcade.ItemCount();
        for (int i = 0; i < shown.itemCount; ++i) {
            shown.items[i] = arcade.Item(i);
        }
        shown.selected = arcade.Selected();
    }
    return shown;
}

} // namespace

void COverlayDirector::Follow(const CMainFrame& frame) {
    // Counting down before the round test gives a new round its full LABEL_TICKS, as they are set
    // after this tick's decrement.
    if (m_labelTicks > 0) {
        --m_labelTicks;
    }
    const CBattle& battle = frame.Battle();
    const bool round =
        LocalMatch(frame) && battle.m_started != 0 && battle.m_roundResult == RESULT_NONE;
    // A round begins after the last one's result, and when a match starts again from its
    // first frame (its frame count goes back) without a result between.
    if (round && (!m_inRound || battle.m_frames < m_roundFrames)) {
        m_labelTicks = LABEL_TICKS;
    }
    // Both are stored on every call, in a round or not, so the test above compares with the call
    // just before.
    m_inRound = round;
    m_roundFrames = battle.m_frames;

    if (frame.NetPlaying()) {
        const std::uint32_t confirmed = frame.NetConfirmedFrame();
        // An unchanged frame number adds one, any change puts the count back to 0. A match whose
        // confirmed frame is still 0 counts as quiet from its first tick, since m_netConfirmed
        // starts at 0.
        m_netQuietTicks = confirmed == m_netConfirmed ? m_netQuietTicks + 1 : 0;
        m_netConfirmed = confirmed;
    } else {
        // Cleared outside play, so that one net match's quiet ticks are not carried into the next.
        m_netQuietTicks = 0;
        m_netConfirmed = 0;
    }
}

OverlayModel COverlayDirector::Model(const CMainFrame& frame, bool ticking) const {
    OverlayModel model;
    if (PauseShown(frame, ticking)) {
        model.pause = PauseMenu(frame, m_selected);
    }
    if (LocalMatch(frame)) {
        // A level of 0 or more means the CPU plays that side, a negative one that it does not.
        const bool watched = frame.CpuLevelOf(0) >= 0 && frame.CpuLevelOf(1) >= 0;
        // m_inRound dates from the last Follow, m_started is read now: a battle stopped since then
        // drops the round's labels even with ticks left.
        const bool roundOn = frame.Battle().m_started != 0 && m_inRound;
        if (watched || (roundOn && m_labelTicks > 0)) {
            for (int side = 0; side < 2; ++side) {
                const int level = frame.CpuLevelOf(side);
                model.labels[side].kind = level >= 0  ? LABEL_CPU
                                          : side == 0 ? LABEL_PLAYER1
                                                      : LABEL_PLAYER2;
                model.labels[side].cpuLevel = level >= 0 ? level : 0;
            }
        }
    }
    // A results object may be there without anything to show yet, so Showing() is asked too.
    if (const CMatchResults* results = frame.MatchResults(); results && results->Showing()) {
        OverlayResults& shown = model.results;
        shown.shown = true;
        shown.winner = results->Score().Winner();
        for (int side = 0; side < 2; ++side) {
            shown.wins[side] = results->Score().Wins(side);
            shown.cpuLevels[side] = results->CpuLevel(side);
        }
        shown.frames = results->Score().Frames();
        shown.itemCount = results->ItemCount();
        for (int i = 0; i < shown.itemCount; ++i) {
            shown.items[i] = results->Item(i);
        }
        shown.selected = results->Selected();
    }
    if (const CArcadeSession* arcade = frame.Arcade()) {
        model.arcade = ArcadeScreen(*arcade);
    }
    if (frame.PlaybackActive()) {
        model.playback.shown = true;
        model.playback.played = static_cast<std::uint32_t>(frame.Playback().Played());
        model.playback.length = static_cast<std::uint32_t>(frame.Playback().Length());
        model.playback.speed = frame.Playback().SpeedFrames();
        model.playback.slow = frame.Playback().SpeedTicks();
        model.playback.paused = frame.PlaybackPaused();
    }
    if (frame.NetActive()) {
        model.net.shown = true;
        const bool playing = frame.NetPlaying();
        // -1 stands for no measurement, since 0 could pass for a real round trip.
        model.net.roundTripMs = playing ? frame.NetRoundTripMs() : -1;
        model.net.waiting = !playing || m_netQuietTicks >= NET_QUIET_TICKS;
        if (playing) {
            const CRollbackSession& session = frame.Net()->Session();
            model.net.delay = session.Delay();
            model.net.rollbacks = session.Stats().rollbacks;
            // Whole seconds, cut off: 2900 ms gives 2.
            model.net.silentSeconds =
                model.net.waiting ? static_cast<int>(session.SilentMs() / 1000) : 0;
        }
        // By room code the path may run through the TURN relay ("中継"); by address it is direct.
        model.net.route = frame.Net()->Relayed() ? NET_ROUTE_RELAY : NET_ROUTE_DIRECT;
    }
    return model;
}

bool COverlayDirector::Command(CMainFrame& frame, bool ticking, int command) {
    if (!PauseShown(frame, ticking)) {
        return false;
    }
    // The menu is built anew for each command and the corrected index stored back, so items is not
    // read past its count when the menu has become shorter.
    const OverlayPause pause = PauseMenu(frame, m_selected);
    m_selected = pause.selected;
    const int item = pause.items[m_selected];
    int step = 0;
    switch (command) {
    case MENU_UP:
        // itemCount is added first so that the left side of % cannot be negative: with four items,
        // 0 goes to (0 + 4 - 1) % 4 = 3.
        m_selected = (m_selected + pause.itemCount - 1) % pause.itemCount;
        return true;
    case MENU_DOWN:
        m_selected = (m_selected + 1) % pause.itemCount;
        return true;
    case MENU_LEFT:
    case MENU_RIGHT:
        if (item != PAUSE_CPU_LEVEL) {
            return true;
        }
        // step stays 0 for MENU_CHOOSE, which is how the code below tells it from left and right.
        step = command == MENU_LEFT ? -1 : 1;
        break;
    case MENU_CHOOSE:
        break;
    default:
        return false;
    }
    if (item == PAUSE_CPU_LEVEL) {
        // Held between the weakest and the strongest by left and right; Enter goes round.
        const int level = frame.Ext().m_cpuLevel;
        int next = level + (step != 0 ? step : 1);
        if (step == 0 && next > CPU_LEVEL_MAX) {
            next = CPU_LEVEL_MIN;
        }
        // Left at the weakest or right at the strongest gives a level outside the range; the
        // strength then stays as it is, but the command still counts as taken.
        if (next >= CPU_LEVEL_MIN && next <= CPU_LEVEL_MAX) {
            frame.SetCpuStrength(next);
        }
        return true;
    }
    m_selected = 0;
    if (item == PAUSE_RESUME) {
        frame.OnKeyDown(VK_ESCAPE);
    } else if (item == PAUSE_RESTART) {
        frame.RestartMatch();
    } else if (item == PAUSE_TITLE) {
        frame.LeaveMatch();
    }
    return true;
}

int COverlayDirector::JoystickCommand(const host::JoystickReading& reading) {
    // Past the dead zone counts as pushed (the reading has it applied).
    int now = MENU_NONE;
    // One direction a reading, the vertical one first: a diagonal push moves the selection and
    // does not step the strength.
    if (reading.y < 0) {
        now = MENU_UP;
    } else if (reading.y > 0) {
        now = MENU_DOWN;
    } else if (reading.x < 0) {
        now = MENU_LEFT;
    } else if (reading.x > 0) {
        now = MENU_RIGHT;
    }
    // A pressed button outweighs a direction pushed at the same time.
    for (bool button : reading.buttons) {
        if (button) {
            now = MENU_CHOOSE;
        }
    }
    // Only a change gives a command: after a centred reading, up held for three readings gives
    // MENU_UP, MENU_NONE, MENU_NONE. Going straight from up to down gives MENU_DOWN without a stop
    // in the middle.
    const int command =
        m_joystickHeld != JOYSTICK_UNKNOWN && now != m_joystickHeld ? now : MENU_NONE;
    m_joystickHeld = now;
    return command;
}
