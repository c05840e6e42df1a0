#pragma once

// The lobby's rooms in Redis, shared by every lobby process given the same server, so that a
// host registered on one process is found by a joiner who reached another. Keys:
//   zanbit:room:CODE         the owner's name (16 characters) and the host's candidates,
//                            with the room's time to live
//   zanbit:room:CODE:joined  set once, when the room's one place is taken
//   zanbit:inbox:OWNER       relay messages for the process OWNER, which it polls
// A lost connection is retried at most once a second; meanwhile the store is down (rooms
// cannot be opened or joined) and the server tells the players so. A program using it ignores
// SIGPIPE: a write to a Redis that has gone must fail, not end the program.

#include "lobby/IRoomStore.h"

#include <chrono>
#include <string>

struct redisContext;

namespace lobby {

class CRedisRoomStore : public IRoomStore {
public:
    CRedisRoomStore();
    ~CRedisRoomStore() override;
    CRedisRoomStore(const CRedisRoomStore&) = delete;
    CRedisRoomStore& operator=(const CRedisRoomStore&) = delete;

    // redis://HOST[:PORT][/DB] or unix:PATH; false with a one-line reason when it is not one.
    bool SetAddress(const std::string& url, std::string* problem);
    // SetAddress, then a first connection; false with a one-line reason when the address is
    // not one or the server does not answer.
    bool Connect(const std::string& url, std::string* problem);

    const std::string& Owner() const override { return m_owner; }
    bool Open(const RoomCode& code, const LobbyCandidates& host, unsigned ttlSeconds) override;
    JoinResult Join(const RoomCode& code, LobbyCandidates* host, std::string* owner) override;
    void Close(const RoomCode& code) override;
    bool Relay(const std::string& owner, const RoomCode& code,
               const LobbyCandidates& joiner) override;
    bool TakeRelayed(RoomCode* code, LobbyCandidates* joiner) override;

private:
    bool Usable();
    bool Reconnect();

    std::string m_owner;
    std::string m_host;
    std::string m_socketPath;
    int m_port = 6379;
    int m_database = 0;
    redisContext* m_context = nullptr;
    std::chrono::steady_clock::time_point m_lastAttempt;
};

} // namespace lobby
