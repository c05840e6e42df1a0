#pragma once

#include "host/input/ScriptedJoystick.h"
#include "host/net/EnetTransport.h"
#include "net/CMatchNetGame.h"
#include "net/CRollbackSession.h"
#include "tools/sim/InputScript.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimWindowHost.h"

#include <cstdio>
#include <memory>
#include <string>

class CMainFrame;

// One side of a net match without a window (--net-host PORT, --net-join HOST:PORT): the
// game's frame built as the program's start does, the title skipped, and the match run by the
// rollback session in real time, one tick every 10 ms. The script gives this side's player
// its controls (as player 1's keys, whichever ship it steers); --ticks counts the match's
// frames; --state writes the confirmed frames only, --record their replay.
class NetPeer {
public:
    explicit NetPeer(const SimOptions& options);
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // 0 done, 2 bad options or a refused handshake, 5 a desync, 6 no connection or a lost one.
    int Run();

private:
    class Game;

    bool Open(std::string* problem);
    NetPlayerInput LocalInput(std::uint32_t frame);
    bool WriteOutputs(std::string* problem);

    const SimOptions& m_options;
    InputScript m_script;
    std::FILE* m_stateOut = nullptr;
    VirtualClock m_clock;
    host::ScriptedJoystick m_joystick;
    SimWindowHost m_window;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<Game> m_game;
    host::EnetTransport m_transport;
    CRollbackSession m_session;
};
