#pragma once

// The net side of the frame: hosting, joining and watching a match, the room start from the
// settings, the next match's delay and password, and what the window is told of it (the title
// bar's status, why it ended). It makes the net match or the watching for its run and keeps it;
// the frame switches to it and back through IScreenSwitch.

#include "app/CNetMatch.h"
#include "app/CWatchSession.h"

#include <memory>
#include <string>

#include <cstdint>
#include <ctime>

class CBattle;
class CDeviceInput;
class CGameSettings;
class CMatchRecording;
struct CMatchState;
class CMatchStep;
class CMidiPlayer;
class ISession;
class IScreenSwitch;
class IWindowHost;

class CNetCommands {
public:
    struct Context {
        IScreenSwitch* frame;
        IWindowHost* host;
        CGameSettings* settings;
        CBattle* battle;
        CDeviceInput* devices;
        CMatchStep* step;
        CMatchRecording* recording;
        CMidiPlayer* music;
        // The match as it stood before its first frame: both sides start from it.
        const CMatchState* freshMatch;
    };
    explicit CNetCommands(const Context& context) : m_context(context) {}
    ~CNetCommands();
    CNetCommands(const CNetCommands&) = delete;
    CNetCommands& operator=(const CNetCommands&) = delete;

    // "ﾈｯﾄ対戦 ﾎｽﾄ(&H)..." / "ﾈｯﾄ対戦 接続(&J)...": the match screen waits for the other side,
    // then the session runs each tick. The UDP port and host are kept in "ZanbitEx.ini". False
    // (with a message box) when the UDP port cannot be opened or the host not resolved.
    // With a lobby set (ZanbitEx.ini's netLobby), the host opens a room there too, its code
    // in Net()->RoomCode(), and a joiner's six letters and digits are a room's code.
    bool OnNetHost(int port);
    bool OnNetJoin(const std::string& hostName, int port);
    // The room start from the settings (none when no lobby is set); code: the joiner's.
    NetMatchOptions RoomStart(const lobby::RoomCode* code) const;
    // The net dialog's servers: the lobby (empty: codes off), STUN, TURN and the relay's user
    // and password, kept in "ZanbitEx.ini" (a value that cannot be one is dropped).
    void SetNetServers(const std::string& lobby, const std::string& stun, const std::string& turn,
                       const std::string& turnUser, const std::string& turnPassword);
    // The same net match without touching "ZanbitEx.ini", with what a headless side adds.
    bool HostNet(int port, const NetMatchOptions& options);
    bool JoinNet(const std::string& hostName, int port, const NetMatchOptions& options);
    // "観戦": watches the net match hosted on port at hostName as it is played (false, with a
    // message box, when the host cannot be reached), and says how it ended through
    // TakeNetMessage.
    // With a lobby set, six letters and digits in hostName are a room's code, port unused.
    bool WatchNet(const std::string& hostName, int port, IWatchObserver* observer);
    // Watches the match of room.code through room.lobby (a headless watcher's own servers).
    bool WatchRoom(const NetRoomStart& room, IWatchObserver* observer);
    // The waiting was cancelled, or the window leaves the match: back to the title, quietly.
    void CancelNet();
    // The next net match's input delay wish (NET_DELAY_AUTO or frames, kept in ZanbitEx.ini
    // by the start) and room password (for this run only: never written to a file).
    void SetNetOptions(int delay, const std::string& password);

    // The net match that runs (null when none does).
    const CNetMatch* Net() const { return m_net.get(); }
    // The watching that runs (null when none does).
    const CWatchSession* Watching() const { return m_watch.get(); }
    bool NetPlaying() const { return m_net && m_net->Session().Playing(); }
    // What the window's title shows of the net match ("" when there is none).
    std::string NetStatus() const;
    // Why the last net match ended, once (false when there is nothing to say).
    bool TakeNetMessage(std::string* text);
    // The window closes: nothing is left to say.
    void ForgetMessage() { m_netMessage.clear(); }

    // The frame has left from: a net match or a watching of ours is let go, and why it ended
    // is kept for TakeNetMessage.
    void Left(const ISession* from);

private:
    bool BeginNet(std::unique_ptr<CNetMatch> net, const std::string& problem, bool opened);
    bool BeginWatch(std::unique_ptr<CWatchSession> watch, const std::string& problem, bool opened);

    Context m_context;
    std::unique_ptr<CNetMatch> m_net;
    std::unique_ptr<CWatchSession> m_watch;
    std::time_t m_watchBegan = 0; // when the watching began: its replay's name
    // Why the last net match ended (TakeNetMessage).
    std::string m_netMessage;
    // The room password of the next net match (this run only).
    std::string m_netPassword;
};
