/*
 * Simulates a two-ended network on a clock moved by hand. Send passes a datagram to the link,
 * which decides at once whether it is lost and when it is due, then queues it at the other end,
 * where Poll hands it out once the clock gets there. Both ends share the link's clock, random
 * state and send counter, so the order of sends shapes the schedule.
 */
#include "host/net/LoopbackTransport.h"

#include <algorithm>

namespace host {

bool LoopbackTransport::Poll(NetEvent* event) {
    if (m_connectedEvent) {
        m_connectedEvent = false;
        *event = NetEvent{NetEventType::CONNECTED, 0, 0, nullptr, 0};
        return true;
    }
    // The earliest due datagram, the one sent first among equals.
    auto best = m_incoming.end();
    for (auto it = m_incoming.begin(); it != m_incoming.end(); ++it) {
        if (it->due <= m_link->m_now && (best == m_incoming.end() || it->due < best->due ||
                                         (it->due == best->due && it->order < best->order))) {
            best = it;
        }
    }
    if (best != m_incoming.end()) {
        // The bytes move into m_current before the erase, so the event's pointer stays good until
        // a later Poll takes another datagram.
        m_current = std::move(best->bytes);
        const int channel = best->channel;
        m_incoming.erase(best);
        *event = NetEvent{NetEventType::RECEIVED, 0, channel, m_current.data(), m_current.size()};
        return true;
    }
    if (m_disconnectedEvent && m_disconnectedDue <= m_link->m_now) {
        m_disconnectedEvent = false;
        *event = NetEvent{NetEventType::DISCONNECTED, 0, 0, nullptr, 0};
        return true;
    }
    return false;
}

bool LoopbackTransport::Send(int peer, int channel, const std::uint8_t* data, std::size_t size) {
    if (peer != 0) {
        return false;
    }
    m_link->Deliver(m_side, channel, data, size);
    return true;
}

void LoopbackTransport::Disconnect() {
    LoopbackTransport& other = m_link->m_ends[1 - m_side];
    other.m_disconnectedEvent = true;
    // No earlier than this side's last reliable message; Poll hands out due datagrams first, so
    // that message still precedes the disconnect.
    other.m_disconnectedDue =
        std::max(m_link->m_now + m_link->m_delay, m_link->m_lastReliableDue[m_side]);
}

void LoopbackTransport::Drop(int peer) {
    if (peer == 0) {
        Disconnect();
    }
}

bool LoopbackTransport::Delivered(int peer) const {
    // Its last reliable message has arrived, and the acknowledgement has come back.
    return peer == 0 && m_link->m_now >= m_link->m_lastReliableDue[m_side] + m_link->m_delay;
}

std::uint32_t LoopbackTransport::RoundTripMs(int peer) const {
    return peer == 0 ? static_cast<std::uint32_t>(2 * m_link->m_delay) : 0;
}

// Xorshift never leaves a zero state, so seed 0 is replaced by 1.
LoopbackLink::LoopbackLink(std::uint32_t seed, int delayMs, int jitterMs, int lossPercent)
    : m_state(seed ? seed : 1), m_delay(delayMs), m_jitter(jitterMs), m_loss(lossPercent) {
    for (int side = 0; side < 2; ++side) {
        m_ends[side].m_link = this;
        m_ends[side].m_side = side;
    }
}

void LoopbackLink::Connect() {
    m_ends[0].m_connectedEvent = true;
    m_ends[1].m_connectedEvent = true;
}

std::uint32_t LoopbackLink::Next() {
    // xorshift32: a seeded schedule, the same on every run.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

void LoopbackLink::Deliver(int from, int channel, const std::uint8_t* data, std::size_t size) {
    // The modulo centres the offset: with a jitter of 5, a draw of 0 to 10 becomes -5 to 5.
    const int jitter = m_jitter > 0 ? static_cast<int>(Next() % (2 * m_jitter + 1)) - m_jitter : 0;
    std::int64_t due = m_now + std::max(0, m_delay + jitter);
    const bool dark = m_now >= m_blackoutFrom && m_now < m_blackoutTo;
    if (dark && channel == NET_CHANNEL_RELIABLE) {
        // Without jitter, a message sent at 150 in a blackout ending at 200, with a delay of 20,
        // is due at 220.
        due = std::max(due, m_blackoutTo + m_delay);
    } else if (dark) {
        ++m_lost;
        return;
    }
    if (channel == NET_CHANNEL_RELIABLE && from == m_holdSide && m_now >= m_holdFrom &&
        m_now < m_holdTo) {
        due = std::max(due, m_holdTo);
    }
    if (channel == NET_CHANNEL_RELIABLE) {
        // Resent until it arrives, and in order.
        due = std::max(due, m_lastReliableDue[from]);
        // This is the floor for the next one: after a message due at 125, a later one computed as
        // 117 also becomes 125, and the send counter keeps them in order.
        m_lastReliableDue[from] = due;
    } else if (m_loss > 0 && static_cast<int>(Next() % 100) < m_loss) {
        ++m_lost;
        return;
    }
    m_ends[1 - from].m_incoming.push_back(
        {due, m_order++, channel, std::vector<std::uint8_t>(data, data + size)});
}

} // namespace host
