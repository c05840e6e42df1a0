#include "host/net/EnetTransport.h"

#include <enet/enet.h>

namespace host {

namespace {

constexpr std::uint32_t CONNECT_TIMEOUT_MS = 5000;

} // namespace

EnetTransport::EnetTransport() {
    m_initialised = enet_initialize() == 0;
}

EnetTransport::~EnetTransport() {
    ReleasePacket();
    if (m_peer) {
        enet_peer_reset(m_peer);
    }
    if (m_host) {
        enet_host_destroy(m_host);
    }
    if (m_initialised) {
        enet_deinitialize();
    }
}

bool EnetTransport::Host(std::uint16_t port, std::string* problem) {
    if (!m_initialised) {
        *problem = "the network could not be started";
        return false;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    m_host = enet_host_create(&address, 1, NET_CHANNELS, 0, 0);
    if (!m_host) {
        *problem = "cannot listen on port " + std::to_string(port) + " (is it in use?)";
        return false;
    }
    return true;
}

bool EnetTransport::Connect(const std::string& hostName, std::uint16_t port, std::string* problem) {
    if (!m_initialised) {
        *problem = "the network could not be started";
        return false;
    }
    ENetAddress address;
    if (enet_address_set_host(&address, hostName.c_str()) != 0) {
        *problem = "cannot find the host " + hostName;
        return false;
    }
    address.port = port;
    m_host = enet_host_create(nullptr, 1, NET_CHANNELS, 0, 0);
    if (!m_host) {
        *problem = "cannot open a network socket";
        return false;
    }
    m_peer = enet_host_connect(m_host, &address, NET_CHANNELS, 0);
    if (!m_peer) {
        *problem = "cannot start connecting to " + hostName;
        return false;
    }
    enet_peer_timeout(m_peer, 0, CONNECT_TIMEOUT_MS, CONNECT_TIMEOUT_MS);
    return true;
}

void EnetTransport::ReleasePacket() {
    if (m_packet) {
        enet_packet_destroy(m_packet);
        m_packet = nullptr;
    }
}

bool EnetTransport::Poll(NetEvent* event) {
    ReleasePacket();
    if (!m_host) {
        return false;
    }
    ENetEvent e;
    while (enet_host_service(m_host, &e, 0) > 0) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (m_peer && e.peer != m_peer) {
                ++m_foreign;
                enet_peer_reset(e.peer);
                break;
            }
            m_peer = e.peer;
            enet_peer_timeout(m_peer, 0, CONNECT_TIMEOUT_MS, CONNECT_TIMEOUT_MS);
            *event = NetEvent{NetEventType::CONNECTED, 0, 0, nullptr, 0};
            return true;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (e.peer != m_peer) {
                break;
            }
            m_peer = nullptr;
            *event = NetEvent{NetEventType::DISCONNECTED, 0, 0, nullptr, 0};
            return true;
        case ENET_EVENT_TYPE_RECEIVE:
            if (e.peer != m_peer) {
                ++m_foreign;
                enet_packet_destroy(e.packet);
                break;
            }
            m_packet = e.packet;
            *event = NetEvent{NetEventType::RECEIVED, 0, e.channelID, m_packet->data,
                              m_packet->dataLength};
            return true;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    return false;
}

bool EnetTransport::Send(int peer, int channel, const std::uint8_t* data, std::size_t size) {
    if (peer != 0 || !m_peer || m_peer->state != ENET_PEER_STATE_CONNECTED) {
        return false;
    }
    const bool reliable = channel == NET_CHANNEL_RELIABLE;
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) {
        return false;
    }
    if (enet_peer_send(m_peer, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetTransport::Flush() {
    if (m_host) {
        enet_host_flush(m_host);
    }
}

void EnetTransport::Disconnect() {
    if (m_peer) {
        enet_peer_disconnect_later(m_peer, 0);
    }
}

void EnetTransport::Linger(std::uint32_t ms) {
    if (!m_host) {
        return;
    }
    ReleasePacket();
    ENetEvent e;
    for (std::uint32_t waited = 0; waited < ms && m_peer; waited += 10) {
        while (enet_host_service(m_host, &e, 10) > 0) {
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(e.packet);
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT && e.peer == m_peer) {
                m_peer = nullptr;
                return;
            }
        }
    }
}

std::uint32_t EnetTransport::RoundTripMs(int peer) const {
    return peer == 0 && m_peer ? m_peer->roundTripTime : 0;
}

} // namespace host
