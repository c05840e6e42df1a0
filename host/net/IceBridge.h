#pragma once

// Carries ENet over the path ICE finds between two machines behind their routers (Debian's
// libnice, with STUN and TURN servers such as coturn): a direct path through both NATs where
// one exists, else through the TURN server's relay. As Ipv6Bridge does for IPv6, it moves
// ENet's datagrams unchanged between ENet's socket on 127.0.0.1 and the other side, so ENet's
// reliability and the game's protocol run end to end over whichever path ICE chose.
//
//   1. Start(): the agent gathers this side's candidates (its own addresses, the router's
//      outside address from STUN, a relayed address from TURN);
//   2. once Gathered(), LocalDescription() goes to the other side (through the lobby) and the
//      other's comes back to SetRemoteDescription(), which starts the connectivity checks;
//   3. once Connected(): the joiner's ENet connects to LocalPort(); the host's ENet, listening
//      on enetPort, hears the joiner from the bridge's loopback socket.
// Pump() runs libnice's events and moves what waits, both ways, and never blocks.

#include "host/net/EnetLoopback.h"

#include <cstdint>
#include <string>

struct _NiceAgent;
struct _GMainContext;

namespace host {

struct IceServers {
    std::string stunHost; // an IPv4 or IPv6 address; empty: no STUN
    std::uint16_t stunPort = 3478;
    std::string turnHost; // empty: no relay
    std::uint16_t turnPort = 3478;
    std::string turnUser;
    std::string turnPassword;
    // Only the relay: neither side learns the other's address (and tests reach the relayed
    // path without routers of their own).
    bool relayOnly = false;
    // Only this address of the machine (empty: every one but loopback, as libnice picks).
    std::string localAddress;
};

enum class IceState { IDLE, GATHERING, GATHERED, CHECKING, CONNECTED, FAILED };

class IceBridge {
public:
    static constexpr std::size_t MAX_DATAGRAM = 4096;

    IceBridge() = default;
    ~IceBridge();
    IceBridge(const IceBridge&) = delete;
    IceBridge& operator=(const IceBridge&) = delete;

    // hosting: this side's ENet listens on enetPort (and ICE's controlling side is the host).
    bool Start(bool hosting, std::uint16_t enetPort, const IceServers& servers,
               std::string* problem);
    IceState State() const { return m_state; }
    // The candidates and credentials, as SDP lines (empty before Gathered).
    std::string LocalDescription() const;
    bool SetRemoteDescription(const std::string& description, std::string* problem);
    // Where the joiner's ENet connects (127.0.0.1).
    std::uint16_t LocalPort() const { return m_loop.Port(); }
    // Whether the path runs through the TURN server's relay ("中継"), not directly.
    bool Relayed() const { return m_relayed; }
    void Pump();

private:
    static void OnGathered(_NiceAgent* agent, unsigned stream, void* self);
    static void OnState(_NiceAgent* agent, unsigned stream, unsigned component, unsigned state,
                        void* self);
    // The pair the match runs on (NiceCandidate's), as ICE chose it or moved it.
    static void OnPair(_NiceAgent* agent, unsigned stream, unsigned component, void* local,
                       void* remote, void* self);
    static void OnReceive(_NiceAgent* agent, unsigned stream, unsigned component, unsigned length,
                          char* data, void* self);
    void Close();

    _GMainContext* m_context = nullptr;
    _NiceAgent* m_agent = nullptr;
    unsigned m_stream = 0;
    IceState m_state = IceState::IDLE;
    bool m_relayed = false;
    EnetLoopback m_loop;
    std::uint8_t m_buffer[MAX_DATAGRAM] = {};
};

} // namespace host
