#pragma once

// The start of a net match by room code: ICE gathers this side's candidates, the lobby hands
// them to the other side and brings the other's back, ICE finds a path between the two
// machines (direct, or through the TURN relay), and ENet then runs over it (IceBridge):
//   host    its ENet listens on enetPort as for a match by address; Code() is what the
//           joiner types, once State() is OPEN;
//   joiner  once CONNECTED, its ENet connects to 127.0.0.1:LocalPort();
//   watcher the same as the joiner, with the host's candidates for this watcher alone.
// A host keeps hearing the lobby while its match runs: Lobby() hands it the watchers.
// The transport carrying the match pumps Bridge() (EnetTransport::CarryOver). Tick() never
// waits; any failure ends it with a line a player can read.

#include "host/net/IceBridge.h"
#include "lobby/CLobbyClient.h"

#include <chrono>
#include <string>

namespace lobby {

enum class RendezvousState {
    GATHERING, // ICE is finding this side's candidates
    AT_LOBBY,  // talking to the lobby
    OPEN,      // host: the room is open, its code known; waiting for the joiner
    CHECKING,  // both sides' candidates known; ICE is trying the paths
    CONNECTED, // a path stands: ENet may run
    FAILED,
};

// How long ICE may try paths once both sides' candidates are known.
constexpr int RENDEZVOUS_CHECK_SECONDS = 15;
// How long the STUN and TURN servers get to answer: libnice's own retries run far longer than a
// player waits.
constexpr int RENDEZVOUS_GATHER_SECONDS = 10;

class CRoomRendezvous {
public:
    bool StartHost(const std::string& lobby, std::uint16_t enetPort,
                   const host::IceServers& servers);
    bool StartJoin(const std::string& lobby, const RoomCode& code, const host::IceServers& servers);
    bool StartWatch(const std::string& lobby, const RoomCode& code,
                    const host::IceServers& servers);
    void Tick();

    RendezvousState State() const { return m_state; }
    const RoomCode& Code() const { return m_client.Code(); }
    const std::string& Problem() const { return m_problem; }
    std::uint16_t LocalPort() const { return m_bridge.LocalPort(); }
    bool Relayed() const { return m_bridge.Relayed(); }
    host::IceBridge& Bridge() { return m_bridge; }
    CLobbyClient& Lobby() { return m_client; }

private:
    bool Start(bool hosting, std::uint16_t enetPort, const host::IceServers& servers);
    void Fail(const std::string& problem);

    host::IceBridge m_bridge;
    CLobbyClient m_client;
    RendezvousState m_state = RendezvousState::FAILED;
    bool m_hosting = false;
    bool m_watching = false;
    std::string m_lobby;
    RoomCode m_code;
    std::string m_problem;
    std::chrono::steady_clock::time_point m_gatherBegan;
    std::chrono::steady_clock::time_point m_checksBegan;
};

} // namespace lobby
