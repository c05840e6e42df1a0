#pragma once

// Carries ENet over IPv6. Debian 12's ENet (1.3.17) speaks IPv4 only, so the bridge moves
// datagrams between ENet's socket on 127.0.0.1 and peers at IPv6 addresses, unchanged:
//   joining  ENet connects to the bridge's loopback port; what arrives there goes to the host's
//            IPv6 address, and the host's answers come back to ENet from that port;
//   hosting  the bridge listens on [::]:PORT beside ENet's own 0.0.0.0:PORT (IPv4 keeps going
//            to ENet directly) and gives each IPv6 sender a loopback socket of its own, so
//            ENet sees one peer a sender, as it does over IPv4.
// Nothing is read or changed in the datagrams; ENet's own reliability, timeouts and the
// game's protocol run end to end. Pump() moves what waits, both ways, and never blocks: the
// transport calls it around every service of ENet. The sockets are made at the start, so a
// match allocates nothing.

#include "host/net/EnetLoopback.h"

#include <cstdint>
#include <string>

namespace host {

class Ipv6Bridge {
public:
    static constexpr int MAX_SENDERS = 8;
    static constexpr std::size_t MAX_DATAGRAM = 4096;

    Ipv6Bridge() = default;
    ~Ipv6Bridge();
    Ipv6Bridge(const Ipv6Bridge&) = delete;
    Ipv6Bridge& operator=(const Ipv6Bridge&) = delete;

    // Whether text is an IPv6 address (with or without its brackets).
    static bool IsIpv6Address(const std::string& text);
    // The first IPv6 address of a name, for a name that has no IPv4 one.
    static bool ResolveIpv6(const std::string& name, std::string* address);

    // Towards a host at an IPv6 address; *localPort is where ENet connects (127.0.0.1).
    bool StartJoin(const std::string& address, std::uint16_t port, std::uint16_t* localPort,
                   std::string* problem);
    // Listens on [::]:port for ENet listening on 127.0.0.1 (or every address) at enetPort.
    bool StartHost(std::uint16_t port, std::uint16_t enetPort, std::string* problem);
    bool Active() const { return m_outside >= 0; }
    void Pump();

    // Datagrams from more IPv6 senders than MAX_SENDERS at once (none idle), dropped.
    std::uint64_t Refused() const { return m_refused; }

private:
    // A sender silent this long gives its place to a new one (ENet has dropped it by then).
    static constexpr std::uint32_t IDLE_MS = 10000;

    struct Sender {
        EnetLoopback loop;             // its own end towards ENet
        std::uint8_t address[28] = {}; // the sender's sockaddr_in6
        std::uint32_t lastMs = 0;
        bool used = false;
    };

    void Close();
    int SenderFor(const void* address);

    int m_outside = -1; // IPv6: connected to the host (joining) or bound to [::]:port (hosting)
    bool m_hosting = false;
    std::uint16_t m_enetPort = 0;
    // Joining: the one end towards ENet.
    EnetLoopback m_loop;
    Sender m_senders[MAX_SENDERS];
    std::uint64_t m_refused = 0;
    std::uint8_t m_buffer[MAX_DATAGRAM] = {};
};

} // namespace host
