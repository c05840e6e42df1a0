#pragma once

// The game's side of the lobby: as host, opens a room and waits for its code and then for a
// joiner's candidates; as joiner, gives a code and gets the host's candidates. Never waits:
// Tick() moves it on, and State() says where it stands. Any failure ends it with a line a
// player can read (Problem()). A lobby that does not answer within LOBBY_ANSWER_SECONDS of the
// start ends it too.
//
// As watcher, it gives a code and gets the host's candidates for it alone, which the host
// answers with (within LOBBY_WATCH_SECONDS, its ICE gathering first). A host stays connected
// once DONE: each watcher the lobby hands it waits in TakeWatcher(), and the host's candidates
// for it go back with AnswerWatcher(). Losing the lobby then ends nothing but the watchers.

#include "host/net/EnetTransport.h"
#include "lobby/LobbyMessage.h"

#include <chrono>
#include <string>

namespace lobby {

constexpr int LOBBY_ANSWER_SECONDS = 5;
constexpr int LOBBY_WATCH_SECONDS = 20;

enum class LobbyClientState {
    IDLE,
    CONNECTING, // reaching the lobby
    WAITING,    // host: waiting for the room's code; joiner: for the host's candidates
    OPEN,       // host: the room is open (Code()), waiting for a joiner
    DONE,       // the other side's candidates are in Peer()
    FAILED,
};

class CLobbyClient {
public:
    CLobbyClient() = default;
    // A client still waiting says goodbye, so that its room ends at once.
    ~CLobbyClient();
    CLobbyClient(const CLobbyClient&) = delete;
    CLobbyClient& operator=(const CLobbyClient&) = delete;

    // ADDRESS is HOST or HOST:PORT (the lobby's port when none is given).
    bool StartHost(const std::string& address, const LobbyCandidates& mine);
    bool StartJoin(const std::string& address, const RoomCode& code, const LobbyCandidates& mine);
    bool StartWatch(const std::string& address, const RoomCode& code, const LobbyCandidates& mine);
    void Tick();

    // Host: the next watcher handed over (its ticket and candidates), or false.
    bool TakeWatcher(std::uint16_t* ticket, LobbyCandidates* theirs);
    // Host: this side's candidates for the watcher of ticket; false when the lobby is gone.
    bool AnswerWatcher(std::uint16_t ticket, const LobbyCandidates& mine);
    // Host: whether the lobby still hears watchers for this room.
    bool HearsWatchers() const { return m_hosting && m_connected; }

    LobbyClientState State() const { return m_state; }
    const RoomCode& Code() const { return m_code; }
    const LobbyCandidates& Peer() const { return m_peer; }
    const std::string& Problem() const { return m_problem; }

private:
    bool Start(const std::string& address);
    void Fail(const std::string& problem);
    void Receive(const LobbyMessage& message);

    host::EnetTransport m_transport;
    LobbyClientState m_state = LobbyClientState::IDLE;
    bool m_hosting = false;
    bool m_watching = false;
    bool m_connected = false;
    // Watchers handed over, not taken yet (a room has no more than this).
    std::uint16_t m_tickets[LOBBY_MAX_WATCHERS] = {};
    LobbyCandidates m_watchers[LOBBY_MAX_WATCHERS];
    int m_waitingWatchers = 0;
    std::string m_address;
    RoomCode m_code;
    LobbyCandidates m_mine;
    LobbyCandidates m_peer;
    std::string m_problem;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace lobby
