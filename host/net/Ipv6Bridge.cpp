/*
 * Carries UDP datagrams unchanged between an IPv6 socket and loopback sockets that ENet talks to.
 * StartJoin sets up one outside host and one loopback socket; StartHost binds a port, and each
 * sender then gets a loopback socket of its own. Pump does the moving in both modes, so nothing
 * flows unless it is called regularly. Either start closes what stood before, and a failed one
 * leaves the bridge closed.
 */
#include "host/net/Ipv6Bridge.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace host {

namespace {

// Wraps after about 49.7 days, so times may only be compared by unsigned subtraction: from
// 4294967290 to 10 is 16 ms.
std::uint32_t NowMs() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// "[::1]" gives "::1"; text without both brackets comes back as it is.
std::string Unbracketed(const std::string& text) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

int NonBlocking(int fd) {
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return fd;
}

} // namespace

Ipv6Bridge::~Ipv6Bridge() {
    Close();
}

void Ipv6Bridge::Close() {
    if (m_outside >= 0) {
        close(m_outside);
        m_outside = -1;
    }
    m_loop.Close();
    for (Sender& s : m_senders) {
        s.loop.Close();
        s.used = false;
    }
}

bool Ipv6Bridge::IsIpv6Address(const std::string& text) {
    in6_addr address;
    return inet_pton(AF_INET6, Unbracketed(text).c_str(), &address) == 1;
}

// Takes the first IPv6 result the resolver gives, as numeric text; on failure *address stays
// untouched.
bool Ipv6Bridge::ResolveIpv6(const std::string& name, std::string* address) {
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return false;
    }
    char text[INET6_ADDRSTRLEN] = {};
    const auto* at = reinterpret_cast<const sockaddr_in6*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET6, &at->sin6_addr, text, sizeof(text)) != nullptr;
    freeaddrinfo(found);
    if (ok) {
        *address = text;
    }
    return ok;
}

bool Ipv6Bridge::StartJoin(const std::string& address, std::uint16_t port, std::uint16_t* localPort,
                           std::string* problem) {
    Close();
    sockaddr_in6 host{};
    host.sin6_family = AF_INET6;
    // Socket addresses hold the port in network byte order.
    host.sin6_port = htons(port);
    if (inet_pton(AF_INET6, Unbracketed(address).c_str(), &host.sin6_addr) != 1) {
        *problem = address + " is not an IPv6 address";
        return false;
    }
    // On UDP, connect sends nothing: it fixes the destination, so Pump can use plain send, and
    // recv yields only that host's datagrams.
    m_outside = NonBlocking(socket(AF_INET6, SOCK_DGRAM, 0));
    if (m_outside < 0 ||
        connect(m_outside, reinterpret_cast<sockaddr*>(&host), sizeof(host)) != 0) {
        *problem = "cannot reach " + address + " over IPv6 (" + std::strerror(errno) + ")";
        // The message takes errno before Close, whose close() could overwrite it.
        Close();
        return false;
    }
    if (!m_loop.Open(0)) {
        *problem = "cannot open a local socket for IPv6";
        Close();
        return false;
    }
    m_hosting = false;
    *localPort = m_loop.Port();
    return true;
}

bool Ipv6Bridge::StartHost(std::uint16_t port, std::uint16_t enetPort, std::string* problem) {
    Close();
    m_outside = NonBlocking(socket(AF_INET6, SOCK_DGRAM, 0));
    const int only = 1;
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    any.sin6_port = htons(port);
    // IPv6 alone: IPv4 on the same port stays ENet's own socket.
    if (m_outside < 0 ||
        setsockopt(m_outside, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof(only)) != 0 ||
        bind(m_outside, reinterpret_cast<sockaddr*>(&any), sizeof(any)) != 0) {
        *problem = "cannot listen on IPv6 port " + std::to_string(port) + " (" +
                   std::strerror(errno) + ")";
        Close();
        return false;
    }
    // Pump picks its branch by this; m_loop stays closed when hosting, since SenderFor opens a
    // socket per sender.
    m_hosting = true;
    m_enetPort = enetPort;
    return true;
}

// Gives the sender's slot, or -1 when its datagram must be dropped. The search goes on past a free
// slot, because the same sender may sit in a later one: with slot 0 idle and the sender in slot 2,
// it gives 2.
int Ipv6Bridge::SenderFor(const void* address) {
    const std::uint32_t now = NowMs();
    int free = -1;
    for (int i = 0; i < MAX_SENDERS; ++i) {
        Sender& s = m_senders[i];
        if (s.used && std::memcmp(s.address, address, sizeof(sockaddr_in6)) == 0) {
            s.lastMs = now;
            return i;
        }
        // Idle time counts from the last datagram received, not sent. An idle sender keeps its
        // slot until a new one needs it.
        if (free < 0 && (!s.used || now - s.lastMs > IDLE_MS)) {
            free = i;
        }
    }
    if (free < 0) {
        ++m_refused;
        return -1;
    }
    Sender& s = m_senders[free];
    // A new sender comes from a new loopback port, so ENet never takes it for the old one.
    if (!s.loop.Open(m_enetPort)) {
        // The slot may have been an idle sender's; clearing it stops Pump from serving it.
        s.used = false;
        return -1;
    }
    std::memcpy(s.address, address, sizeof(sockaddr_in6));
    s.lastMs = now;
    s.used = true;
    return free;
}

void Ipv6Bridge::Pump() {
    if (m_outside < 0) {
        return;
    }
    long n = 0;
    if (!m_hosting) {
        // ENet -> the host, and back.
        while ((n = m_loop.Take(m_buffer, sizeof(m_buffer))) >= 0) {
            send(m_outside, m_buffer, static_cast<std::size_t>(n), 0);
        }
        // An empty datagram reads as 0 and is still passed on; only a negative result ends the
        // loop.
        while ((n = recv(m_outside, m_buffer, sizeof(m_buffer), 0)) >= 0) {
            m_loop.Give(m_buffer, static_cast<std::size_t>(n));
        }
        return;
    }
    // Senders -> ENet, each from its own loopback socket.
    for (;;) {
        sockaddr_in6 from{};
        // Reset for each datagram, as recvfrom overwrites it with the address's actual length.
        socklen_t size = sizeof(from);
        n = recvfrom(m_outside, m_buffer, sizeof(m_buffer), 0, reinterpret_cast<sockaddr*>(&from),
                     &size);
        if (n < 0) {
            break;
        }
        const int i = SenderFor(&from);
        if (i >= 0) {
            m_senders[i].loop.Give(m_buffer, static_cast<std::size_t>(n));
        }
    }
    // ENet -> each sender.
    for (Sender& s : m_senders) {
        // Replies go out through m_outside, so the sender sees them come from the port it wrote
        // to.
        while (s.used && (n = s.loop.Take(m_buffer, sizeof(m_buffer))) >= 0) {
            sendto(m_outside, m_buffer, static_cast<std::size_t>(n), 0,
                   reinterpret_cast<const sockaddr*>(s.address), sizeof(sockaddr_in6));
        }
    }
}

} // namespace host
