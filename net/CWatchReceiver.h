#pragma once

// A watcher's end of a net match's feed (net/CWatchFeed.h): it says its hello once the
// connection stands, reads the match's start with the replay's own reader, and keeps the
// frames and hashes as they come in a replay of its own, which can be played as it grows
// (replay/CReplayPlayer reads its frames up to the last one come) and written as it stands.
// Anything the host should not say (a second start, frames out of order, a hash of a frame
// not come, a message that does not decode) ends it with the reason; so does a host that says
// nothing for SILENT_MS, or leaves.
//
//   receiver.Begin(&transport);  // a transport connecting to the host's watch port
//   receiver.Tick(nowMs);        // every tick
//   receiver.Replay();           // its start once Started(), its frames so far

#include "host/net/INetTransport.h"
#include "net/WatchPacket.h"
#include "replay/CReplay.h"

#include <cstdint>
#include <string>
#include <vector>

enum class WatchState { CONNECTING, LOADING, WATCHING, ENDED, FAILED };

class CWatchReceiver {
public:
    static constexpr std::int64_t SILENT_MS = 15000;

    void Begin(host::INetTransport* transport, std::int64_t nowMs);
    void Tick(std::int64_t nowMs);
    // The watcher leaves: the host is told by the connection's end.
    void Leave();

    WatchState State() const { return m_state; }
    bool Started() const { return m_state == WatchState::WATCHING || m_state == WatchState::ENDED; }
    const CReplay& Replay() const { return m_replay; }
    // The frames the match had confirmed when this watcher was taken: it joined on the next.
    std::uint32_t Joined() const { return m_joined; }
    // Once ENDED: why, and the match's last frame (its record's).
    WatchEndReason Reason() const { return m_reason; }
    std::uint32_t LastFrame() const { return m_lastFrame; }
    // Why it FAILED.
    const std::string& Problem() const { return m_problem; }

private:
    void OnMessage(const std::uint8_t* data, std::size_t size);
    void Fail(const std::string& problem);

    host::INetTransport* m_transport = nullptr;
    WatchState m_state = WatchState::CONNECTING;
    std::int64_t m_heardMs = 0;
    std::vector<std::uint8_t> m_start;
    std::size_t m_startSize = 0;
    std::uint32_t m_joined = 0;
    CReplay m_replay;
    WatchEndReason m_reason = WATCH_END_MATCH_OVER;
    std::uint32_t m_lastFrame = 0;
    std::string m_problem;
};
