/*
 * Serves up to LOBBY_MAX_WATCHERS watchers at once, each in a slot with its own bridge and phase.
 * After Begin(), each Tick() lets Take() fill at most one free slot from the lobby, then runs
 * Move() on every slot in use: gather, answer, check, connected. LetGo() empties a slot for the
 * next watcher. The counters only grow, so m_taken minus m_letGo is the number of slots in use.
 */
#include "lobby/CRoomWatchers.h"

#include "lobby/CRoomRendezvous.h"

#include <cstring>
#include <string>

namespace lobby {

void CRoomWatchers::Begin(std::uint16_t feedPort, const host::IceServers& servers) {
    m_feedPort = feedPort;
    m_servers = servers;
    m_begun = true;
}

int CRoomWatchers::Connected() const {
    int connected = 0;
    for (const Slot& slot : m_slots) {
        connected += slot.phase == Phase::CONNECTED ? 1 : 0;
    }
    return connected;
}

bool CRoomWatchers::AnyRelayed() const {
    for (const Slot& slot : m_slots) {
        // The phase is tested first because a free slot holds no bridge to ask.
        if (slot.phase == Phase::CONNECTED && slot.bridge->Relayed()) {
            return true;
        }
    }
    return false;
}

void CRoomWatchers::Tick(CLobbyClient* lobby) {
    if (!m_begun) {
        return;
    }
    // Taking comes before moving, so a new watcher's bridge gets its first pump in the same tick;
    // a slot freed by the loop below is filled on the next tick at the earliest.
    Take(lobby);
    for (Slot& slot : m_slots) {
        if (slot.phase != Phase::FREE) {
            Move(&slot, lobby);
        }
    }
}

void CRoomWatchers::Pump() {
    for (Slot& slot : m_slots) {
        if (slot.phase != Phase::FREE) {
            slot.bridge->Pump();
        }
    }
}

void CRoomWatchers::Take(CLobbyClient* lobby) {
    Slot* free = nullptr;
    for (Slot& slot : m_slots) {
        if (slot.phase == Phase::FREE) {
            free = &slot;
            break;
        }
    }
    // The lobby gives no more watchers than there are places; one left waiting is taken on
    // a later tick, once a place is free.
    if (!free || !lobby->TakeWatcher(&free->ticket, &free->theirs)) {
        return;
    }
    ++m_taken;
    free->bridge.emplace();
    std::string problem;
    // Started in the hosting role, with the feed's port in place of the match's. The phase is
    // still FREE here and changes only once the bridge runs, so a slot in any other phase has a
    // bridge.
    if (!free->bridge->Start(true, m_feedPort, m_servers, &problem)) {
        LetGo(free);
        return;
    }
    free->phase = Phase::GATHERING;
    free->since = std::chrono::steady_clock::now();
}

void CRoomWatchers::Move(Slot* slot, CLobbyClient* lobby) {
    host::IceBridge& bridge = *slot->bridge;
    bridge.Pump();
    const auto now = std::chrono::steady_clock::now();
    // Checked in every phase, so a watcher whose path fails long after it connected gives its
    // place back too.
    if (bridge.State() == host::IceState::FAILED) {
        LetGo(slot);
        return;
    }
    if (slot->phase == Phase::GATHERING) {
        // The limit comes before the test for GATHERED, so candidates first seen complete after 10
        // seconds are dropped all the same.
        if (now - slot->since > std::chrono::seconds(RENDEZVOUS_GATHER_SECONDS)) {
            LetGo(slot);
            return;
        }
        if (bridge.State() != host::IceState::GATHERED) {
            return;
        }
        const std::string mine = bridge.LocalDescription();
        LobbyCandidates candidates;
        std::string problem;
        if (mine.size() > LOBBY_MAX_CANDIDATE_BYTES) {
            LetGo(slot);
            return;
        }
        candidates.size = static_cast<std::uint16_t>(mine.size());
        std::memcpy(candidates.bytes, mine.data(), mine.size());
        // The ticket ties this answer to its watcher. If the lobby does not take the answer, the
        // bridge is never given the watcher's candidates and the slot is freed.
        if (!lobby->AnswerWatcher(slot->ticket, candidates) ||
            !bridge.SetRemoteDescription(
                std::string(reinterpret_cast<const char*>(slot->theirs.bytes), slot->theirs.size),
                &problem)) {
            LetGo(slot);
            return;
        }
        slot->phase = Phase::CHECKING;
        // Checking gets its own 15 seconds, however long gathering took.
        slot->since = now;
        return;
    }
    if (slot->phase == Phase::CHECKING) {
        if (bridge.State() == host::IceState::CONNECTED) {
            slot->phase = Phase::CONNECTED;
        } else if (now - slot->since > std::chrono::seconds(RENDEZVOUS_CHECK_SECONDS)) {
            LetGo(slot);
        }
    }
}

// Destroys the bridge, so Move() must not touch its reference to it after this call.
void CRoomWatchers::LetGo(Slot* slot) {
    slot->bridge.reset();
    slot->phase = Phase::FREE;
    ++m_letGo;
}

} // namespace lobby
