#pragma once

// The host's side of watching a match by room code: each watcher the lobby hands over gets an
// IceBridge of its own, whose path (direct, or through the TURN relay) carries the watcher's
// ENet to the watchers' feed on this machine's feed port, as the joiner's bridge carries the
// joiner's to the match's. The players never wait for it: a tick takes at most one new
// watcher from the lobby, answers it once its candidates are gathered, pumps each path once,
// and lets go of a watcher whose ICE fails or runs out of time (the feed then hears no more of
// it and lets it go too).

#include "host/net/IceBridge.h"
#include "lobby/CLobbyClient.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace lobby {

class CRoomWatchers {
public:
    CRoomWatchers() = default;
    CRoomWatchers(const CRoomWatchers&) = delete;
    CRoomWatchers& operator=(const CRoomWatchers&) = delete;

    // Watchers' paths end on 127.0.0.1:feedPort, with these servers.
    void Begin(std::uint16_t feedPort, const host::IceServers& servers);
    void Tick(CLobbyClient* lobby);
    // Only moves what waits on each path (the feed's last messages, as the match ends).
    void Pump();

    // Watchers taken from the lobby; those whose path stands now; those let go.
    int Taken() const { return m_taken; }
    int Connected() const;
    int LetGo() const { return m_letGo; }
    // Whether some watcher's path runs through the TURN relay.
    bool AnyRelayed() const;

private:
    enum class Phase { FREE, GATHERING, CHECKING, CONNECTED };
    struct Slot {
        std::optional<host::IceBridge> bridge;
        Phase phase = Phase::FREE;
        std::uint16_t ticket = 0;
        LobbyCandidates theirs;
        std::chrono::steady_clock::time_point since;
    };

    void Take(CLobbyClient* lobby);
    void Move(Slot* slot, CLobbyClient* lobby);
    void LetGo(Slot* slot);

    Slot m_slots[LOBBY_MAX_WATCHERS];
    std::uint16_t m_feedPort = 0;
    host::IceServers m_servers;
    bool m_begun = false;
    int m_taken = 0;
    int m_letGo = 0;
};

} // namespace lobby
