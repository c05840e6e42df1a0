#pragma once

// The start of a net match: the hellos, each side's sent again every NET_HELLO_RETRY_MS on
// the unreliable channel until the match starts (so a lost one costs a tenth of a second, not
// a transport's growing retry), and what they settle: whether the two games agree
// (CNetEndpoint::Agrees), whether both know the room password, the round trip, and the one
// input delay both sides play with.
//
// The host hears every peer that connects (up to the transport's MaxPeers) and starts with the
// first whose hello agrees and answers its challenge: a peer that says no such hello within
// NET_CANDIDATE_MS is dropped, so a half-open or silent connection never takes the real
// joiner's place. Each side's challenge is new for every start; the answer is the keyed hash
// (host/net/KeyedHash) of both challenges and the sender's role, keyed by the password, so the
// password never crosses the network and an answer heard once answers nothing later.
//
// The round trip is measured on the hellos: each carries the sender's clock and the other's
// last heard, with how long it was held. Once the host has NET_ROUND_TRIP_SAMPLES of a peer
// that answered, it starts the match: its hello then carries NET_HELLO_START and the delay,
// the greater of the two sides' wishes, a wish for "auto" being DelayFor(round trip) (the
// greater of the two sides' measures). The joiner starts when that hello arrives.

#include "host/net/INetTransport.h"
#include "net/CNetEndpoint.h"
#include "net/NetPacket.h"

#include <cstddef>
#include <cstdint>

constexpr int NET_MAX_CANDIDATES = 8; // peers the host hears at once before the match
constexpr std::int64_t NET_HELLO_RETRY_MS = 100;
constexpr std::int64_t NET_START_TIMEOUT_MS = 15000; // the joiner gives up the start then
constexpr std::int64_t NET_CANDIDATE_MS = 5000;
constexpr int NET_ROUND_TRIP_SAMPLES = 3;
constexpr int NET_ROUND_TRIP_KEPT = 16;
constexpr std::size_t NET_PASSWORD_CHARS = 32;
constexpr int NET_DELAY_AUTO = -1; // a delay wish: chosen from the round trip

enum NetStartState {
    NET_START_WAITING = 0,
    NET_START_READY,    // the match starts: Peer(), Delay()
    NET_START_REFUSED,  // the games differ: Problem()
    NET_START_PASSWORD, // the room passwords differ: Problem()
    NET_START_TIMEOUT,  // the joiner heard no start within NET_START_TIMEOUT_MS
};

class CNetStart {
public:
    // own: this side's hello (its game and role); delayWish NET_DELAY_AUTO or 0 to
    // NET_MAX_DELAY; challenge: new for every start, from a good random source.
    void Begin(host::INetTransport* transport, const NetHello& own, const char* password,
               int delayWish, std::uint64_t challenge, std::int64_t nowMs);

    void Connected(int peer, std::int64_t nowMs);
    // A peer went: false when it was the one the start was with (a joiner's host).
    bool Disconnected(int peer);
    void Heard(int peer, const NetHello& hello, std::int64_t nowMs);
    // Sends the hellos that are due and drops the peers that said nothing good in time.
    void Tick(std::int64_t nowMs);
    // The match runs: the host's start hello goes on being sent until the joiner's first
    // message of the match shows it started too.
    void JoinerStarted() { m_joinerStarted = true; }

    NetStartState State() const { return m_state; }
    int Peer() const { return m_chosen; }
    int Delay() const { return m_delay; }
    std::uint32_t RoundTripMs() const;
    std::uint8_t Level() const { return m_level; }
    const char* Problem() const { return m_problem; }
    // Peers dropped for saying no good hello in time.
    std::uint64_t Dropped() const { return m_dropped; }

    // The frames of delay that keep the game at its speed at this round trip: half of it,
    // rounded up, capped at NET_MAX_DELAY.
    static int DelayFor(std::uint32_t roundTripMs);

private:
    struct Candidate {
        bool connected = false;
        std::int64_t connectedMs = 0;
        std::int64_t lastSentMs = 0;
        bool heard = false;          // a hello that agrees came
        bool answered = false;       // and answered our challenge
        bool refused = false;        // another password: told so, dropped with the silent ones
        std::uint64_t challenge = 0; // theirs
        std::uint32_t theirClock = 0;
        std::int64_t heardMs = 0;
        std::uint8_t delayWish = NET_DELAY_WISH_AUTO;
        std::uint16_t theirRoundTrip = 0;
        std::uint8_t level = 0;
        int samples = 0;
        std::uint32_t roundTrips[NET_ROUND_TRIP_KEPT] = {};
    };

    std::uint64_t OwnChallenge(int peer) const;
    void Answer(std::uint64_t theirs, std::uint64_t own, std::uint8_t role,
                std::uint8_t (&out)[NET_AUTH_BYTES]) const;
    void Send(int peer, std::int64_t nowMs);
    void Choose(int peer);
    std::uint32_t Median(const Candidate& candidate) const;
    void Fail(NetStartState state, const char* text);

    host::INetTransport* m_transport = nullptr;
    NetHello m_own;
    CNetEndpoint m_endpoint; // the agreement rules
    char m_password[NET_PASSWORD_CHARS + 1] = {};
    std::size_t m_passwordSize = 0;
    int m_delayWish = NET_DELAY_AUTO;
    std::uint64_t m_challenge = 0;
    std::int64_t m_beganMs = 0;
    Candidate m_candidates[NET_MAX_CANDIDATES];
    NetStartState m_state = NET_START_WAITING;
    int m_chosen = -1;
    int m_delay = 0;
    std::uint8_t m_level = 0;
    bool m_joinerStarted = false;
    std::uint64_t m_dropped = 0;
    char m_problem[160] = {};
};
