#pragma once

#include "host/net/INetTransport.h"
#include "net/NetPacket.h"

#include <cstddef>
#include <cstdint>

// The protocol with one peer of the transport: the other side's hello held against this
// side's (the start, CNetStart, sends them); the session's messages (inputs, state hashes,
// the quit) encoded out on their channels and decoded in. Nothing a peer sends is
// used before it decodes: what does not is dropped and counted by its decode result. The
// rollback session talks to the other player through one; a later kind of peer (a spectator)
// is another endpoint on another peer of the same transport.
class CNetEndpoint {
public:
    void Begin(host::INetTransport* transport, int peer, const NetHello& hello);

    int Peer() const { return m_peer; }
    const NetHello& OwnHello() const { return m_hello; }
    // A message the peer sent; false, counted in dropped by its result, when it does not
    // decode.
    bool Decode(const host::NetEvent& event, NetMessage* message,
                std::uint64_t (&dropped)[NET_DECODE_RESULTS]) const;
    // Whether the other side's hello agrees with this side's: its net protocol (checked
    // first: a hello of another protocol holds nothing else), game version, replay format and
    // state layout, "Enemy.dat", start state and role. False with the reason in problem.
    bool Agrees(const NetHello& theirs, char* problem, std::size_t size) const;

    void SendInputs(const NetInputs& inputs);
    void SendHash(const NetHashReport& hash);
    void SendQuit(std::uint8_t reason, std::uint32_t frame);
    std::uint32_t RoundTripMs() const;

private:
    host::INetTransport* m_transport = nullptr;
    int m_peer = 0;
    NetHello m_hello;
};
