#pragma once

// Where the lobby keeps its rooms: in the process (CMemoryRoomStore), or in Redis
// (CRedisRoomStore) so that several lobby processes behind one name share them. A room is its
// code, the lobby process that holds the host's connection (its owner) and the host's
// candidates; it is joined once, and stays (full) until its time to live ends, so that a second
// joiner is told the room is full rather than that there is none. A joiner that reaches another
// process than the owner is relayed to the owner through the store.

#include "lobby/LobbyMessage.h"

#include <string>

namespace lobby {

enum class JoinResult { JOINED, NO_ROOM, FULL, STORE_DOWN };

class IRoomStore {
public:
    virtual ~IRoomStore() = default;
    // This process's name among the lobby processes sharing the store.
    virtual const std::string& Owner() const = 0;
    // Opens a room held by this process; false when the code is taken or the store is down.
    virtual bool Open(const RoomCode& code, const LobbyCandidates& host, unsigned ttlSeconds) = 0;
    // Takes the room's one place; on JOINED, the host's candidates and the room's owner.
    virtual JoinResult Join(const RoomCode& code, LobbyCandidates* host, std::string* owner) = 0;
    // Ends a room nobody joined (its host left, or it expired).
    virtual void Close(const RoomCode& code) = 0;
    // Forgets rooms whose time to live has ended, where the store does not do it itself.
    virtual void Sweep() {}
    // Hands a joiner's candidates to the process holding the room's host.
    virtual bool Relay(const std::string& owner, const RoomCode& code,
                       const LobbyCandidates& joiner) = 0;
    // The next joiner relayed to this process, or false when there is none now.
    virtual bool TakeRelayed(RoomCode* code, LobbyCandidates* joiner) = 0;
};

} // namespace lobby
