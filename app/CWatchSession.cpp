/*
 * Shows a net match to a spectator by playing the replay that m_receiver is still filling from the
 * network. Open connects directly, while OpenRoom starts a rendezvous that Tick drives through
 * Meet until a path stands. Tick then takes in what has come, starts the player once the replay
 * has begun, runs muted up to the frame at which the spectator joined, and follows the match from
 * there. The session closes through Over, which keeps the message, and End releases the connection
 * and the sound mute.
 */
#include "app/CWatchSession.h"

#include "app/CNetMatch.h"
#include "app/IWindowHost.h"
#include "app/MatchSound.h"
#include "match/CBattle.h"
#include "match/CMatchStep.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/FrameSounds.h"
#include "platform/GameIds.h"

#include <limits>

bool CWatchSession::Open(const std::string& hostName, std::uint16_t port, std::string* problem) {
    // The watch port is the match port plus NET_WATCH_PORT_OFFSET; a sum above 65535 would wrap in
    // 16 bits to an unrelated port.
    if (port == 0 || port > 65535 - NET_WATCH_PORT_OFFSET) {
        *problem = "no watch port after " + std::to_string(port);
        return false;
    }
    if (!m_transport.Connect(hostName, static_cast<std::uint16_t>(port + NET_WATCH_PORT_OFFSET),
                             problem)) {
        return false;
    }
    m_receiver.Begin(&m_transport, CNetMatch::NowMs());
    return true;
}

bool CWatchSession::OpenRoom(const std::string& lobby, const lobby::RoomCode& code,
                             const host::IceServers& servers, std::string* problem) {
    if (!m_rendezvous.StartWatch(lobby, code, servers)) {
        *problem = m_rendezvous.Problem();
        return false;
    }
    // Nothing is connected yet: this flag makes Tick call Meet until the rendezvous succeeds or
    // fails.
    m_meeting = true;
    return true;
}

// True means no failure so far, whether still waiting or connected; m_meeting, cleared on success,
// tells the two apart.
bool CWatchSession::Meet(std::string* problem) {
    m_rendezvous.Tick();
    if (m_rendezvous.State() == lobby::RendezvousState::FAILED) {
        *problem = m_rendezvous.Problem();
        return false;
    }
    if (m_rendezvous.State() != lobby::RendezvousState::CONNECTED) {
        return true;
    }
    // The rendezvous holds the path to the host, so the transport connects to its port on this
    // machine and carries over its bridge.
    if (!m_transport.Connect("127.0.0.1", m_rendezvous.LocalPort(), problem)) {
        return false;
    }
    m_transport.CarryOver(&m_rendezvous.Bridge());
    // The feed's own wait for the host begins once the path stands.
    m_receiver.Begin(&m_transport, CNetMatch::NowMs());
    m_meeting = false;
    return true;
}

// The comparison guards the unsigned subtraction, which would wrap if no frame were waiting. With
// 130 frames come and 100 played it gives 30.
std::uint32_t CWatchSession::Behind() const {
    const std::size_t come = m_receiver.Replay().m_frames.size();
    return m_playing && come > m_player.Played()
               ? static_cast<std::uint32_t>(come - m_player.Played())
               : 0;
}

SessionNext CWatchSession::Tick() {
    if (m_over) {
        return SESSION_TO_TITLE;
    }
    if (m_meeting) {
        if (!Meet(&m_meetProblem)) {
            return Over("観戦を始められませんでした。\n" + m_meetProblem);
        }
        if (m_meeting) {
            return SESSION_GOES_ON;
        }
    }
    m_receiver.Tick(CNetMatch::NowMs());
    if (!m_playing && m_receiver.Started()) {
        // The replay's frames are read as they come: the player reads up to the last one.
        m_player.Begin(&m_receiver.Replay(), m_battle);
        m_playing = true;
        // Joining at frame 0 leaves nothing to catch up on, so sound is on from the start.
        m_caughtUp = m_receiver.Joined() == 0;
        if (!m_caughtUp) {
            FrameSounds::SetMuted(true);
        } else if (m_receiver.Replay().m_start.started != 0 &&
                   m_receiver.Replay().m_start.roundResult == RESULT_NONE) {
            m_music->Load(SONG_MATCH);
            m_music->Play(true);
        }
        if (m_host) {
            m_host->ShowPlayback(true);
        }
    }
    if (m_playing && !m_caughtUp) {
        // At most CATCH_UP_FRAMES run in a tick, so a long match is caught up over several ticks.
        // Done stops the loop when the frames received so far run out before the join frame.
        for (int i = 0; i < CATCH_UP_FRAMES && Played() < Joined() && !m_player.Done(); ++i) {
            PlayFrame(true);
        }
        if (Played() >= Joined()) {
            m_caughtUp = true;
            FrameSounds::SetMuted(false);
            // The music was not followed while muted, so it is brought in line with the battle's
            // present state once.
            FollowSound();
        }
    } else if (m_playing) {
        // Two frames a tick gain one on a host sending one a tick, until the lag is back to
        // CATCH_UP_LAG.
        const int frames = Behind() > CATCH_UP_LAG ? 2 : 1;
        for (int i = 0; i < frames && !m_player.Done(); ++i) {
            PlayFrame(false);
        }
    }
    switch (m_receiver.State()) {
    // A failed connection ends the session at once, even with received frames still unplayed.
    case WatchState::FAILED:
        return Over(std::string(m_playing ? "観戦の接続が切れました。\n"
                                          : "観戦を始められませんでした。\n") +
                    m_receiver.Problem());
    case WatchState::ENDED:
        // The end of the feed may arrive ahead of the picture, so the remaining frames are played
        // out over later ticks before the closing message.
        if (m_player.Done()) {
            m_player.Finish();
            m_matchEnded = true;
            const std::string frame = std::to_string(m_receiver.LastFrame());
            switch (m_receiver.Reason()) {
            case WATCH_END_DESYNC:
                return Over("観戦: ﾈｯﾄ対戦は同期がずれて終わりました (frame " + frame + ")。");
            case WATCH_END_LOST:
                return Over("観戦: ﾈｯﾄ対戦の接続が切れて終わりました (frame " + frame + ")。");
            case WATCH_END_TOO_LONG:
                return Over("観戦: ﾎｽﾄが送れる長さを超えました (frame " + frame + ")。");
            default:
                return Over("観戦: ﾈｯﾄ対戦が終わりました (frame " + frame + ")。");
            }
        }
        break;
    default:
        break;
    }
    return SESSION_GOES_ON;
}

SessionNext CWatchSession::Over(const std::string& message) {
    m_endMessage = message;
    // Later ticks see this flag and go straight to the title without touching the receiver.
    m_over = true;
    return SESSION_TO_TITLE;
}

void CWatchSession::PlayFrame(bool catchingUp) {
    // The player is given an empty FrameInput, so no local keys enter the match here.
    m_step->Run(m_player.NextInput(FrameInput()));
    if (m_observer) {
        m_observer->Played(Played(), catchingUp);
    }
}

void CWatchSession::FollowSound() {
    FollowMatchSound(m_battle, m_music, true);
}

// Returns true for any key, but writes *next for Escape alone.
bool CWatchSession::OnKeyDown(int key, SessionNext* next) {
    if (key == VK_ESCAPE) {
        *next = SESSION_TO_TITLE;
    }
    return true;
}

bool CWatchSession::Quit() {
    // A spectator who quits gets no closing message.
    m_endMessage.clear();
    return true;
}

void CWatchSession::End() {
    // Leaving during the catch-up would otherwise leave the effects muted for whatever session
    // follows.
    if (!m_caughtUp) {
        FrameSounds::SetMuted(false);
    }
    // Leave goes first, as Linger then gives the transport time while it still exists.
    m_receiver.Leave();
    m_transport.Linger(100);
    if (m_playing) {
        m_player.End();
    }
    if (m_host) {
        m_host->ShowPlayback(false);
    }
    if (m_observer) {
        m_observer->Ended(*this);
    }
}

std::string CWatchSession::Status() const {
    if (!m_playing) {
        return "観戦 接続中";
    }
    return "観戦 frame " + std::to_string(Played());
}
