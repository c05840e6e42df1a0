/*
 * Encodes the session's messages into a packet on the stack and hands them to the transport for
 * one peer, decodes the events that come back, and compares two hellos. Begin stores the
 * transport, peer number and own hello that the other methods rely on, so it comes before any
 * send; calling it again aims the same endpoint at another peer. State hashes and the quit travel
 * on the reliable channel, inputs on the unreliable one.
 */
#include "net/CNetEndpoint.h"

#include <cstdio>
#include <cstring>

void CNetEndpoint::Begin(host::INetTransport* transport, int peer, const NetHello& hello) {
    m_transport = transport;
    m_peer = peer;
    m_hello = hello;
}

bool CNetEndpoint::Decode(const host::NetEvent& event, NetMessage* message,
                          std::uint64_t (&dropped)[NET_DECODE_RESULTS]) const {
    const NetDecodeResult result = DecodeMessage(event.data, event.size, message);
    if (result != NET_DECODE_OK) {
        // The decode result is itself the index, so each reason for dropping a message has its own
        // count.
        ++dropped[result];
        return false;
    }
    return true;
}

// The chain reports only the first difference it meets. The buffer doubles as the result: it stays
// empty when nothing differs, so size must leave room for text beyond the terminator, or a
// mismatch would read as agreement.
bool CNetEndpoint::Agrees(const NetHello& theirs, char* problem, std::size_t size) const {
    problem[0] = '\0';
    if (theirs.protocol != m_hello.protocol) {
        std::snprintf(problem, size, "the other side speaks net protocol %u, this side %u",
                      theirs.protocol, m_hello.protocol);
    } else if (std::strcmp(theirs.gameVersion, m_hello.gameVersion) != 0) {
        std::snprintf(problem, size, "the other side runs game version %s, this side %s",
                      theirs.gameVersion, m_hello.gameVersion);
    } else if (theirs.replayFormat != m_hello.replayFormat ||
               theirs.stateLayout != m_hello.stateLayout) {
        std::snprintf(
            problem, size,
            "the other side records replay format %u (state layout %u), this side %u (%u)",
            theirs.replayFormat, theirs.stateLayout, m_hello.replayFormat, m_hello.stateLayout);
    } else if (theirs.enemyDataHash != m_hello.enemyDataHash) {
        std::snprintf(problem, size, "the other side's Enemy.dat differs from this side's");
    } else if (theirs.startHash != m_hello.startHash) {
        std::snprintf(problem, size,
                      "the other side's match would start from another state (%016llx, this "
                      "side %016llx)",
                      static_cast<unsigned long long>(theirs.startHash),
                      static_cast<unsigned long long>(m_hello.startHash));
    } else if (theirs.role == m_hello.role) {
        // A match needs one host and one joiner, so equal roles are the mismatch here.
        std::snprintf(problem, size, "both sides are %s",
                      theirs.role == NET_ROLE_HOST ? "hosts" : "joining");
    }
    return problem[0] == '\0';
}

void CNetEndpoint::SendInputs(const NetInputs& inputs) {
    std::uint8_t packet[NET_MAX_PACKET_BYTES];
    const std::size_t size = EncodeInputs(inputs, packet);
    m_transport->Send(m_peer, host::NET_CHANNEL_UNRELIABLE, packet, size);
}

void CNetEndpoint::SendHash(const NetHashReport& hash) {
    std::uint8_t packet[NET_MAX_PACKET_BYTES];
    const std::size_t size = EncodeHash(hash, packet);
    m_transport->Send(m_peer, host::NET_CHANNEL_RELIABLE, packet, size);
}

void CNetEndpoint::SendQuit(std::uint8_t reason, std::uint32_t frame) {
    std::uint8_t packet[NET_MAX_PACKET_BYTES];
    const std::size_t size = EncodeQuit({reason, frame}, packet);
    m_transport->Send(m_peer, host::NET_CHANNEL_RELIABLE, packet, size);
}

std::uint32_t CNetEndpoint::RoundTripMs() const {
    // Reads 0 before Begin has given a transport.
    return m_transport ? m_transport->RoundTripMs(m_peer) : 0;
}
