/*
 * Runs one ENet host, either listening for joiners or connecting to a host, and turns its events
 * into NetEvents. Poll drives it: it retries a pending connect, moves datagrams through the
 * bridges, services ENet and returns one event at a time. Each datagram that arrives during
 * servicing also passes through Intercept, which counts it by sender so that Keep can later tell
 * the chosen peer's traffic from the rest. For an orderly end, Disconnect comes first and Linger
 * then waits for the peers to go.
 */
#include "host/net/EnetTransport.h"

#include <enet/enet.h>

namespace host {

namespace {

// The transport whose host ENet is servicing now: ENet's intercept has no word of its own.
thread_local EnetTransport* t_serviced = nullptr;

} // namespace

EnetTransport::EnetTransport() {
    m_initialised = enet_initialize() == 0;
}

EnetTransport::~EnetTransport() {
    ReleasePacket();
    if (m_host) {
        // A reset tells the other side nothing; Disconnect and Linger are the way to say goodbye
        // before this.
        for (std::size_t i = 0; i < m_host->peerCount; ++i) {
            enet_peer_reset(&m_host->peers[i]);
        }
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
    m_hosting = true;
    m_host = enet_host_create(&address, HOST_PEERS, NET_CHANNELS, 0, 0);
    if (!m_host) {
        *problem = "cannot listen on port " + std::to_string(port) + " (is it in use?)";
        return false;
    }
    m_host->intercept = Intercept;
    // IPv6 joiners on the same port, where the machine has IPv6; without it IPv4 still plays.
    std::string noIpv6;
    m_bridge.StartHost(m_host->address.port, m_host->address.port, &noIpv6);
    return true;
}

std::uint16_t EnetTransport::Port() const {
    return m_hosting && m_host ? m_host->address.port : 0;
}

bool EnetTransport::Connect(const std::string& hostName, std::uint16_t port, std::string* problem) {
    if (!m_initialised) {
        *problem = "the network could not be started";
        return false;
    }
    ENetAddress address;
    // Debian 12's ENet (1.3.17) holds an address in 32 bits: an IPv6 host is reached through
    // the bridge, whose loopback port ENet connects to.
    std::string ipv6 = Ipv6Bridge::IsIpv6Address(hostName) ? hostName : std::string();
    // An IPv6 literal skips the lookup. Any other name is tried as IPv4 first and as IPv6 only
    // when that fails, so a name with both kinds of address is reached over IPv4.
    if (ipv6.empty() && enet_address_set_host(&address, hostName.c_str()) != 0 &&
        !Ipv6Bridge::ResolveIpv6(hostName, &ipv6)) {
        *problem = "cannot find the host " + hostName;
        return false;
    }
    if (!ipv6.empty()) {
        std::uint16_t local = 0;
        if (!m_bridge.StartJoin(ipv6, port, &local, problem)) {
            return false;
        }
        // From here on ENet sees only the bridge's loopback port; the real address is known to the
        // bridge alone.
        enet_address_set_host(&address, "127.0.0.1");
        port = local;
    }
    m_hosting = false;
    m_address = address.host;
    m_port = port;
    // One peer slot for each try, since a new try starts while older ones may still be waiting.
    m_host = enet_host_create(nullptr, CONNECT_TRIES, NET_CHANNELS, 0, 0);
    if (!m_host) {
        *problem = "cannot open a network socket";
        return false;
    }
    m_host->intercept = Intercept;
    TryConnect();
    if (m_triesMade == 0) {
        *problem = "cannot start connecting to " + hostName;
        return false;
    }
    return true;
}

// Starts one more connect beside those under way. The time is noted even when ENet has no peer to
// give, so the next try still waits its turn. Callers must keep m_triesMade below CONNECT_TRIES,
// or the store at the end would leave the array.
void EnetTransport::TryConnect() {
    ENetAddress address;
    address.host = m_address;
    address.port = m_port;
    ENetPeer* peer = enet_host_connect(m_host, &address, NET_CHANNELS, 0);
    m_lastTryMs = enet_time_get();
    if (!peer) {
        return;
    }
    // With the minimum and maximum equal, the try ends once ENet has waited that long for an
    // acknowledgement, however many resends it made. The 0 leaves ENet's own resend limit in
    // place.
    enet_peer_timeout(peer, 0, CONNECT_TIMEOUT_MS, CONNECT_TIMEOUT_MS);
    m_tries[m_triesMade++] = peer;
}

// On a host the index is ENet's own slot number, and the pointer check turns away peers that were
// refused or dropped. A joiner's link is always index 0, whichever ENet slot the successful try
// had.
int EnetTransport::IndexOf(const _ENetPeer* peer) const {
    if (m_hosting) {
        const int index = static_cast<int>(peer->incomingPeerID);
        return index < HOST_PEERS && m_peers[index] == peer ? index : -1;
    }
    return m_peers[0] == peer ? 0 : -1;
}

// ENet calls this for each datagram it receives, before parsing it, and passes no context pointer;
// t_serviced supplies the transport.
int EnetTransport::Intercept(ENetHost* host, ENetEvent*) {
    if (t_serviced && t_serviced->m_host == host) {
        t_serviced->Heard(host->receivedAddress.host, host->receivedAddress.port);
    }
    return 0; // ENet goes on with the datagram
}

// Until Keep has chosen a peer, nobody can say which sender is foreign, so datagrams are tallied
// by address and port. Once the table is full, new senders share the m_unlisted count. After Keep,
// only the comparison with the kept address is left.
void EnetTransport::Heard(std::uint32_t address, std::uint16_t port) {
    if (m_keptKnown) {
        if (address != m_keptAddress || port != m_keptPort) {
            ++m_foreign;
        }
        return;
    }
    for (int i = 0; i < m_senderCount; ++i) {
        if (m_senders[i].address == address && m_senders[i].port == port) {
            ++m_senders[i].datagrams;
            return;
        }
    }
    if (m_senderCount == SENDERS) {
        ++m_unlisted;
        return;
    }
    m_senders[m_senderCount++] = Sender{address, port, 1};
}

// Servicing must go through here, or Intercept finds no transport and the datagrams go uncounted.
// Flush can call ENet directly because it only sends.
int EnetTransport::Service(ENetEvent* event, std::uint32_t timeoutMs) {
    t_serviced = this;
    const int result = enet_host_service(m_host, event, timeoutMs);
    t_serviced = nullptr;
    return result;
}

void EnetTransport::ReleasePacket() {
    if (m_packet) {
        enet_packet_destroy(m_packet);
        m_packet = nullptr;
    }
}

// Returns at most one event, so it is called until it gives false. The data of a RECEIVED event
// belongs to m_packet and is valid only until the next Poll or Linger releases it.
bool EnetTransport::Poll(NetEvent* event) {
    ReleasePacket();
    if (!m_host) {
        return false;
    }
    if (!m_hosting && !m_peers[0] && m_triesMade > 0 && m_triesMade < CONNECT_TRIES &&
        enet_time_get() - m_lastTryMs >= CONNECT_RETRY_MS) {
        TryConnect();
    }
    // Pumped before servicing, so that datagrams waiting in a bridge reach ENet's socket in time
    // for this round.
    PumpBridges();
    ENetEvent e;
    while (Service(&e, 0) > 0) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            int index = -1;
            if (m_hosting) {
                index = static_cast<int>(e.peer->incomingPeerID);
                // Once a peer is kept, a newcomer in any other slot is refused.
                if (index >= HOST_PEERS || (m_kept >= 0 && index != m_kept)) {
                    index = -1;
                }
            } else if (!m_peers[0]) {
                index = 0;
            }
            if (index < 0) {
                enet_peer_reset(e.peer); // its datagrams are counted as they come
                break;
            }
            if (!m_hosting) {
                // The first connect to stand is the one: the others are given up.
                for (int i = 0; i < m_triesMade; ++i) {
                    if (m_tries[i] != e.peer) {
                        enet_peer_reset(m_tries[i]);
                    }
                    m_tries[i] = nullptr;
                }
            }
            m_peers[index] = e.peer;
            // Replaces the timeout set for connecting with the one for a running link.
            enet_peer_timeout(e.peer, 0, LINK_TIMEOUT_MS, LINK_TIMEOUT_MS);
            *event = NetEvent{NetEventType::CONNECTED, index, 0, nullptr, 0};
            return true;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const int index = IndexOf(e.peer);
            if (index < 0) {
                if (!m_hosting && !m_peers[0]) {
                    // A connect that timed out: the start goes on while others try; with
                    // none left, the connection could not be made.
                    bool trying = false;
                    for (int i = 0; i < m_triesMade; ++i) {
                        if (m_tries[i] == e.peer) {
                            m_tries[i] = nullptr;
                        }
                        trying = trying || m_tries[i] != nullptr;
                    }
                    if (!trying && m_triesMade == CONNECT_TRIES) {
                        // With the count at 0 the retry test at the top of Poll no longer holds,
                        // so the failure is reported once and no new try starts.
                        m_triesMade = 0;
                        *event = NetEvent{NetEventType::DISCONNECTED, 0, 0, nullptr, 0};
                        return true;
                    }
                }
                break;
            }
            m_peers[index] = nullptr;
            *event = NetEvent{NetEventType::DISCONNECTED, index, 0, nullptr, 0};
            return true;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const int index = IndexOf(e.peer);
            if (index < 0 || (m_kept >= 0 && index != m_kept)) {
                enet_packet_destroy(e.packet); // counted as it came, by its address
                break;
            }
            // The packet is held rather than copied; ReleasePacket destroys it later.
            m_packet = e.packet;
            *event = NetEvent{NetEventType::RECEIVED, index, e.channelID, m_packet->data,
                              m_packet->dataLength};
            return true;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    // What ENet sent meanwhile (acknowledgements, resends) goes on over IPv6 now.
    PumpBridges();
    return false;
}

// Only queues the data; a later Poll or Flush sends it. The state check also refuses a peer that
// Disconnect has begun to close, which still has its slot.
bool EnetTransport::Send(int peer, int channel, const std::uint8_t* data, std::size_t size) {
    if (peer < 0 || peer >= MaxPeers() || !m_peers[peer] ||
        m_peers[peer]->state != ENET_PEER_STATE_CONNECTED) {
        return false;
    }
    const bool reliable = channel == NET_CHANNEL_RELIABLE;
    // ENet copies the bytes here, so the caller may reuse its buffer at once.
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) {
        return false;
    }
    // On success ENet owns the packet; on failure it is still ours to destroy.
    if (enet_peer_send(m_peers[peer], static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetTransport::PumpBridges() {
    m_bridge.Pump();
    if (m_ice) {
        m_ice->Pump();
    }
}

void EnetTransport::Flush() {
    if (m_host) {
        // The flush must come first: it puts ENet's datagrams on the loopback, and the pump then
        // carries them out.
        enet_host_flush(m_host);
        PumpBridges();
    }
}

void EnetTransport::Disconnect() {
    for (ENetPeer* peer : m_peers) {
        if (peer) {
            // Lets queued packets go out before the goodbye. The slot stays filled so that Linger
            // can see when the peer has gone.
            enet_peer_disconnect_later(peer, 0);
        }
    }
}

void EnetTransport::Drop(int peer) {
    if (peer < 0 || peer >= MaxPeers() || !m_peers[peer]) {
        return;
    }
    // ENet sends its notice at once and raises no disconnect event here, so the slot has to be
    // cleared by hand.
    enet_peer_disconnect_now(m_peers[peer], 0);
    m_peers[peer] = nullptr;
}

// Settles on one peer: takes its address for telling foreign datagrams, drops the others and makes
// Poll refuse newcomers in other slots. The address is taken once, so a second call does not count
// the tally again.
void EnetTransport::Keep(int peer) {
    m_kept = peer;
    if (peer >= 0 && peer < MaxPeers() && m_peers[peer] && !m_keptKnown) {
        // Now it is known whose the match is: whatever anyone else sent was foreign.
        m_keptKnown = true;
        m_keptAddress = m_peers[peer]->address.host;
        m_keptPort = m_peers[peer]->address.port;
        // If the kept peer sent 40 datagrams, two others 3 and 2, and 5 were unlisted, m_foreign
        // grows by 3 + 2 + 5 = 10.
        for (int i = 0; i < m_senderCount; ++i) {
            const Sender& sender = m_senders[i];
            if (sender.address != m_keptAddress || sender.port != m_keptPort) {
                m_foreign += sender.datagrams;
            }
        }
        m_foreign += m_unlisted;
        m_senderCount = 0;
        m_unlisted = 0;
    }
    for (int i = 0; i < MaxPeers(); ++i) {
        if (i != peer) {
            Drop(i);
        }
    }
}

// Services the host until no peer holds a slot or about ms of quiet waiting has passed. Packets
// that still arrive are thrown away.
void EnetTransport::Linger(std::uint32_t ms) {
    if (!m_host) {
        return;
    }
    ReleasePacket();
    ENetEvent e;
    for (std::uint32_t waited = 0; waited < ms; waited += 10) {
        bool holding = false;
        for (ENetPeer* peer : m_peers) {
            holding = holding || peer != nullptr;
        }
        if (!holding) {
            return;
        }
        PumpBridges();
        // Waits in steps of 10 ms because the bridges stand still while ENet waits; one long wait
        // would hold up bridged datagrams.
        while (Service(&e, 10) > 0) {
            PumpBridges();
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(e.packet);
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                const int index = IndexOf(e.peer);
                if (index >= 0) {
                    m_peers[index] = nullptr;
                }
            }
        }
    }
}

std::uint64_t EnetTransport::SentBytes() const {
    return m_host ? m_host->totalSentData : 0;
}

std::uint64_t EnetTransport::SentDatagrams() const {
    return m_host ? m_host->totalSentPackets : 0;
}

// True when nothing reliable is queued or waiting for its acknowledgement. ENet's own pings are
// reliable too, so it can briefly turn false without any new Send. A missing peer gives false.
bool EnetTransport::Delivered(int peer) const {
    if (peer < 0 || peer >= MaxPeers() || !m_peers[peer]) {
        return false;
    }
    ENetPeer* p = m_peers[peer];
    if (!enet_list_empty(&p->sentReliableCommands)) {
        return false; // sent, not yet acknowledged
    }
    // Queued and not yet sent: unreliable ones do not count.
    for (ENetListIterator it = enet_list_begin(&p->outgoingCommands);
         it != enet_list_end(&p->outgoingCommands); it = enet_list_next(it)) {
        // The list node is the command's first member, which is what makes this cast valid.
        const ENetOutgoingCommand* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
        if (command->command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) {
            return false;
        }
    }
    return true;
}

// ENet's smoothed estimate, which starts from a default before anything is measured; 0 when there
// is no such peer.
std::uint32_t EnetTransport::RoundTripMs(int peer) const {
    return peer >= 0 && peer < MaxPeers() && m_peers[peer] ? m_peers[peer]->roundTripTime : 0;
}

} // namespace host
