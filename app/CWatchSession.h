#pragma once

// Watching a net match ("観戦", and zanbit-sim --net-watch): the host's watchers' feed
// (net/CWatchReceiver over a connection of its own to the match's port + 1) fills a replay as
// the match goes, and the replay plays as it grows, the way a playback plays a replay: its
// frames go through CReplayPlayer and the one match step (CMatchStep) into the battle, and its
// hashes are checked on the way. A watcher who joins mid-match runs the frames before the one
// it joined on at once and muted (a few thousand a tick), then plays a frame a tick, two while
// it is behind by more than CATCH_UP_LAG. It keeps its own replay, leaves on Escape or when
// the window closes, and says how the match ended (EndMessage) once its last frame has played.

#include "app/ISession.h"
#include "host/net/EnetTransport.h"
#include "lobby/CRoomRendezvous.h"
#include "net/CWatchReceiver.h"
#include "replay/CReplayPlayer.h"

#include <cstdint>
#include <string>

class CBattle;
class CMatchStep;
class CMidiPlayer;
class CWatchSession;
class IWindowHost;

// What a headless watcher sees of it: each frame as it plays (and whether it was played to
// catch up, before the frame it joined on), and the end.
class IWatchObserver {
public:
    virtual ~IWatchObserver() = default;
    virtual void Played(std::uint32_t frame, bool catchingUp) = 0;
    virtual void Ended(const CWatchSession& session) = 0;
};

class CWatchSession : public ISession {
public:
    static constexpr int CATCH_UP_FRAMES = 4000; // frames a tick, muted, before the joined one
    static constexpr std::uint32_t CATCH_UP_LAG = 30;

    CWatchSession(CBattle* battle, CMatchStep* step, CMidiPlayer* music, IWindowHost* host,
                  IWatchObserver* observer)
        : m_battle(battle), m_step(step), m_music(music), m_host(host), m_observer(observer) {}
    CWatchSession(const CWatchSession&) = delete;
    CWatchSession& operator=(const CWatchSession&) = delete;

    // Connects to the watch port of a match hosted on port at hostName; false with a reason.
    bool Open(const std::string& hostName, std::uint16_t port, std::string* problem);
    // Watches the match of a room code instead: the lobby hands the host this watcher's
    // candidates, ICE finds a path of this watcher's own to the host's feed (direct, or through
    // the TURN relay), and the feed then comes over it as by address.
    bool OpenRoom(const std::string& lobby, const lobby::RoomCode& code,
                  const host::IceServers& servers, std::string* problem);
    SessionNext Tick() override;
    // Escape leaves the match; Space does nothing.
    bool OnKeyDown(int key, SessionNext* next) override;
    bool Quit() override;
    // The connection goes, and the enemy data in use goes back to "Enemy.dat".
    void End() override;
    bool RunsUnattended() const override { return true; }

    // Frames played so far; the frames the match had when this watcher joined.
    std::uint32_t Played() const { return static_cast<std::uint32_t>(m_player.Played()); }
    std::uint32_t Joined() const { return m_receiver.Joined(); }
    // Frames come but not played yet.
    std::uint32_t Behind() const;
    const CWatchReceiver& Receiver() const { return m_receiver; }
    // The replay as received: the match's start and every frame come.
    const CReplay& Replay() const { return m_receiver.Replay(); }
    // 0, or the first frame whose stored hash the state did not match.
    std::uint32_t FirstDesync() const { return m_player.FirstDesync(); }
    // Once it ended: whether the match ended (not this side's leaving or a lost connection).
    bool MatchEnded() const { return m_matchEnded; }
    // Why a watch by room code found no path to the host ("" when it found one, or by address).
    const std::string& MeetProblem() const { return m_meetProblem; }
    const std::string& EndMessage() const { return m_endMessage; }
    std::string Status() const;

private:
    // Until a watch by room code has its path; false once it cannot have one.
    bool Meet(std::string* problem);
    void PlayFrame(bool catchingUp);
    // After the muted catch-up: no effect of it sounds on, and the state's song plays.
    void FollowSound();
    SessionNext Over(const std::string& message);

    CBattle* m_battle;
    CMatchStep* m_step;
    CMidiPlayer* m_music;
    IWindowHost* m_host;
    IWatchObserver* m_observer;
    host::EnetTransport m_transport;
    lobby::CRoomRendezvous m_rendezvous;
    bool m_meeting = false; // by room code, before the path stands
    std::string m_meetProblem;
    CWatchReceiver m_receiver;
    CReplayPlayer m_player;
    bool m_playing = false;
    bool m_caughtUp = false;
    bool m_matchEnded = false;
    bool m_over = false;
    std::string m_endMessage;
};
