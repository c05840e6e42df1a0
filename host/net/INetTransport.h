#pragma once

// What the net session needs of the network: one peer, datagram-like messages on a reliable
// (ordered, resent until delivered) and an unreliable channel, and the connection's events.
// The ENet implementation is host/net/EnetTransport; tests use LoopbackTransport.
//
// Poll hands out one event at a time; a received message's bytes stay valid until the next
// Poll. Only the session's peer is ever reported: anything else is dropped (and counted in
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
    int channel = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

class INetTransport {
public:
    virtual ~INetTransport() = default;
    // The next event, or false when there is none now. Never waits.
    virtual bool Poll(NetEvent* event) = 0;
    // Queues a message for the peer; false when there is no peer.
    virtual bool Send(int channel, const std::uint8_t* data, std::size_t size) = 0;
    // Sends what was queued.
    virtual void Flush() = 0;
    // Ends the connection politely (queued reliable messages go first).
    virtual void Disconnect() = 0;
    // The round trip as measured now, in milliseconds.
    virtual std::uint32_t RoundTripMs() const = 0;
    // Datagrams from anyone but the peer, dropped.
    virtual std::uint64_t Foreign() const = 0;
};

} // namespace host
