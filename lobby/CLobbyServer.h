#pragma once

// The lobby: hosts open rooms and get a code, a joiner gives the code, and the lobby hands each
// side the other's candidates and steps aside (it closes both connections). It speaks ENet
// (reliable messages over UDP, as the game does) and keeps its rooms in a store (memory or
// Redis). It knows nothing of the players but their candidates, which it never logs; it logs
// one line a room when it is joined or ends unjoined.
//
// The host of a joined room stays connected while its match runs: a watcher giving the room's
// code gets one of its LOBBY_MAX_WATCHERS tickets, the host is handed the watcher's candidates
// and answers with its own for that watcher, and the lobby hands those on and lets the watcher
// go. Watchers reach the room at the process that holds its host's connection.
//
// One ENet host holds at most ENet's 4095 connections, so a process opens at most
// maxRooms rooms at once (the rest of its connections are for joiners); more rooms take more
// processes sharing one Redis.

#include "lobby/IRoomStore.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

struct _ENetHost;
struct _ENetPeer;

namespace lobby {

struct LobbyServerOptions {
    unsigned roomTtlSeconds = 600;
    std::size_t maxRooms = 3000;
    std::size_t maxConnections = 4000;
    // A connection that has said nothing useful by then is closed.
    unsigned idleSeconds = 15;
};

class CLobbyServer {
public:
    using Clock = std::chrono::steady_clock;

    CLobbyServer(IRoomStore* store, const LobbyServerOptions& options, std::FILE* log);
    ~CLobbyServer();
    CLobbyServer(const CLobbyServer&) = delete;
    CLobbyServer& operator=(const CLobbyServer&) = delete;

    // ADDRESS is a host name or IPv4 address (empty: every address); false with a reason.
    bool Listen(const std::string& address, std::uint16_t port, std::string* problem);
    // Serves for up to waitMs: connections, messages, relayed joiners, rooms out of time.
    void Service(std::uint32_t waitMs);
    // The UDP number it listens on (the one given, or the one the system chose for 0).
    std::uint16_t Port() const;
    // Rooms waiting for their joiner (a joined room is a match, open to watchers only).
    std::size_t OpenRooms() const;
    std::uint64_t RoomsJoined() const { return m_joined; }

private:
    struct Room {
        _ENetPeer* host = nullptr;
        Clock::time_point opened;
        bool joined = false;
        std::uint16_t watchers = 0; // tickets given, 1 to watchers
        // The watcher of each ticket waiting for the host's answer (null once answered).
        _ENetPeer* waiting[LOBBY_MAX_WATCHERS] = {};
        Clock::time_point asked[LOBBY_MAX_WATCHERS];
    };
    struct Connection {
        std::string room; // the room it hosts, if any
        Clock::time_point since;
        std::string watching; // a watcher's room and ticket, while it waits
        std::uint16_t ticket = 0;
    };

    void Receive(_ENetPeer* peer, const std::uint8_t* data, std::size_t size);
    void OpenRoom(_ENetPeer* peer, const LobbyMessage& message);
    void JoinRoom(_ENetPeer* peer, const LobbyMessage& message);
    void HandToHost(const RoomCode& code, const LobbyCandidates& joiner);
    void Watch(_ENetPeer* peer, const LobbyMessage& message);
    void Answer(_ENetPeer* peer, const LobbyMessage& message);
    // A joined room's host left: its waiting watchers are told, and the room is forgotten.
    void EndMatch(const std::string& code);
    // The room's watchers still waiting for the host's answer are told it will not come.
    void TellWaiting(Room* room);
    // close: the room was not joined, and its code is free again.
    void EndRoom(const std::string& code, const char* how, bool close);
    void Send(_ENetPeer* peer, const LobbyMessage& message);
    void Fail(_ENetPeer* peer, LobbyFailReason reason);
    void Sweep();

    IRoomStore* m_store;
    LobbyServerOptions m_options;
    std::FILE* m_log;
    _ENetHost* m_host = nullptr;
    bool m_initialised = false;
    std::unordered_map<std::string, Room> m_rooms;
    std::unordered_map<_ENetPeer*, Connection> m_connections;
    Clock::time_point m_lastSweep;
    std::uint64_t m_joined = 0;
};

} // namespace lobby
