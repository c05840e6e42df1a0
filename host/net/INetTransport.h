#pragma once

// What the net session needs of the network: peers, numbered from 0, each with datagram-like
// messages on a reliable (ordered, resent until delivered) and an unreliable channel, and the
// connections' events, each naming its peer. A transport holds up to MaxPeers() of them: a
// host hears every peer that connects until the match keeps one (Keep), so a connection that
// never speaks the game's hello cannot take the real one's place. The ENet implementation is
// host/net/EnetTransport; tests use LoopbackTransport, which holds one peer.
//
// Poll hands out one event at a time; a received message's bytes stay valid until the next
// Poll. Only the peers it holds are ever reported: anything else is dropped (and counted in
// Foreign()).

#include <cstddef>
#include <cstdint>

namespace host {

constexpr int NET_CHANNEL_RELIABLE = 0;
constexpr int NET_CHANNEL_UNRELIABLE = 1;
constexpr int NET_CHANNELS = 2;

enum class NetEventType { NONE, CONNECTED, RECEIVED, DISCONNECTED };

struct NetEvent {
    NetEventType type = NetEventType::NONE;
    int peer = 0;
    int channel = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

class INetTransport {
public:
    virtual ~INetTransport() = default;
    // The next event, or false when there is none now. Never waits.
    virtual bool Poll(NetEvent* event) = 0;
    // How many peers it holds at most.
    virtual int MaxPeers() const = 0;
    // Queues a message for a peer; false when there is no such peer.
    virtual bool Send(int peer, int channel, const std::uint8_t* data, std::size_t size) = 0;
    // Sends what was queued.
    virtual void Flush() = 0;
    // Ends every connection politely (queued reliable messages go first).
    virtual void Disconnect() = 0;
    // Ends one peer's connection at once, without a word; its place is free again.
    virtual void Drop(int peer) = 0;
    // The match is with this peer: every other is dropped, and any later one sent away (and
    // counted in Foreign()).
    virtual void Keep(int peer) = 0;
    // Every reliable message sent to the peer has reached it (its side acknowledged them);
    // false for no such peer.
    virtual bool Delivered(int peer) const = 0;
    // The round trip to a peer as measured now, in milliseconds (0 for no such peer).
    virtual std::uint32_t RoundTripMs(int peer) const = 0;
    // Datagrams from anyone but the kept peer (those before Keep counted once it is made).
    virtual std::uint64_t Foreign() const = 0;
};

} // namespace host
