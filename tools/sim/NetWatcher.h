#pragma once

#include "app/CWatchSession.h"
#include "host/input/ScriptedJoystick.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimWindowHost.h"

#include <cstdio>
#include <memory>
#include <string>

class CMainFrame;

// A watcher of a net match without a window (--net-watch HOST:PORT, the match's address: the
// watchers' feed is on the next port): the game's frame built as the program's start does, and
// the window's watching (CMainFrame::WatchNet) run on it in real time, a frame-timer tick every
// 10 ms. --state writes each frame from the one it joined on (those before it are played to
// catch up, unwritten), --record the replay it keeps, --ticks leaves after that frame. At the
// end one line on standard error says how the match ended and what was watched.
class NetWatcher : public IWatchObserver {
public:
    explicit NetWatcher(const SimOptions& options);
    ~NetWatcher() override;
    NetWatcher(const NetWatcher&) = delete;
    NetWatcher& operator=(const NetWatcher&) = delete;

    // 0 the match ended or the watcher left (--ticks), 2 bad options or a replay not written,
    // 5 a state hash that differs, 6 no connection or a lost one.
    int Run();

    void Played(std::uint32_t frame, bool catchingUp) override;
    void Ended(const CWatchSession& session) override;

private:
    const SimOptions& m_options;
    std::FILE* m_stateOut = nullptr;
    VirtualClock m_clock;
    SimWindowHost m_window;
    std::unique_ptr<CMainFrame> m_frame;
    // How it ended, kept as the session goes.
    bool m_ended = false;
    bool m_matchEnded = false;
    std::uint32_t m_played = 0;
    std::uint32_t m_joined = 0;
    std::uint32_t m_lastFrame = 0;
    std::uint32_t m_desync = 0;
    std::uint32_t m_maxBehind = 0;
    WatchEndReason m_reason = WATCH_END_MATCH_OVER;
    std::string m_message;
    std::string m_recordProblem;
};
