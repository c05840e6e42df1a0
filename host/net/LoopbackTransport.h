#pragma once

// Two ends of a pretend network in one process, for tests: what one end sends, the other
// receives after a delay, on a clock the test sets. The unreliable channel takes a seeded
// schedule of jitter (which reorders) and loss; the reliable channel is delayed alike but
// keeps its order and loses nothing. A blackout loses every unreliable datagram sent in it and
// holds the reliable ones back until it ends (as a resending transport would deliver them).
//
//   LoopbackLink link(seed, delayMs, jitterMs, lossPercent);
//   link.End(0) and link.End(1) are the two transports; link.Connect(); link.SetNow(ms)

#include "host/net/INetTransport.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace host {

class LoopbackLink;

class LoopbackTransport : public INetTransport {
public:
    bool Poll(NetEvent* event) override;
    int MaxPeers() const override { return 1; }
    bool Send(int peer, int channel, const std::uint8_t* data, std::size_t size) override;
    void Flush() override {}
    void Disconnect() override;
    void Drop(int peer) override;
    void Keep(int peer) override { (void)peer; }
    bool Delivered(int peer) const override;
    std::uint32_t RoundTripMs(int peer) const override;
    std::uint64_t Foreign() const override { return 0; }

private:
    friend class LoopbackLink;
    struct Datagram {
        std::int64_t due;
        std::uint64_t order;
        int channel;
        std::vector<std::uint8_t> bytes;
    };

    LoopbackLink* m_link = nullptr;
    int m_side = 0;
    bool m_connectedEvent = false;
    bool m_disconnectedEvent = false;
    std::int64_t m_disconnectedDue = 0; // it travels as a datagram does
    std::vector<Datagram> m_incoming;
    std::vector<std::uint8_t> m_current;
};

class LoopbackLink {
public:
    LoopbackLink(std::uint32_t seed, int delayMs, int jitterMs, int lossPercent);
    LoopbackTransport& End(int side) { return m_ends[side]; }
    // Both ends see their connection.
    void Connect();
    void SetNow(std::int64_t ms) { m_now = ms; }
    // Nothing gets through from fromMs until toMs.
    void SetBlackout(std::int64_t fromMs, std::int64_t toMs) {
        m_blackoutFrom = fromMs;
        m_blackoutTo = toMs;
    }
    // The reliable messages side from sends from fromMs until toMs arrive only at toMs, as
    // when a resending transport loses them several times over and backs off between tries.
    void SetReliableHold(int from, std::int64_t fromMs, std::int64_t toMs) {
        m_holdSide = from;
        m_holdFrom = fromMs;
        m_holdTo = toMs;
    }
    std::int64_t Now() const { return m_now; }
    std::uint64_t Lost() const { return m_lost; }

private:
    friend class LoopbackTransport;
    std::uint32_t Next();
    void Deliver(int from, int channel, const std::uint8_t* data, std::size_t size);

    LoopbackTransport m_ends[2];
    std::uint32_t m_state;
    int m_delay;
    int m_jitter;
    int m_loss;
    std::int64_t m_now = 0;
    std::int64_t m_lastReliableDue[2] = {0, 0};
    std::uint64_t m_order = 0;
    std::uint64_t m_lost = 0;
    std::int64_t m_blackoutFrom = 0;
    std::int64_t m_blackoutTo = 0;
    int m_holdSide = -1;
    std::int64_t m_holdFrom = 0;
    std::int64_t m_holdTo = 0;
};

} // namespace host
