/*
 * Starts a net match as host or joiner, setting the role and both start times before the transport
 * opens, so they are set even when opening fails.
 */
#include "app/CNetMatch.h"

#include <chrono>

bool CNetMatch::Host(std::uint16_t port, std::string* problem) {
    m_hosting = true;
    m_beganMs = NowMs();
    m_began = std::time(nullptr);
    return m_transport.Host(port, problem);
}

bool CNetMatch::Join(const std::string& hostName, std::uint16_t port, std::string* problem) {
    m_hosting = false;
    m_beganMs = NowMs();
    m_began = std::time(nullptr);
    return m_transport.Connect(hostName, port, problem);
}

std::int64_t CNetMatch::NowMs() {
    // The steady clock does not jump when the system time is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
