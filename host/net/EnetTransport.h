#pragma once

// The net session's transport over ENet (UDP): channel 0 reliable, channel 1 unreliable.
// Host() waits on a port and hears up to HOST_PEERS peers at once (numbered by their ENet
// slot) until the match keeps one; Connect() reaches a host by name or address, trying a new
// connection every CONNECT_RETRY_MS while none stands (a lost connect costs a new try, not
// ENet's doubling wait), and is peer 0. Events from a peer no longer held are dropped; a peer
// that connects after Keep is sent away. Every datagram from another address than the kept
// peer's counts in Foreign(): those heard before Keep (a forged connect, a silent connection)
// once it is known whose the match is, those after it as they come. IPv6 goes through an Ipv6Bridge
// (Debian 12's ENet speaks IPv4 only): a host hears IPv6 on its port too, and a joiner reaches
// an IPv6 address, or a name that has only one.

#include "host/net/INetTransport.h"
#include "host/net/IceBridge.h"
#include "host/net/Ipv6Bridge.h"

#include <cstdint>
#include <string>

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
struct _ENetEvent;

namespace host {

class EnetTransport : public INetTransport {
public:
    static constexpr int HOST_PEERS = 8;
    static constexpr int CONNECT_TRIES = 3;
    static constexpr std::uint32_t CONNECT_RETRY_MS = 3000;
    // How long ENet keeps a connection whose reliable messages go unanswered: the start's
    // timeout for a connect, and past the match's own silence rule once it stands.
    static constexpr std::uint32_t CONNECT_TIMEOUT_MS = 15000;
    static constexpr std::uint32_t LINK_TIMEOUT_MS = 20000;
    // Addresses whose datagrams are counted apart until the match keeps a peer: room for the
    // connections a host holds and many more; past that they count together (as foreign,
    // unless the kept peer is among them, which only a flood before the joiner could cause).
    static constexpr int SENDERS = 32;

    EnetTransport();
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    // False with a one-line reason when the UDP port cannot be opened or the name not resolved.
    // Port 0: any free one, as a host by room code takes (its joiner comes over the ICE bridge).
    bool Host(std::uint16_t port, std::string* problem);
    bool Connect(const std::string& hostName, std::uint16_t port, std::string* problem);
    // The UDP number a host listens on (0 before Host).
    std::uint16_t Port() const;

    bool Poll(NetEvent* event) override;
    int MaxPeers() const override { return m_hosting ? HOST_PEERS : 1; }
    bool Send(int peer, int channel, const std::uint8_t* data, std::size_t size) override;
    void Flush() override;
    void Disconnect() override;
    void Drop(int peer) override;
    void Keep(int peer) override;
    bool Delivered(int peer) const override;
    std::uint32_t RoundTripMs(int peer) const override;
    std::uint64_t Foreign() const override { return m_foreign; }
    // What ENet has sent so far: the UDP payload's bytes (its headers in), and the datagrams.
    std::uint64_t SentBytes() const;
    std::uint64_t SentDatagrams() const;

    // Services the connection for up to ms so that queued messages and the goodbye go out.
    void Linger(std::uint32_t ms);
    // The match runs over the path an IceBridge found (a match by room code): the transport
    // pumps it with its own service.
    void CarryOver(IceBridge* bridge) { m_ice = bridge; }

private:
    void ReleasePacket();
    // The peer's number, or -1 for one this transport does not hold.
    int IndexOf(const _ENetPeer* peer) const;
    void TryConnect();
    void PumpBridges();
    // ENet's look at every datagram it receives (host->intercept), for the count of foreign
    // ones; ENet then handles it as usual.
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    void Heard(std::uint32_t address, std::uint16_t port);
    // enet_host_service with Intercept told whose datagrams these are.
    int Service(_ENetEvent* event, std::uint32_t timeoutMs);

    _ENetHost* m_host = nullptr;
    _ENetPeer* m_peers[HOST_PEERS] = {};
    _ENetPeer* m_tries[CONNECT_TRIES] = {}; // the joiner's connects while none stands
    int m_triesMade = 0;
    std::uint32_t m_lastTryMs = 0;
    std::uint32_t m_address = 0;
    std::uint16_t m_port = 0;
    int m_kept = -1;
    bool m_hosting = false;
    _ENetPacket* m_packet = nullptr;
    std::uint64_t m_foreign = 0;
    struct Sender {
        std::uint32_t address;
        std::uint16_t port;
        std::uint64_t datagrams;
    };
    Sender m_senders[SENDERS] = {};
    int m_senderCount = 0;
    std::uint64_t m_unlisted = 0; // datagrams from senders past SENDERS
    bool m_keptKnown = false;     // the kept peer's address, once Keep named one
    std::uint32_t m_keptAddress = 0;
    std::uint16_t m_keptPort = 0;
    bool m_initialised = false;
    Ipv6Bridge m_bridge;
    IceBridge* m_ice = nullptr;
};

} // namespace host
