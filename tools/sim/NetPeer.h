#pragma once

#include "app/CNetMatch.h"
#include "host/input/ScriptedJoystick.h"
#include "tools/sim/InputScript.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimWindowHost.h"

#include <cstdio>
#include <memory>
#include <string>

class CMainFrame;

// One side of a net match without a window (--net-host PORT, --net-join HOST:PORT, or by room
// code through a lobby, --net-host-room LOBBY, --net-join-room LOBBY CODE): the
// game's frame built as the program's start does, and the net match the window's menu starts
// (CNetMatch) run on it in real time, one frame-timer tick every 10 ms. The script gives this
// side's player its controls (as player 1's keys, whichever ship it steers); --ticks counts
// the match's frames; --state writes the confirmed frames only, --record their replay, every
// part of a long match (the first as FILE, the next ones as FILE-2.zrp, FILE-3.zrp, ...).
class NetPeer : public INetMatchWatcher {
public:
    explicit NetPeer(const SimOptions& options);
    ~NetPeer() override;
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // 0 done, 2 bad options or a refused handshake, 5 a desync, 6 no connection or a lost one.
    int Run();

    // Each frame's --state line is written when it runs, kept until the frame is confirmed (a
    // rollback writes it again) and only then put out.
    void Ran(std::uint32_t frame) override;
    void Confirmed(std::uint32_t frame) override;
    void Part(const CReplay& part, bool last) override;
    void Ended(const CRollbackSession& session) override;

private:
    bool Open(std::string* problem);
    // This tick's script, while the match is played: the held keys and the joystick (read by
    // the tick), then the key-downs.
    void FeedInput(const CRollbackSession& session);
    std::string PartPath(int part) const;

    const SimOptions& m_options;
    InputScript m_script;
    std::FILE* m_stateOut = nullptr;
    VirtualClock m_clock;
    host::ScriptedJoystick m_joystick;
    SimWindowHost m_window;
    std::unique_ptr<CMainFrame> m_frame;
    std::string m_lines[NET_STATE_SLOTS];
    int m_parts = 0;
    std::string m_recordProblem;
    // How the match ended.
    NetEnd m_end = NET_END_NONE;
    std::uint32_t m_confirmed = 0;
    std::uint32_t m_desyncFrame = 0;
    // When the first frame ran (0: none yet), for a match by room's start time.
    std::int64_t m_firstFrameMs = 0;
    NetStats m_stats;
    // The host's watchers' feed, as it stood at the end (what the watch: line says).
    CWatchFeed::Stats m_watch;
    std::uint64_t m_watchWireBytes = 0;
    std::uint64_t m_watchDatagrams = 0;
    int m_delay = 0; // the input delay the two sides agreed
    std::string m_problem;
};
