/*
 * Carries one client's talk with the lobby, in one of three roles: hosting a room, joining one or
 * watching one. A Start call records the role and opens the connection. After that Tick has to be
 * called repeatedly, since it polls the transport, sends the request once connected and hands
 * decoded replies to Receive. The shared m_state goes from CONNECTING to WAITING, then for a host
 * through OPEN to DONE, for the others straight to DONE. Only a host stays connected in DONE, to
 * queue watchers for TakeWatcher and AnswerWatcher.
 */
#include "lobby/CLobbyClient.h"

#include "lobby/LobbyPort.h"

namespace lobby {

CLobbyClient::~CLobbyClient() {
    if (m_state == LobbyClientState::WAITING || m_state == LobbyClientState::OPEN ||
        (m_state == LobbyClientState::DONE && m_connected)) {
        // One goodbye datagram, sent now; were it lost, the lobby's timeout ends the room.
        m_transport.Disconnect();
        m_transport.Flush();
    }
}

bool CLobbyClient::StartHost(const std::string& address, const LobbyCandidates& mine) {
    m_hosting = true;
    m_watching = false;
    m_mine = mine;
    return Start(address);
}

bool CLobbyClient::StartJoin(const std::string& address, const RoomCode& code,
                             const LobbyCandidates& mine) {
    m_hosting = false;
    m_watching = false;
    m_code = code;
    m_mine = mine;
    return Start(address);
}

bool CLobbyClient::StartWatch(const std::string& address, const RoomCode& code,
                              const LobbyCandidates& mine) {
    m_hosting = false;
    m_watching = true;
    m_code = code;
    m_mine = mine;
    return Start(address);
}

// Hands out the longest-waiting watcher; with none waiting it returns false and leaves both
// outputs untouched.
bool CLobbyClient::TakeWatcher(std::uint16_t* ticket, LobbyCandidates* theirs) {
    if (m_waitingWatchers == 0) {
        return false;
    }
    *ticket = m_tickets[0];
    *theirs = m_watchers[0];
    // The count drops first, so reading i + 1 stops at the last filled slot: with three waiting it
    // becomes 2, and slots 1 and 2 move to 0 and 1.
    --m_waitingWatchers;
    for (int i = 0; i < m_waitingWatchers; ++i) {
        m_tickets[i] = m_tickets[i + 1];
        m_watchers[i] = m_watchers[i + 1];
    }
    return true;
}

bool CLobbyClient::AnswerWatcher(std::uint16_t ticket, const LobbyCandidates& mine) {
    if (!HearsWatchers()) {
        return false;
    }
    LobbyMessage answer;
    answer.type = LOBBY_MSG_ANSWER;
    answer.ticket = ticket;
    answer.candidates = mine;
    std::uint8_t bytes[LOBBY_MAX_MESSAGE_BYTES];
    const std::size_t size = EncodeLobbyMessage(answer, bytes);
    // An encoded size of 0 means there is no message, and Send is then skipped. True says only
    // that Send took the answer; nothing here waits for a reply.
    const bool sent = size != 0 && m_transport.Send(0, host::NET_CHANNEL_RELIABLE, bytes, size);
    m_transport.Flush();
    return sent;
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
    // The clock starts here only and is not restarted on connecting, so Tick's time limit covers
    // connecting and waiting for the answer together.
    m_started = std::chrono::steady_clock::now();
    return true;
}

// Overwrites m_state, so a caller whose message depends on the old state must build it before the
// call.
void CLobbyClient::Fail(const std::string& problem) {
    m_state = LobbyClientState::FAILED;
    m_problem = problem;
    m_connected = false;
    m_transport.Disconnect();
}

void CLobbyClient::Receive(const LobbyMessage& message) {
    if (message.type == LOBBY_MSG_FAIL) {
        Fail(LobbyFailText(message.reason));
    } else if (message.type == LOBBY_MSG_ROOM && m_hosting &&
               m_state == LobbyClientState::WAITING) {
        m_code = message.code;
        m_state = LobbyClientState::OPEN;
    } else if (message.type == LOBBY_MSG_PEER && m_state == LobbyClientState::OPEN) {
        m_peer = message.candidates;
        // Leaving OPEN also ends Tick's loop; later events wait for the next Tick, which handles
        // them under the milder rules of a running match.
        m_state = LobbyClientState::DONE; // connected still, for watchers
    } else if (message.type == LOBBY_MSG_PEER && !m_hosting &&
               m_state == LobbyClientState::WAITING) {
        m_peer = message.candidates;
        m_state = LobbyClientState::DONE;
        m_connected = false;
        m_transport.Disconnect();
    } else if (message.type == LOBBY_MSG_WATCHER && m_hosting &&
               (m_state == LobbyClientState::OPEN || m_state == LobbyClientState::DONE)) {
        // When the list is full a further watcher is dropped silently, without failing the room.
        if (m_waitingWatchers < LOBBY_MAX_WATCHERS) {
            m_tickets[m_waitingWatchers] = message.ticket;
            m_watchers[m_waitingWatchers] = message.candidates;
            ++m_waitingWatchers;
        }
    } else {
        Fail("the lobby sent what the game did not expect");
    }
}

void CLobbyClient::Tick() {
    const bool serving = m_state == LobbyClientState::DONE && m_connected;
    if (m_state == LobbyClientState::IDLE || m_state == LobbyClientState::FAILED ||
        (m_state == LobbyClientState::DONE && !serving)) {
        return;
    }
    if (serving) {
        // The match is on: the lobby going or saying what it should not only ends the watchers.
        host::NetEvent event;
        while (m_connected && m_transport.Poll(&event)) {
            LobbyMessage message;
            if (event.type == host::NetEventType::DISCONNECTED) {
                // Only the connection flag is cleared: the state stays DONE and m_peer stays
                // usable, whereas Fail would turn a finished exchange into an error.
                m_connected = false;
            } else if (event.type == host::NetEventType::RECEIVED &&
                       DecodeLobbyMessage(event.data, event.size, &message) &&
                       message.type == LOBBY_MSG_WATCHER) {
                Receive(message);
            } else if (event.type == host::NetEventType::RECEIVED) {
                m_connected = false;
                m_transport.Disconnect();
            }
        }
        m_transport.Flush();
        return;
    }
    host::NetEvent event;
    // The state is tested before each Poll because handling an event can end the exchange, and no
    // event should be taken after that.
    while ((m_state == LobbyClientState::CONNECTING || m_state == LobbyClientState::WAITING ||
            m_state == LobbyClientState::OPEN) &&
           m_transport.Poll(&event)) {
        if (event.type == host::NetEventType::CONNECTED) {
            m_connected = true;
            LobbyMessage request;
            request.type = m_hosting    ? LOBBY_MSG_HOST
                           : m_watching ? LOBBY_MSG_WATCH
                                        : LOBBY_MSG_JOIN;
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
            m_connected = false;
            // The text is chosen before Fail runs, so m_state still tells a lobby that was never
            // reached from one that hung up later.
            Fail(m_state == LobbyClientState::CONNECTING
                     ? "the lobby at " + m_address + " does not answer"
                     : "the lobby closed the connection");
        } else if (event.type == host::NetEventType::RECEIVED) {
            LobbyMessage message;
            if (!DecodeLobbyMessage(event.data, event.size, &message)) {
                Fail("the lobby sent what the game cannot read");
            } else {
                Receive(message);
            }
        }
    }
    const bool answered = m_state == LobbyClientState::OPEN || m_state == LobbyClientState::DONE ||
                          m_state == LobbyClientState::FAILED;
    // A watcher's answer comes from the host, once its ICE has gathered for this watcher.
    const int patience = m_watching && m_state == LobbyClientState::WAITING ? LOBBY_WATCH_SECONDS
                                                                            : LOBBY_ANSWER_SECONDS;
    // OPEN counts as answered, so a host may wait for its peer without limit.
    if (!answered &&
        std::chrono::steady_clock::now() - m_started > std::chrono::seconds(patience)) {
        Fail("the lobby at " + m_address + " does not answer");
    }
    // Also reached after a failure in this tick, so a queued request or disconnect does not wait
    // for another Tick, which would return early once FAILED.
    m_transport.Flush();
}

} // namespace lobby
