#include "lobby/CLobbyClient.h"

#include "lobby/LobbyPort.h"

namespace lobby {

CLobbyClient::~CLobbyClient() {
    if (m_state == LobbyClientState::WAITING || m_state == LobbyClientState::OPEN) {
        // One goodbye datagram, sent now; were it lost, the lobby's timeout ends the room.
        m_transport.Disconnect();
        m_transport.Flush();
    }
}

bool CLobbyClient::StartHost(const std::string& address, const LobbyCandidates& mine) {
    m_hosting = true;
    m_mine = mine;
    return Start(address);
}

bool CLobbyClient::StartJoin(const std::string& address, const RoomCode& code,
                             const LobbyCandidates& mine) {
    m_hosting = false;
    m_code = code;
    m_mine = mine;
    return Start(address);
}

bool CLobbyClient::Start(const std::string& address) {
    m_address = address;
    std::string name;
    std::uint16_t port = 0;
    if (!SplitLobbyAddress(address, &name, &port)) {
        Fail("the lobby's address " + address + " is not HOST or HOST:PORT");
        return false;
    }
    std::string problem;
    if (!m_transport.Connect(name, port, &problem)) {
        Fail("cannot reach the lobby: " + problem);
        return false;
    }
    m_state = LobbyClientState::CONNECTING;
    m_started = std::chrono::steady_clock::now();
    return true;
}

void CLobbyClient::Fail(const std::string& problem) {
    m_state = LobbyClientState::FAILED;
    m_problem = problem;
    m_transport.Disconnect();
}

void CLobbyClient::Tick() {
    if (m_state == LobbyClientState::IDLE || m_state == LobbyClientState::DONE ||
        m_state == LobbyClientState::FAILED) {
        return;
    }
    host::NetEvent event;
    while (m_state != LobbyClientState::DONE && m_state != LobbyClientState::FAILED &&
           m_transport.Poll(&event)) {
        if (event.type == host::NetEventType::CONNECTED) {
            LobbyMessage request;
            request.type = m_hosting ? LOBBY_MSG_HOST : LOBBY_MSG_JOIN;
            request.code = m_code;
            request.candidates = m_mine;
            std::uint8_t bytes[LOBBY_MAX_MESSAGE_BYTES];
            const std::size_t size = EncodeLobbyMessage(request, bytes);
            if (size == 0 || !m_transport.Send(0, host::NET_CHANNEL_RELIABLE, bytes, size)) {
                Fail("the lobby's request could not be sent");
                break;
            }
            m_state = LobbyClientState::WAITING;
        } else if (event.type == host::NetEventType::DISCONNECTED) {
            Fail(m_state == LobbyClientState::CONNECTING
                     ? "the lobby at " + m_address + " does not answer"
                     : "the lobby closed the connection");
        } else if (event.type == host::NetEventType::RECEIVED) {
            LobbyMessage message;
            if (!DecodeLobbyMessage(event.data, event.size, &message)) {
                Fail("the lobby sent what the game cannot read");
            } else if (message.type == LOBBY_MSG_FAIL) {
                Fail(LobbyFailText(message.reason));
            } else if (message.type == LOBBY_MSG_ROOM && m_hosting &&
                       m_state == LobbyClientState::WAITING) {
                m_code = message.code;
                m_state = LobbyClientState::OPEN;
            } else if (message.type == LOBBY_MSG_PEER &&
                       (m_state == LobbyClientState::OPEN || !m_hosting)) {
                m_peer = message.candidates;
                m_state = LobbyClientState::DONE;
                m_transport.Disconnect();
            } else {
                Fail("the lobby sent what the game did not expect");
            }
        }
    }
    const bool answered = m_state == LobbyClientState::OPEN || m_state == LobbyClientState::DONE ||
                          m_state == LobbyClientState::FAILED;
    if (!answered &&
        std::chrono::steady_clock::now() - m_started > std::chrono::seconds(LOBBY_ANSWER_SECONDS)) {
        Fail("the lobby at " + m_address + " does not answer");
    }
    m_transport.Flush();
}

} // namespace lobby
