#pragma once

// A net match as the window plays it: the ENet connection, the rollback session over it and
// the match it drives, whose confirmed frames make the match's replay, written in parts into
// the replays folder. The frame makes one when a net match is hosted or joined
// (CMainFrame::OnNetHost/OnNetJoin), moves to it, and lets it go when it ends. This side's
// player steers with player 1's controls, whichever ship is theirs; Space goes to both
// sides' match, Escape pauses nothing, and it plays on while the window is in the background.

#include "app/ISession.h"
#include "host/net/EnetTransport.h"
#include "lobby/CRoomRendezvous.h"
#include "lobby/CRoomWatchers.h"
#include "lobby/RoomCode.h"
#include "net/CMatchNetGame.h"
#include "net/CRollbackSession.h"
#include "net/CWatchFeed.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CBattle;
class CDeviceInput;
class CMatchRecording;

// The watchers' feed of a hosted match listens on the match's port + this.
constexpr std::uint16_t NET_WATCH_PORT_OFFSET = 1;
// How long the host's last messages to its watchers get at the end, at least.
constexpr std::uint32_t NET_WATCH_LINGER_MS = 500;

// What a headless side of a net match watches of it (zanbit-sim --net-host/--net-join): each
// frame as it runs (again after a rollback), each as it is confirmed, each part of its replay
// as it is whole, and how the session ended.
class INetMatchWatcher {
public:
    virtual ~INetMatchWatcher() = default;
    virtual void Ran(std::uint32_t frame) = 0;
    virtual void Confirmed(std::uint32_t frame) = 0;
    virtual void Part(const CReplay& part, bool last) = 0;
    virtual void Ended(const CRollbackSession& session) = 0;
};

// A match by room code instead of by address: the two sides meet through the lobby, ICE finds
// a path between their machines (direct through both routers, else through the TURN relay)
// and ENet runs over it (lobby::CRoomRendezvous); then the start is the same as by address.
struct NetRoomStart {
    std::string lobby;    // HOST or HOST:PORT; empty: a match by address
    lobby::RoomCode code; // the joiner's
    host::IceServers servers;
};

// What a headless side adds to a net match; the window's match uses the defaults but for the
// room.
struct NetMatchOptions {
    std::uint32_t lastFrame = 0;   // the match ends after this frame (0: when a side leaves)
    std::uint32_t lingerMs = 100;  // how long the last messages get to go once it ends
    std::size_t framesPerPart = 0; // the replay's parts (0: the replays folder's, an hour)
    INetMatchWatcher* watcher = nullptr;
    NetRoomStart room;
    // The match's clock in milliseconds, a test's own; null: the steady clock (NowMs).
    std::int64_t (*clockMs)() = nullptr;
};

class CNetMatch : public ISession {
public:
    // A long match's replay comes in parts of framesPerPart frames (CMatchNetGame).
    CNetMatch(std::size_t framesPerPart, const NetMatchOptions& options)
        : m_options(options), m_game(framesPerPart, options.watcher, &m_feed) {}

    // Opens the UDP port (hosting) or reaches the host (joining); false with a one-line reason.
    // By room (options.room.lobby set), the host opens a room at the lobby as well, its ENet on
    // port hearing the joiner over the path found, and the joiner's hostName and port are
    // unused: it joins options.room.code.
    bool Host(std::uint16_t port, std::string* problem);
    bool Join(const std::string& hostName, std::uint16_t port, std::string* problem);
    bool ByRoom() const { return !m_options.room.lobby.empty(); }
    // The room's code once the lobby has opened it (hosting by room), else empty.
    const char* RoomCode() const;
    // Whether a match by room runs through the TURN relay; ICE may move to a better path
    // after the start.
    bool Relayed() const { return ByRoom() && m_rendezvous.Relayed(); }

    bool Hosting() const { return m_hosting; }
    std::int64_t BeganMs() const { return m_beganMs; }
    std::time_t Began() const { return m_began; }
    host::EnetTransport& Transport() { return m_transport; }
    CMatchNetGame& Game() { return m_game; }
    CRollbackSession& Session() { return m_session; }
    const CRollbackSession& Session() const { return m_session; }
    // The watchers' feed (on only for a host whose watch port opened).
    const CWatchFeed& Feed() const { return m_feed; }
    const host::EnetTransport& FeedTransport() const { return m_feedTransport; }
    // A match by room code: the watchers' own paths to the feed.
    const lobby::CRoomWatchers& RoomWatchers() const { return m_roomWatchers; }

    // Once the connection is opened and the frame has moved to it, before the match's first
    // frame: the hello for this game, level and enemy data, and the session on the battle.
    // This side's input comes from devices; the replay's parts go to recording.
    void Start(CBattle* battle, CDeviceInput* devices, CMatchRecording* recording,
               const std::int32_t (&settings)[SETTINGS_COUNT],
               const std::vector<std::uint8_t>& enemyData, int gameLevel, int delay);
    // One tick on this side's devices and Space key-downs, taken only while the match is on.
    // Back to the title once the match has ended, with what the player is told in
    // EndMessage().
    SessionNext Tick() override;
    bool OnKeyDown(int key, SessionNext* next) override;
    // The player leaves: the other side is told, nothing is said to this one.
    bool Quit() override;
    // The replay's last part is written and the connection goes politely.
    void End() override;
    bool RunsUnattended() const override { return true; }
    const std::string& EndMessage() const { return m_endMessage; }
    // What the window's title shows of it.
    std::string Status() const;
    // The window's clock for the session, in milliseconds.
    static std::int64_t NowMs();

private:
    // The match, with the watcher told of its frames.
    class WatchedGame : public CMatchNetGame {
    public:
        WatchedGame(std::size_t framesPerPart, INetMatchWatcher* watcher, CWatchFeed* feed)
            : CMatchNetGame(framesPerPart), m_watcher(watcher), m_feed(feed) {}
        void Step(std::uint32_t frame, const FrameInput& input) override;
        void Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) override;

    private:
        INetMatchWatcher* m_watcher;
        CWatchFeed* m_feed;
    };

    void WritePart(const CReplay& part, bool last);
    // The match's clock: NowMs, or the options' own.
    std::int64_t Now() const { return m_options.clockMs ? m_options.clockMs() : NowMs(); }
    // The host's watchers' feed on the match's port + NET_WATCH_PORT_OFFSET, from the start.
    void StartFeed(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
                   const std::vector<std::uint8_t>& enemyData);
    void EndFeed(const CReplay& record);
    // Until the path stands, a match by room ticks the rendezvous; then the session begins.
    bool Meet(std::string* endMessage);
    bool Run(const FrameInput& devices, std::uint8_t spaceDowns, std::string* endMessage);

    NetMatchOptions m_options;
    host::EnetTransport m_transport;
    // The watchers' own port: they never reach the players' transport or session.
    host::EnetTransport m_feedTransport;
    std::uint16_t m_port = 0;
    CWatchFeed m_feed;
    WatchedGame m_game;
    CRollbackSession m_session;
    lobby::CRoomRendezvous m_rendezvous;
    lobby::CRoomWatchers m_roomWatchers;
    // The session's start, kept until a match by room has its path.
    bool m_sessionBegun = false;
    NetHello m_hello;
    int m_delay = 0;
    CDeviceInput* m_devices = nullptr;
    CMatchRecording* m_recording = nullptr;
    std::string m_endMessage;
    bool m_hosting = false;
    std::uint32_t m_lastRoundTripMs = 0; // the round trip when last playing, for the end's log
    std::int64_t m_beganMs = 0;
    std::time_t m_began = 0;
};
