#pragma once

// A bridge's end that faces ENet: a UDP socket on 127.0.0.1 between ENet's own socket and
// whatever carries the datagrams on (Ipv6Bridge, IceBridge). ENet's address is given (a host's
// ENet, listening on its port) or learned from what ENet sends first (a joiner's ENet, which
// connects to Port()).

#include <cstddef>
#include <cstdint>

namespace host {

class EnetLoopback {
public:
    EnetLoopback() = default;
    ~EnetLoopback();
    EnetLoopback(const EnetLoopback&) = delete;
    EnetLoopback& operator=(const EnetLoopback&) = delete;

    // enetPort 0: ENet's address is learned. False when no socket can be opened.
    bool Open(std::uint16_t enetPort);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    std::uint16_t Port() const { return m_port; }
    // The next datagram ENet sent, into buffer; its size, or -1 when none waits.
    long Take(std::uint8_t* buffer, std::size_t capacity);
    // A datagram to ENet (dropped while ENet's address is not known yet).
    void Give(const void* data, std::size_t size);

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::uint8_t m_enet[16] = {}; // ENet's sockaddr_in
    bool m_enetKnown = false;
    bool m_learn = false;
};

} // namespace host
