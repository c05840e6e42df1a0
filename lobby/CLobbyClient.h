#pragma once

// The game's side of the lobby: as host, opens a room and waits for its code and then for a
// joiner's candidates; as joiner, gives a code and gets the host's candidates. Never waits:
// Tick() moves it on, and State() says where it stands. Any failure ends it with a line a
// player can read (Problem()). A lobby that does not answer within LOBBY_ANSWER_SECONDS of the
// start ends it too.

#include "host/net/EnetTransport.h"
#include "lobby/LobbyMessage.h"

#include <chrono>
#include <string>

namespace lobby {

constexpr int LOBBY_ANSWER_SECONDS = 5;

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
    void Tick();

    LobbyClientState State() const { return m_state; }
    const RoomCode& Code() const { return m_code; }
    const LobbyCandidates& Peer() const { return m_peer; }
    const std::string& Problem() const { return m_problem; }

private:
    bool Start(const std::string& address);
    void Fail(const std::string& problem);

    host::EnetTransport m_transport;
    LobbyClientState m_state = LobbyClientState::IDLE;
    bool m_hosting = false;
    std::string m_address;
    RoomCode m_code;
    LobbyCandidates m_mine;
    LobbyCandidates m_peer;
    std::string m_problem;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace lobby
