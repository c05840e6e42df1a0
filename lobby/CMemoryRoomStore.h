/*
 * Declares a room store held in a map, whose rooms share one owner name, so a joiner's host is
 * found in the same process and nothing is relayed.
 */
#pragma once

// The lobby's rooms in the process itself: the default, for one lobby process.

#include "lobby/IRoomStore.h"

#include <chrono>
#include <string>
#include <unordered_map>

namespace lobby {

class CMemoryRoomStore : public IRoomStore {
public:
    CMemoryRoomStore();

    const std::string& Owner() const override { return m_owner; }
    bool Open(const RoomCode& code, const LobbyCandidates& host, unsigned ttlSeconds) override;
    JoinResult Join(const RoomCode& code, LobbyCandidates* host, std::string* owner) override;
    void Close(const RoomCode& code) override;
    bool Relay(const std::string& owner, const RoomCode& code,
               const LobbyCandidates& joiner) override;
    bool TakeRelayed(RoomCode*, LobbyCandidates*) override { return false; }
    void Sweep() override;

    // Counts expired rooms too, until Sweep() or Close() removes them.
    std::size_t Rooms() const { return m_rooms.size(); }

private:
    struct Room {
        LobbyCandidates host;
        bool joined = false;
        // From this moment on the room counts as gone, joined or not.
        std::chrono::steady_clock::time_point ends;
    };

    std::string m_owner;
    std::unordered_map<std::string, Room> m_rooms;
};

} // namespace lobby
