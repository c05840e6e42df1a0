/*
 * Brings game hosts together with joiners and watchers over one ENet host. Service() drives it
 * all: it turns ENet events into entries in m_connections and calls to Receive(), which checks a
 * message and passes it to the handler for its type; then it delivers joiners relayed through the
 * store and sweeps out what has run too long. m_rooms holds the rooms hosted by this process and
 * m_connections says which role a peer has, so code that ends a role must update both. Until
 * Listen() has succeeded, Service() does nothing.
 */
#include "lobby/CLobbyServer.h"

#include <enet/enet.h>

namespace lobby {

namespace {

// Codes are drawn afresh when one is taken; this many in a row taken means the store refuses.
constexpr int CODE_TRIES = 8;
constexpr std::uint32_t PEER_TIMEOUT_MIN_MS = 3000;
constexpr std::uint32_t PEER_TIMEOUT_MAX_MS = 8000;
// A host gathers a watcher's candidates (its STUN and TURN servers answering) before it answers.
constexpr int WATCH_ANSWER_SECONDS = 15;

double SecondsSince(CLobbyServer::Clock::time_point then) {
    return std::chrono::duration<double>(CLobbyServer::Clock::now() - then).count();
}

} // namespace

// The store and the log stay the caller's: the destructor frees neither, and both must stay valid
// while the server runs. A null log turns logging off.
CLobbyServer::CLobbyServer(IRoomStore* store, const LobbyServerOptions& options, std::FILE* log)
    : m_store(store), m_options(options), m_log(log), m_lastSweep(Clock::now()) {}

CLobbyServer::~CLobbyServer() {
    if (m_host) {
        enet_host_destroy(m_host);
    }
    if (m_initialised) {
        enet_deinitialize();
    }
}

bool CLobbyServer::Listen(const std::string& address, std::uint16_t port, std::string* problem) {
    m_initialised = enet_initialize() == 0;
    if (!m_initialised) {
        *problem = "the network could not be started";
        return false;
    }
    ENetAddress where;
    where.host = ENET_HOST_ANY;
    where.port = port;
    if (!address.empty() && enet_address_set_host(&where, address.c_str()) != 0) {
        *problem = "cannot find the address " + address;
        return false;
    }
    m_host = enet_host_create(&where, m_options.maxConnections, 1, 0, 0);
    if (!m_host) {
        *problem = "cannot listen on " +
                   (address.empty() ? std::string("port") : address + " port") + " " +
                   std::to_string(port) + " (is it in use?)";
        return false;
    }
    return true;
}

std::size_t CLobbyServer::OpenRooms() const {
    std::size_t open = 0;
    for (const auto& [code, room] : m_rooms) {
        open += room.joined ? 0 : 1;
    }
    return open;
}

std::uint16_t CLobbyServer::Port() const {
    return m_host ? m_host->address.port : 0;
}

void CLobbyServer::Service(std::uint32_t waitMs) {
    if (!m_host) {
        return;
    }
    ENetEvent e;
    // Only this first call may block for waitMs; the loop then drains what has already arrived. A
    // negative result, an error, ends the loop just as no event does.
    int got = enet_host_service(m_host, &e, waitMs);
    while (got > 0) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // A host whose line goes dead is noticed within seconds, not ENet's half minute.
            enet_peer_timeout(e.peer, 0, PEER_TIMEOUT_MIN_MS, PEER_TIMEOUT_MAX_MS);
            // ENet reuses its peer slots, so anything an earlier connection left under the same
            // pointer is wiped first.
            m_connections[e.peer] = Connection();
            m_connections[e.peer].since = Clock::now();
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            Receive(e.peer, e.packet->data, e.packet->dataLength);
            enet_packet_destroy(e.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto it = m_connections.find(e.peer);
            if (it != m_connections.end()) {
                // Copied out first, because erasing the entry destroys them. With the entry gone,
                // EndRoom() finds no connection to update for a host that left.
                const std::string room = it->second.room;
                const std::string watching = it->second.watching;
                const std::uint16_t ticket = it->second.ticket;
                m_connections.erase(it);
                auto match = m_rooms.find(room.empty() ? watching : room);
                if (match == m_rooms.end()) {
                    break;
                }
                if (!room.empty() && match->second.joined) {
                    EndMatch(room);
                } else if (!room.empty()) {
                    EndRoom(room, "the host left, nobody joined", true);
                } else if (match->second.waiting[ticket - 1] == e.peer) {
                    match->second.waiting[ticket - 1] = nullptr; // the watcher gave up
                }
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        // What the one service call took in, without sending and receiving again for each.
        got = enet_host_check_events(m_host, &e);
    }
    RoomCode code;
    LobbyCandidates joiner;
    while (m_store->TakeRelayed(&code, &joiner)) {
        HandToHost(code, joiner);
    }
    if (Clock::now() - m_lastSweep >= std::chrono::seconds(1)) {
        Sweep();
    }
    // Sends at once what was queued above, which would otherwise wait for the next call.
    enet_host_flush(m_host);
}

void CLobbyServer::Receive(_ENetPeer* peer, const std::uint8_t* data, std::size_t size) {
    auto it = m_connections.find(peer);
    LobbyMessage message;
    if (it == m_connections.end() || !DecodeLobbyMessage(data, size, &message)) {
        Fail(peer, LOBBY_FAIL_BAD);
        return;
    }
    // Only opening requests are checked for their version: an answer is accepted only from a host,
    // whose version was checked when it opened its room.
    if ((message.type == LOBBY_MSG_HOST || message.type == LOBBY_MSG_JOIN ||
         message.type == LOBBY_MSG_WATCH) &&
        message.version != LOBBY_PROTOCOL_VERSION) {
        Fail(peer, LOBBY_FAIL_VERSION);
        return;
    }
    const bool fresh = it->second.room.empty() && it->second.watching.empty();
    if (message.type == LOBBY_MSG_HOST && fresh) {
        OpenRoom(peer, message);
    } else if (message.type == LOBBY_MSG_JOIN && fresh) {
        JoinRoom(peer, message);
    } else if (message.type == LOBBY_MSG_WATCH && fresh) {
        Watch(peer, message);
    } else if (message.type == LOBBY_MSG_ANSWER && !it->second.room.empty()) {
        Answer(peer, message);
    } else {
        // What only a lobby sends, or a second request on one connection.
        Fail(peer, LOBBY_FAIL_BAD);
    }
}

void CLobbyServer::OpenRoom(_ENetPeer* peer, const LobbyMessage& message) {
    if (m_rooms.size() >= m_options.maxRooms) {
        Fail(peer, LOBBY_FAIL_BUSY);
        return;
    }
    for (int i = 0; i < CODE_TRIES; ++i) {
        const RoomCode code = NewRoomCode();
        // The local check is needed because a match can outlast its code's time in the store: with
        // 600 s to live, a room joined at 500 s and still played at 700 s has run out there but is
        // still in m_rooms. Opening that code again would overwrite the match.
        if (m_rooms.count(code.text) != 0 ||
            !m_store->Open(code, message.candidates, m_options.roomTtlSeconds)) {
            continue;
        }
        Room& opened = m_rooms[code.text];
        opened.host = peer;
        opened.opened = Clock::now();
        m_connections[peer].room = code.text;
        LobbyMessage room;
        room.type = LOBBY_MSG_ROOM;
        room.code = code;
        room.ttlSeconds = static_cast<std::uint16_t>(m_options.roomTtlSeconds);
        Send(peer, room);
        return;
    }
    Fail(peer, LOBBY_FAIL_BUSY);
}

// The store decides who gets the room's one place, since the host may be connected to another
// process. The joiner's candidates go to the host, directly or by relay, before the joiner gets
// its reply, so a failed relay can still be reported as busy.
void CLobbyServer::JoinRoom(_ENetPeer* peer, const LobbyMessage& message) {
    LobbyCandidates host;
    std::string owner;
    switch (m_store->Join(message.code, &host, &owner)) {
    case JoinResult::NO_ROOM:
        Fail(peer, LOBBY_FAIL_NO_ROOM);
        return;
    case JoinResult::FULL:
        Fail(peer, LOBBY_FAIL_FULL);
        return;
    case JoinResult::STORE_DOWN:
        Fail(peer, LOBBY_FAIL_BUSY);
        return;
    case JoinResult::JOINED:
        break;
    }
    if (owner == m_store->Owner()) {
        HandToHost(message.code, message.candidates);
    } else if (!m_store->Relay(owner, message.code, message.candidates)) {
        Fail(peer, LOBBY_FAIL_BUSY);
        return;
    }
    LobbyMessage reply;
    reply.type = LOBBY_MSG_PEER;
    reply.candidates = host;
    Send(peer, reply);
    enet_peer_disconnect_later(peer, 0);
    // Counted where the joiner connected, not in HandToHost(), so that a match across two
    // processes is counted once.
    ++m_joined;
}

// Called by JoinRoom() when the host is connected here, and by Service() for a relayed joiner.
// Setting joined exempts the room from the sweep's time limit and sends the host's later departure
// through EndMatch().
void CLobbyServer::HandToHost(const RoomCode& code, const LobbyCandidates& joiner) {
    auto it = m_rooms.find(code.text);
    if (it == m_rooms.end()) {
        return; // the host left meanwhile; the joiner's connection attempt will say so
    }
    LobbyMessage reply;
    reply.type = LOBBY_MSG_PEER;
    reply.candidates = joiner;
    Send(it->second.host, reply);
    if (m_log) {
        std::fprintf(m_log, "room %s: joined after %.1f s\n", code.text,
                     SecondsSince(it->second.opened));
        std::fflush(m_log);
    }
    // The host stays, for watchers, until it leaves.
    it->second.joined = true;
}

void CLobbyServer::Watch(_ENetPeer* peer, const LobbyMessage& message) {
    auto it = m_rooms.find(message.code.text);
    if (it == m_rooms.end()) {
        Fail(peer, LOBBY_FAIL_NO_ROOM);
        return;
    }
    Room& room = it->second;
    if (room.watchers >= LOBBY_MAX_WATCHERS) {
        Fail(peer, LOBBY_FAIL_WATCHERS);
        return;
    }
    // Tickets count up and are not handed back, so a slot serves one watcher in the room's life:
    // the first gets ticket 1 and slot 0.
    const std::uint16_t ticket = ++room.watchers;
    room.waiting[ticket - 1] = peer;
    room.asked[ticket - 1] = Clock::now();
    Connection& connection = m_connections[peer];
    connection.watching = message.code.text;
    connection.ticket = ticket;
    LobbyMessage watcher;
    watcher.type = LOBBY_MSG_WATCHER;
    watcher.ticket = ticket;
    watcher.candidates = message.candidates;
    Send(room.host, watcher);
}

void CLobbyServer::Answer(_ENetPeer* peer, const LobbyMessage& message) {
    auto it = m_rooms.find(m_connections[peer].room);
    if (it == m_rooms.end()) {
        return;
    }
    // A reference to the slot itself, so that the null at the end empties it. A filled slot
    // belongs to a peer whose watching is set, and the two are cleared together when the wait
    // ends.
    _ENetPeer*& watcher = it->second.waiting[message.ticket - 1];
    if (!watcher) {
        return; // a ticket not given, or whose watcher gave up or was told the host was silent
    }
    LobbyMessage reply;
    reply.type = LOBBY_MSG_PEER;
    reply.candidates = message.candidates;
    Send(watcher, reply);
    enet_peer_disconnect_later(watcher, 0);
    m_connections[watcher].watching.clear();
    watcher = nullptr;
}

// The room must exist, which Service() has checked. The store is not told, so its record of the
// code runs out in its own time.
void CLobbyServer::EndMatch(const std::string& code) {
    auto it = m_rooms.find(code);
    TellWaiting(&it->second);
    m_rooms.erase(it);
}

void CLobbyServer::TellWaiting(Room* room) {
    for (_ENetPeer*& watcher : room->waiting) {
        if (watcher) {
            // With this cleared, the disconnect that follows no longer leads to the room, which
            // may be gone by then or its code given to another.
            m_connections[watcher].watching.clear();
            Fail(watcher, LOBBY_FAIL_SILENT);
            watcher = nullptr;
        }
    }
}

// Ends a room nobody joined, because its host left or Sweep() found it out of time. From Sweep(),
// code refers to the map's own key, so it must not be read after the erase at the end.
void CLobbyServer::EndRoom(const std::string& code, const char* how, bool close) {
    auto it = m_rooms.find(code);
    if (it == m_rooms.end()) {
        return;
    }
    if (close) {
        RoomCode room;
        code.copy(room.text, ROOM_CODE_CHARS);
        m_store->Close(room);
    }
    auto connection = m_connections.find(it->second.host);
    if (connection != m_connections.end()) {
        connection->second.room.clear();
    }
    TellWaiting(&it->second);
    if (m_log) {
        std::fprintf(m_log, "room %s: %s after %.1f s\n", code.c_str(), how,
                     SecondsSince(it->second.opened));
        std::fflush(m_log);
    }
    m_rooms.erase(it);
}

void CLobbyServer::Send(_ENetPeer* peer, const LobbyMessage& message) {
    std::uint8_t bytes[LOBBY_MAX_MESSAGE_BYTES];
    const std::size_t size = EncodeLobbyMessage(message, bytes);
    ENetPacket* packet = enet_packet_create(bytes, size, ENET_PACKET_FLAG_RELIABLE);
    // ENet takes the packet over only when the send succeeds; after a failure it is still ours to
    // free.
    if (packet && enet_peer_send(peer, 0, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

void CLobbyServer::Fail(_ENetPeer* peer, LobbyFailReason reason) {
    LobbyMessage fail;
    fail.type = LOBBY_MSG_FAIL;
    fail.reason = reason;
    Send(peer, fail);
    // The disconnect waits for queued packets, so the reason goes out before the connection
    // closes.
    enet_peer_disconnect_later(peer, 0);
}

void CLobbyServer::Sweep() {
    m_lastSweep = Clock::now();
    m_store->Sweep();
    const auto ttl = std::chrono::seconds(m_options.roomTtlSeconds);
    // With Service() called steadily, a sweep comes about once a second, so a silent host is given
    // up on after 15 to 16 s. That is within LOBBY_WATCH_SECONDS (20), so the watcher can be told
    // the reason before its own time runs out.
    const auto answer = std::chrono::seconds(WATCH_ANSWER_SECONDS);
    for (auto it = m_rooms.begin(); it != m_rooms.end();) {
        // Taken now because EndRoom() may erase the current entry, which leaves the other
        // iterators valid.
        auto next = std::next(it);
        for (int i = 0; i < LOBBY_MAX_WATCHERS; ++i) {
            _ENetPeer*& watcher = it->second.waiting[i];
            if (watcher && m_lastSweep - it->second.asked[i] >= answer) {
                m_connections[watcher].watching.clear();
                Fail(watcher, LOBBY_FAIL_SILENT);
                watcher = nullptr;
            }
        }
        if (!it->second.joined && m_lastSweep - it->second.opened >= ttl) {
            Fail(it->second.host, LOBBY_FAIL_EXPIRED);
            EndRoom(it->first, "expired, nobody joined", true);
        }
        it = next;
    }
    const auto idle = std::chrono::seconds(m_options.idleSeconds);
    // Entries are left for the disconnect event to erase, so the map does not change during the
    // loop. The state check passes over peers already closing, such as a joiner that has its
    // reply.
    for (auto& [peer, connection] : m_connections) {
        if (connection.room.empty() && connection.watching.empty() &&
            m_lastSweep - connection.since >= idle && peer->state == ENET_PEER_STATE_CONNECTED) {
            enet_peer_disconnect_later(peer, 0);
        }
    }
}

} // namespace lobby
