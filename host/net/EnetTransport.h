#pragma once

// The net session's transport over ENet (UDP): one peer, channel 0 reliable, channel 1
// unreliable. Host() waits for one peer on a port; Connect() reaches a host by name or
// address. Events from any other peer are dropped and counted, and a second peer that tries
// to connect is sent away.

#include "host/net/INetTransport.h"

#include <cstdint>
#include <string>

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace host {

class EnetTransport : public INetTransport {
public:
    EnetTransport();
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    // False with a one-line reason when the UDP port cannot be opened or the name not resolved.
    bool Host(std::uint16_t port, std::string* problem);
    bool Connect(const std::string& hostName, std::uint16_t port, std::string* problem);

    bool Poll(NetEvent* event) override;
    int MaxPeers() const override { return 1; }
    bool Send(int peer, int channel, const std::uint8_t* data, std::size_t size) override;
    void Flush() override;
    void Disconnect() override;
    std::uint32_t RoundTripMs(int peer) const override;
    std::uint64_t Foreign() const override { return m_foreign; }

    // Services the connection for up to ms so that queued messages and the goodbye go out.
    void Linger(std::uint32_t ms);

private:
    void ReleasePacket();

    _ENetHost* m_host = nullptr;
    _ENetPeer* m_peer = nullptr;
    _ENetPacket* m_packet = nullptr;
    std::uint64_t m_foreign = 0;
    bool m_initialised = false;
};

} // namespace host
