/*
 * Keeps rooms in a map, each with the time it ends. Open() and Join() compare that time
 * themselves, so an expired room is gone at once for both, and Sweep() only gives back its memory.
 */
#include "lobby/CMemoryRoomStore.h"

namespace lobby {

CMemoryRoomStore::CMemoryRoomStore() : m_owner("local") {}

bool CMemoryRoomStore::Open(const RoomCode& code, const LobbyCandidates& host,
                            unsigned ttlSeconds) {
    const auto now = std::chrono::steady_clock::now();
    auto it = m_rooms.find(code.text);
    if (it != m_rooms.end() && it->second.ends > now) {
        return false;
    }
    m_rooms[code.text] = Room{host, false, now + std::chrono::seconds(ttlSeconds)};
    return true;
}

JoinResult CMemoryRoomStore::Join(const RoomCode& code, LobbyCandidates* host, std::string* owner) {
    auto it = m_rooms.find(code.text);
    if (it == m_rooms.end() || it->second.ends <= std::chrono::steady_clock::now()) {
        return JoinResult::NO_ROOM;
    }
    if (it->second.joined) {
        return JoinResult::FULL;
    }
    // Marked in the same call that found the place free; there is no lock, so calls must come from
    // one thread at a time.
    it->second.joined = true;
    *host = it->second.host;
    *owner = m_owner;
    return JoinResult::JOINED;
}

void CMemoryRoomStore::Close(const RoomCode& code) {
    m_rooms.erase(code.text);
}

// Every room is this process's own, so there is never anyone to relay to.
bool CMemoryRoomStore::Relay(const std::string&, const RoomCode&, const LobbyCandidates&) {
    return false;
}

void CMemoryRoomStore::Sweep() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_rooms.begin(); it != m_rooms.end();) {
        // erase returns the next iterator, as the erased one can no longer be advanced.
        it = it->second.ends <= now ? m_rooms.erase(it) : std::next(it);
    }
}

} // namespace lobby
