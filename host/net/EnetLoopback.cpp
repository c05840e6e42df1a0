/*
 * Keeps a non-blocking UDP socket on the loopback address and passes datagrams to and from ENet
 * through it. Open binds it and either fixes ENet's address or leaves it to Take, which learns it
 * from the sender; until then Give drops what it gets.
 */
#include "host/net/EnetLoopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace host {

EnetLoopback::~EnetLoopback() {
    Close();
}

void EnetLoopback::Close() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_port = 0;
    m_enetKnown = false;
}

bool EnetLoopback::Open(std::uint16_t enetPort) {
    Close();
    m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(at);
    // The port was left at 0, so the system picks a free one at bind and getsockname reads back
    // which.
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        Close();
        return false;
    }
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_port = ntohs(at.sin_port);
    m_learn = enetPort == 0;
    if (!m_learn) {
        sockaddr_in enet{};
        enet.sin_family = AF_INET;
        enet.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        enet.sin_port = htons(enetPort);
        std::memcpy(m_enet, &enet, sizeof(enet));
        m_enetKnown = true;
    }
    return true;
}

long EnetLoopback::Take(std::uint8_t* buffer, std::size_t capacity) {
    if (m_fd < 0) {
        return -1;
    }
    sockaddr_in from{};
    socklen_t size = sizeof(from);
    const ssize_t n =
        recvfrom(m_fd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&from), &size);
    // While learning, each datagram renews the address, so replies go to the latest sender.
    if (n >= 0 && m_learn) {
        std::memcpy(m_enet, &from, sizeof(from));
        m_enetKnown = true;
    }
    // Any receive error also comes back as -1, and a datagram longer than capacity is cut to fit.
    return static_cast<long>(n);
}

void EnetLoopback::Give(const void* data, std::size_t size) {
    if (m_fd >= 0 && m_enetKnown) {
        sendto(m_fd, data, size, 0, reinterpret_cast<const sockaddr*>(m_enet), sizeof(sockaddr_in));
    }
}

} // namespace host
