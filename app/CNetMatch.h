#pragma once

// A net match as the window plays it: the ENet connection, the rollback session over it and
// the match it drives, whose confirmed frames make the match's replay. The frame owns one
// while a net match waits for its other side or is played (CMainFrame::OnNetHost/OnNetJoin).

#include "host/net/EnetTransport.h"
#include "net/CMatchNetGame.h"
#include "net/CRollbackSession.h"

#include <cstdint>
#include <ctime>
#include <string>

class CNetMatch {
public:
    // A long match's replay comes in parts of framesPerPart frames (CMatchNetGame).
    explicit CNetMatch(std::size_t framesPerPart) : m_game(framesPerPart) {}

    // Opens the UDP port (hosting) or reaches the host (joining); false with a one-line reason.
    bool Host(std::uint16_t port, std::string* problem);
    bool Join(const std::string& hostName, std::uint16_t port, std::string* problem);

    bool Hosting() const { return m_hosting; }
    std::int64_t BeganMs() const { return m_beganMs; }
    std::time_t Began() const { return m_began; }
    host::EnetTransport& Transport() { return m_transport; }
    CMatchNetGame& Game() { return m_game; }
    CRollbackSession& Session() { return m_session; }
    const CRollbackSession& Session() const { return m_session; }

    // The window's clock for the session, in milliseconds.
    static std::int64_t NowMs();

private:
    host::EnetTransport m_transport;
    CMatchNetGame m_game;
    CRollbackSession m_session;
    bool m_hosting = false;
    std::int64_t m_beganMs = 0;
    std::time_t m_began = 0;
};
