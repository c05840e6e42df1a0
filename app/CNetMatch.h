#pragma once

// A net match as the window plays it: the ENet connection, the rollback session over it and
// the match it drives, whose confirmed frames make the match's replay. The frame owns one
// while a net match waits for its other side or is played (CMainFrame::OnNetHost/OnNetJoin),
// starts it, ticks it and ends it.

#include "host/net/EnetTransport.h"
#include "net/CMatchNetGame.h"
#include "net/CRollbackSession.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CBattle;

// A joiner that hears nothing from the host within this long gives up.
constexpr std::int64_t NET_JOIN_WAIT_MS = 10000;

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

    // Once the connection is opened, before the match's first frame: the hello for this
    // game, level and enemy data, and the session on the battle.
    void Start(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
               const std::vector<std::uint8_t>& enemyData, int gameLevel, int delay);
    // One tick on this side's devices and Space key-downs, taken only while the match is on
    // (this side's player steers with player 1's controls, whichever ship is theirs). False
    // once the match has ended, with what the player is told in endMessage.
    bool Tick(const FrameInput& devices, std::uint8_t spaceDowns, std::string* endMessage);
    // What the window's title shows of it.
    std::string Status() const;
    // The connection goes politely.
    void Leave();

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
