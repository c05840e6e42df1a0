/*
 * Settles the start of a match between a host and a joiner through hellos sent again and again
 * until both sides are satisfied. Connected opens a candidate's slot and sends the first hello,
 * Heard checks each reply and gathers the password answer and round-trip samples, and Tick resends
 * and times out. Begin comes first and sets the waiting state; from there Choose moves to ready or
 * Fail to a failure, and only another Begin goes back. Every time passed in must come from the
 * same clock.
 */
#include "net/CNetStart.h"

#include "host/net/KeyedHash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t MAX_ROUND_TRIP_MS = 10000; // a longer "sample" is not one
constexpr std::uint8_t AUTH_TAG[] = {'Z', 'N', 'A', 'U', 'T', 'H'};

// Writes the lowest byte first by shifting, so both sides hash the same bytes whatever their
// machines' byte order.
void PutU64(std::uint8_t* out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

} // namespace

void CNetStart::Begin(host::INetTransport* transport, const NetHello& own, const char* password,
                      int delayWish, std::uint64_t challenge, std::int64_t nowMs) {
    m_transport = transport;
    m_own = own;
    m_endpoint.Begin(transport, 0, own);
    std::snprintf(m_password, sizeof(m_password), "%s", password ? password : "");
    // Measured on the stored copy, which may have been cut to fit the buffer.
    m_passwordSize = std::strlen(m_password);
    // A negative wish means automatic; others are held to NET_MAX_DELAY.
    m_delayWish = delayWish < 0 ? NET_DELAY_AUTO : std::min(delayWish, NET_MAX_DELAY);
    m_challenge = challenge;
    m_beganMs = nowMs;
    for (Candidate& candidate : m_candidates) {
        candidate = Candidate();
    }
    m_state = NET_START_WAITING;
    m_chosen = -1;
    m_delay = 0;
    // The joiner has no level until the host's start hello brings one.
    m_level = own.role == NET_ROLE_HOST ? own.level : 0;
    m_joinerStarted = false;
    m_dropped = 0;
    m_problem[0] = '\0';
}

// The division rounds up: 40 ms gives 59 / 20 = 2 frames and 45 ms gives 64 / 20 = 3, before the
// cap.
int CNetStart::DelayFor(std::uint32_t roundTripMs) {
    // A frame is 10 ms: half the round trip in frames, so that the other's input for a frame
    // arrives about when the frame runs.
    const std::uint32_t frames = (roundTripMs + 19) / 20;
    return static_cast<int>(std::min<std::uint32_t>(frames, NET_MAX_DELAY));
}

std::uint64_t CNetStart::OwnChallenge(int peer) const {
    // One challenge a peer, so an answer one peer heard is no answer for another.
    return m_challenge + static_cast<std::uint64_t>(peer) * 0x9E3779B97F4A7C15ull;
}

// The password is the key; the hashed data is the tag, the challenge received, the challenge sent
// and the answering side's role. Both sides must lay this out alike, or equal passwords would give
// different answers.
void CNetStart::Answer(std::uint64_t theirs, std::uint64_t own, std::uint8_t role,
                       std::uint8_t (&out)[NET_AUTH_BYTES]) const {
    std::uint8_t data[sizeof(AUTH_TAG) + 8 + 8 + 1];
    std::memcpy(data, AUTH_TAG, sizeof(AUTH_TAG));
    PutU64(data + sizeof(AUTH_TAG), theirs);
    PutU64(data + sizeof(AUTH_TAG) + 8, own);
    data[sizeof(data) - 1] = role;
    static_assert(NET_AUTH_BYTES == host::KeyedHash::BYTES, "the answer is one keyed hash");
    host::KeyedHash::Of(reinterpret_cast<const std::uint8_t*>(m_password), m_passwordSize, data,
                        sizeof(data), out);
}

void CNetStart::Connected(int peer, std::int64_t nowMs) {
    if (peer < 0 || peer >= NET_MAX_CANDIDATES || m_state != NET_START_WAITING) {
        return;
    }
    Candidate& candidate = m_candidates[peer];
    candidate = Candidate();
    candidate.connected = true;
    candidate.connectedMs = nowMs;
    Send(peer, nowMs);
}

// Returns whether the start can go on without this peer: false when the joiner loses its host or
// the host loses the peer it chose.
bool CNetStart::Disconnected(int peer) {
    if (peer < 0 || peer >= NET_MAX_CANDIDATES) {
        return true;
    }
    m_candidates[peer].connected = false;
    // The joiner has one peer, its host; the host waits on for another.
    return m_own.role == NET_ROLE_HOST && peer != m_chosen;
}

void CNetStart::Heard(int peer, const NetHello& hello, std::int64_t nowMs) {
    if (peer < 0 || peer >= NET_MAX_CANDIDATES || !m_candidates[peer].connected) {
        return;
    }
    if (m_state != NET_START_WAITING) {
        return; // a hello sent again before the other side heard the start
    }
    Candidate& candidate = m_candidates[peer];
    if (candidate.refused) {
        return;
    }
    // A separate buffer, because Agrees empties it on success, which would wipe an earlier
    // m_problem, and because Fail prints the text into m_problem, where source and target must not
    // overlap.
    char text[sizeof(m_problem)];
    if (!m_endpoint.Agrees(hello, text, sizeof(text))) {
        Fail(NET_START_REFUSED, text);
        // SendQuit goes to the endpoint's own peer, so the endpoint is aimed at this one first.
        m_endpoint.Begin(m_transport, peer, m_own);
        m_endpoint.SendQuit(NET_QUIT_MISMATCH, 0);
        m_transport->Flush();
        return;
    }
    if (candidate.heard && hello.challenge != candidate.challenge) {
        return; // another challenge on the same connection: not the peer that began it
    }
    candidate.heard = true;
    candidate.challenge = hello.challenge;
    // Their clock and the time it was heard are kept as a pair: Send echoes the first and works
    // out from the second how long it was held.
    candidate.theirClock = hello.sentMs;
    candidate.heardMs = nowMs;
    candidate.delayWish = hello.delay;
    candidate.theirRoundTrip = hello.roundTripMs;
    candidate.level = hello.level;
    // A first hello carries no answer, since its sender had not yet heard this side's challenge.
    if (hello.flags & NET_HELLO_ANSWER) {
        std::uint8_t expected[NET_AUTH_BYTES];
        // The arguments are seen from the peer's side: this side's challenge is the one it
        // received, its own is the one it sent.
        Answer(OwnChallenge(peer), hello.challenge, hello.role, expected);
        if (std::memcmp(expected, hello.auth, NET_AUTH_BYTES) != 0) {
            if (m_own.role == NET_ROLE_HOST) {
                // Someone with another password: told so (reliably, before it is dropped
                // with the silent ones); the host waits on.
                m_endpoint.Begin(m_transport, peer, m_own);
                m_endpoint.SendQuit(NET_QUIT_PASSWORD, 0);
                m_transport->Flush();
                candidate.refused = true;
                candidate.answered = false;
                ++m_dropped;
                std::snprintf(m_problem, sizeof(m_problem),
                              "a joiner with another room password was sent away");
            } else {
                Fail(NET_START_PASSWORD, "the host's room password differs from this one");
            }
            return;
        }
        candidate.answered = true;
    }
    if (hello.flags & NET_HELLO_ECHO) {
        const std::uint32_t now = static_cast<std::uint32_t>(nowMs);
        // Both times are on this side's clock, less what the peer held: sent at 1000, held 30,
        // heard at 1080 gives 50 ms. Unsigned arithmetic survives the 32-bit clock wrapping, and a
        // negative result becomes huge and fails the limit below.
        const std::uint32_t sample = now - hello.echoMs - hello.echoHeldMs;
        if (sample <= MAX_ROUND_TRIP_MS) {
            candidate.roundTrips[candidate.samples % NET_ROUND_TRIP_KEPT] = sample;
            ++candidate.samples;
        }
    }
    if (m_own.role == NET_ROLE_JOIN) {
        // The host's delay and level are taken only once its password answer has matched.
        if ((hello.flags & NET_HELLO_START) && candidate.answered) {
            m_delay = hello.delay;
            m_level = hello.level;
            Choose(peer);
        }
    } else if (candidate.answered && candidate.samples >= NET_ROUND_TRIP_SAMPLES) {
        // The larger of the two sides' measurements counts, and below the larger of the two
        // delays, so neither side gets less than it needs.
        const std::uint32_t roundTrip =
            std::max<std::uint32_t>(Median(candidate), candidate.theirRoundTrip);
        const int own = m_delayWish == NET_DELAY_AUTO ? DelayFor(roundTrip) : m_delayWish;
        const int theirs =
            candidate.delayWish == NET_DELAY_WISH_AUTO ? DelayFor(roundTrip) : candidate.delayWish;
        m_delay = std::max(own, theirs);
        // Choose comes before Send, which marks a hello as the start only in the ready state.
        Choose(peer);
        Send(peer, nowMs); // the start, at once
    }
}

void CNetStart::Choose(int peer) {
    m_chosen = peer;
    m_state = NET_START_READY;
    m_transport->Keep(peer);
}

void CNetStart::Tick(std::int64_t nowMs) {
    if (m_state == NET_START_READY) {
        // The start travels on the unreliable channel, so the host repeats it until
        // m_joinerStarted is set.
        if (m_own.role == NET_ROLE_HOST && !m_joinerStarted &&
            nowMs - m_candidates[m_chosen].lastSentMs >= NET_HELLO_RETRY_MS) {
            Send(m_chosen, nowMs);
        }
        return;
    }
    if (m_state != NET_START_WAITING) {
        return;
    }
    if (m_own.role == NET_ROLE_JOIN && nowMs - m_beganMs > NET_START_TIMEOUT_MS) {
        Fail(NET_START_TIMEOUT, "no answer from the host within 15 seconds");
        return;
    }
    for (int peer = 0; peer < NET_MAX_CANDIDATES; ++peer) {
        Candidate& candidate = m_candidates[peer];
        if (!candidate.connected) {
            continue;
        }
        // Counted from the connection, not the last hello, so a peer that keeps talking without
        // finishing also loses its place.
        if (m_own.role == NET_ROLE_HOST && nowMs - candidate.connectedMs > NET_CANDIDATE_MS) {
            // Half-open, silent or never answering: its place goes to whoever comes next.
            m_transport->Drop(peer);
            // A refused candidate was already counted when its password failed.
            m_dropped += candidate.refused ? 0 : 1;
            candidate = Candidate();
            continue;
        }
        if (!candidate.refused && nowMs - candidate.lastSentMs >= NET_HELLO_RETRY_MS) {
            Send(peer, nowMs);
        }
    }
}

void CNetStart::Send(int peer, std::int64_t nowMs) {
    Candidate& candidate = m_candidates[peer];
    NetHello hello = m_own;
    hello.sentMs = static_cast<std::uint32_t>(nowMs);
    hello.challenge = OwnChallenge(peer);
    hello.flags = 0;
    hello.delay = m_delayWish == NET_DELAY_AUTO ? NET_DELAY_WISH_AUTO
                                                : static_cast<std::uint8_t>(m_delayWish);
    // Samples above MAX_ROUND_TRIP_MS are never stored, so the median fits 16 bits.
    hello.roundTripMs = static_cast<std::uint16_t>(Median(candidate));
    if (candidate.heard) {
        hello.flags |= NET_HELLO_ECHO | NET_HELLO_ANSWER;
        hello.echoMs = candidate.theirClock;
        const std::int64_t held = nowMs - candidate.heardMs;
        // Held to the field's range: 0 if the clock stepped back, 65535 at most.
        hello.echoHeldMs =
            static_cast<std::uint16_t>(held < 0 ? 0 : std::min<std::int64_t>(held, 65535));
        Answer(candidate.challenge, hello.challenge, m_own.role, hello.auth);
    }
    if (m_state == NET_START_READY && m_own.role == NET_ROLE_HOST) {
        hello.flags |= NET_HELLO_START;
        // In a start hello this field carries the settled delay instead of the wish.
        hello.delay = static_cast<std::uint8_t>(m_delay);
    }
    std::uint8_t packet[NET_MAX_PACKET_BYTES];
    const std::size_t size = EncodeHello(hello, packet);
    m_transport->Send(peer, host::NET_CHANNEL_UNRELIABLE, packet, size);
    candidate.lastSentMs = nowMs;
}

// The median keeps one slow packet from setting the delay: 30, 200 and 40 sort to 30, 40, 200 and
// give 40. An even count takes the upper of the middle two. The samples are copied because sorting
// them in place would upset the ring's order.
std::uint32_t CNetStart::Median(const Candidate& candidate) const {
    const int count = std::min(candidate.samples, NET_ROUND_TRIP_KEPT);
    if (count == 0) {
        return 0;
    }
    std::uint32_t sorted[NET_ROUND_TRIP_KEPT];
    std::copy(candidate.roundTrips, candidate.roundTrips + count, sorted);
    std::sort(sorted, sorted + count);
    return sorted[count / 2];
}

std::uint32_t CNetStart::RoundTripMs() const {
    return m_chosen >= 0 ? Median(m_candidates[m_chosen]) : 0;
}

void CNetStart::Fail(NetStartState state, const char* text) {
    m_state = state;
    std::snprintf(m_problem, sizeof(m_problem), "%s", text);
}
