#include "lobby/CLobbyServer.h"

#include <enet/enet.h>

namespace lobby {

namespace {

// Codes are drawn afresh when one is taken; this many in a row taken means the store refuses.
constexpr int CODE_TRIES = 8;
constexpr std::uint32_t PEER_TIMEOUT_MIN_MS = 3000;
constexpr std::uint32_t PEER_TIMEOUT_MAX_MS = 8000;

double SecondsSince(CLobbyServer::Clock::time_point then) {
    return std::chrono::duration<double>(CLobbyServer::Clock::now() - then).count();
}

} // namespace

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

std::uint16_t CLobbyServer::Port() const {
    return m_host ? m_host->address.port : 0;
}

void CLobbyServer::Service(std::uint32_t waitMs) {
    if (!m_host) {
        return;
    }
    ENetEvent e;
    int got = enet_host_service(m_host, &e, waitMs);
    while (got > 0) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // A host whose line goes dead is noticed within seconds, not ENet's half minute.
            enet_peer_timeout(e.peer, 0, PEER_TIMEOUT_MIN_MS, PEER_TIMEOUT_MAX_MS);
            m_connections[e.peer] = Connection{std::string(), Clock::now()};
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            Receive(e.peer, e.packet->data, e.packet->dataLength);
            enet_packet_destroy(e.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto it = m_connections.find(e.peer);
            if (it != m_connections.end()) {
                const std::string room = it->second.room;
                m_connections.erase(it);
                if (!room.empty()) {
                    EndRoom(room, "the host left, nobody joined", true);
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
    enet_host_flush(m_host);
}

void CLobbyServer::Receive(_ENetPeer* peer, const std::uint8_t* data, std::size_t size) {
    auto it = m_connections.find(peer);
    LobbyMessage message;
    if (it == m_connections.end() || !DecodeLobbyMessage(data, size, &message)) {
        Fail(peer, LOBBY_FAIL_BAD);
        return;
    }
    if ((message.type == LOBBY_MSG_HOST || message.type == LOBBY_MSG_JOIN) &&
        message.version != LOBBY_PROTOCOL_VERSION) {
        Fail(peer, LOBBY_FAIL_VERSION);
        return;
    }
    if (message.type == LOBBY_MSG_HOST && it->second.room.empty()) {
        OpenRoom(peer, message);
    } else if (message.type == LOBBY_MSG_JOIN && it->second.room.empty()) {
        JoinRoom(peer, message);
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
        if (m_rooms.count(code.text) != 0 ||
            !m_store->Open(code, message.candidates, m_options.roomTtlSeconds)) {
            continue;
        }
        m_rooms[code.text] = Room{peer, Clock::now()};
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
    ++m_joined;
}

void CLobbyServer::HandToHost(const RoomCode& code, const LobbyCandidates& joiner) {
    auto it = m_rooms.find(code.text);
    if (it == m_rooms.end()) {
        return; // the host left meanwhile; the joiner's connection attempt will say so
    }
    LobbyMessage reply;
    reply.type = LOBBY_MSG_PEER;
    reply.candidates = joiner;
    _ENetPeer* host = it->second.host;
    Send(host, reply);
    enet_peer_disconnect_later(host, 0);
    EndRoom(code.text, "joined", false);
}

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
    if (packet && enet_peer_send(peer, 0, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

void CLobbyServer::Fail(_ENetPeer* peer, LobbyFailReason reason) {
    LobbyMessage fail;
    fail.type = LOBBY_MSG_FAIL;
    fail.reason = reason;
    Send(peer, fail);
    enet_peer_disconnect_later(peer, 0);
}

void CLobbyServer::Sweep() {
    m_lastSweep = Clock::now();
    m_store->Sweep();
    const auto ttl = std::chrono::seconds(m_options.roomTtlSeconds);
    for (auto it = m_rooms.begin(); it != m_rooms.end();) {
        auto next = std::next(it);
        if (m_lastSweep - it->second.opened >= ttl) {
            Fail(it->second.host, LOBBY_FAIL_EXPIRED);
            EndRoom(it->first, "expired, nobody joined", true);
        }
        it = next;
    }
    const auto idle = std::chrono::seconds(m_options.idleSeconds);
    for (auto& [peer, connection] : m_connections) {
        if (connection.room.empty() && m_lastSweep - connection.since >= idle &&
            peer->state == ENET_PEER_STATE_CONNECTED) {
            enet_peer_disconnect_later(peer, 0);
        }
    }
}

} // namespace lobby
