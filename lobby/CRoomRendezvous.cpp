/*
 * Takes one machine from gathered ICE candidates to a checked path, as a state machine that moves
 * only when Tick() is called. The three public starts store the lobby address and role, then share
 * Start(), which sets the bridge gathering. Tick() then passes the bridge's description to
 * m_client, and the description m_client brings back to the bridge. Its steps are consecutive ifs,
 * so one call can go through several states. A failure at any step leaves FAILED and a reason in
 * m_problem until the next start.
 */
#include "lobby/CRoomRendezvous.h"

#include <cstring>
#include <string>

namespace lobby {

bool CRoomRendezvous::StartHost(const std::string& lobby, std::uint16_t enetPort,
                                const host::IceServers& servers) {
    m_lobby = lobby;
    m_watching = false;
    return Start(true, enetPort, servers);
}

bool CRoomRendezvous::StartJoin(const std::string& lobby, const RoomCode& code,
                                const host::IceServers& servers) {
    m_lobby = lobby;
    m_code = code;
    m_watching = false;
    // A joiner or watcher has no ENet port to offer the bridge, hence 0; Tick() later picks the
    // lobby request from m_hosting and m_watching.
    return Start(false, 0, servers);
}

bool CRoomRendezvous::StartWatch(const std::string& lobby, const RoomCode& code,
                                 const host::IceServers& servers) {
    m_lobby = lobby;
    m_code = code;
    m_watching = true;
    return Start(false, 0, servers);
}

bool CRoomRendezvous::Start(bool hosting, std::uint16_t enetPort, const host::IceServers& servers) {
    m_hosting = hosting;
    // A reason left by an earlier attempt must not show in this one.
    m_problem.clear();
    std::string problem;
    if (!m_bridge.Start(hosting, enetPort, servers, &problem)) {
        Fail(problem);
        return false;
    }
    m_state = RendezvousState::GATHERING;
    m_gatherBegan = std::chrono::steady_clock::now();
    return true;
}

void CRoomRendezvous::Fail(const std::string& problem) {
    m_state = RendezvousState::FAILED;
    m_problem = problem;
}

void CRoomRendezvous::Tick() {
    // This has to come before the return below, which would otherwise keep a connected host from
    // hearing the lobby. The client's state is not looked at here, so losing the lobby once the
    // peer is known does not fail the rendezvous.
    if (m_hosting &&
        (m_state == RendezvousState::CHECKING || m_state == RendezvousState::CONNECTED)) {
        m_client.Tick(); // watchers may come while the match runs
    }
    if (m_state == RendezvousState::FAILED || m_state == RendezvousState::CONNECTED) {
        return;
    }
    m_bridge.Pump();
    // The clock is read after the pump, so gathering that ends in this same tick still counts,
    // even past the 10 seconds.
    if (m_state == RendezvousState::GATHERING && m_bridge.State() != host::IceState::GATHERED &&
        std::chrono::steady_clock::now() - m_gatherBegan >
            std::chrono::seconds(RENDEZVOUS_GATHER_SECONDS)) {
        Fail("the STUN and TURN servers did not answer within " +
             std::to_string(RENDEZVOUS_GATHER_SECONDS) + " s (check them in the net settings)");
        return;
    }
    if (m_state == RendezvousState::GATHERING && m_bridge.State() == host::IceState::GATHERED) {
        const std::string mine = m_bridge.LocalDescription();
        // Guards the copy into the fixed candidates.bytes: 1024 bytes fit, 1025 fail here instead
        // of running over the array.
        if (mine.size() > LOBBY_MAX_CANDIDATE_BYTES) {
            Fail("this machine has more addresses than the lobby can pass on");
            return;
        }
        LobbyCandidates candidates;
        candidates.size = static_cast<std::uint16_t>(mine.size());
        std::memcpy(candidates.bytes, mine.data(), mine.size());
        const bool started = m_hosting    ? m_client.StartHost(m_lobby, candidates)
                             : m_watching ? m_client.StartWatch(m_lobby, m_code, candidates)
                                          : m_client.StartJoin(m_lobby, m_code, candidates);
        if (!started) {
            Fail(m_client.Problem());
            return;
        }
        m_state = RendezvousState::AT_LOBBY;
    }
    // Also entered in the tick that has just reached AT_LOBBY. A host passes through OPEN while it
    // waits; a joiner or watcher can go from AT_LOBBY straight to DONE.
    if (m_state == RendezvousState::AT_LOBBY || m_state == RendezvousState::OPEN) {
        m_client.Tick();
        if (m_client.State() == LobbyClientState::FAILED) {
            Fail(m_client.Problem());
            return;
        }
        if (m_client.State() == LobbyClientState::OPEN) {
            m_state = RendezvousState::OPEN;
        }
        if (m_client.State() == LobbyClientState::DONE) {
            const LobbyCandidates& theirs = m_client.Peer();
            std::string problem;
            // The peer's bytes carry a count, not a terminator, so the string is built with its
            // explicit size.
            if (!m_bridge.SetRemoteDescription(
                    std::string(reinterpret_cast<const char*>(theirs.bytes), theirs.size),
                    &problem)) {
                Fail(problem);
                return;
            }
            m_state = RendezvousState::CHECKING;
            // The time for checks starts when the peer's candidates arrive, so a host's long wait
            // for a joiner uses none of the 15 seconds.
            m_checksBegan = std::chrono::steady_clock::now();
        }
    }
    if (m_state == RendezvousState::CHECKING) {
        // Tested before the time limit, so a path found right at the deadline is kept.
        if (m_bridge.State() == host::IceState::CONNECTED) {
            m_state = RendezvousState::CONNECTED;
        } else if (m_bridge.State() == host::IceState::FAILED ||
                   std::chrono::steady_clock::now() - m_checksBegan >
                       std::chrono::seconds(RENDEZVOUS_CHECK_SECONDS)) {
            Fail("no path between the two machines, not even through the relay (check the "
                 "STUN and TURN servers in the net settings)");
        }
    }
}

} // namespace lobby
