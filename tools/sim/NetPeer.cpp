/*
 * Plays one side of a net match in real time and reports how it went. Run opens the files, starts
 * the frame and the match, then loops: script input goes in, OnTimer moves the match on, and the
 * watcher callbacks (Ran, Confirmed, Part, Ended) gather state lines, replays and final figures in
 * the members. The loop runs until the frame no longer has a match, so the report and the exit
 * code rest on what those callbacks stored.
 */
#include "tools/sim/NetPeer.h"

#include "app/CMainFrame.h"
#include "host/clock/Clock.h"
#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "lobby/RoomCode.h"
#include "tools/sim/StateWriter.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr std::int64_t TICK_MS = 10;
constexpr std::int64_t WAIT_FOR_PEER_MS = 30000; // the host waits this long for a joiner
// The last side to finish waits this long for its last messages to reach the other.
constexpr std::uint32_t LINGER_MS = 1000;
// A host by room code: its ENet on any free port, heard over the path ICE finds through the
// bridge's loopback socket.
constexpr int ROOM_ENET_PORT = 0;

} // namespace

NetPeer::NetPeer(const SimOptions& options) : m_options(options) {}

// The match holds this object as its watcher, so the frame goes first, while the members a
// callback would touch are still whole and the state output is still open.
NetPeer::~NetPeer() {
    m_frame.reset();
    StateWriter::CloseOutput(m_stateOut);
    SimWindowHost::ReleaseHost();
}

// Without an input file the script stays empty and each tick holds nothing. The script is loaded
// first, so a bad one fails before the state output is opened.
bool NetPeer::Open(std::string* problem) {
    if (!m_options.input.empty() && !m_script.Load(m_options.input, problem)) {
        return false;
    }
    return StateWriter::OpenOutput(m_options.state, &m_stateOut, problem);
}

void NetPeer::FeedInput(const CRollbackSession& session) {
    // This side's player steers with player 1's controls, whichever ship is theirs.
    const TickInput& tick = m_script.ForTick(session.LocalInputFrame());
    // The keys stay down until Run releases them after OnTimer, so this has to run just before
    // that call.
    for (int key : tick.heldKeys) {
        host::KeyboardState::SetKey(key, true);
    }
    if (m_script.UsesJoystick()) {
        m_joystick.SetState(tick.joyX, tick.joyY, tick.joyButtons);
    }
    // Escape pauses nothing in a net match; Space goes to both sides' match.
    for (int key : tick.keyDowns) {
        m_frame->OnKeyDown(key);
    }
}

int NetPeer::Run() {
    std::string problem;
    if (!Open(&problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    // The frame is given a joystick only when the script names one; otherwise it gets none for the
    // whole run.
    m_frame =
        m_window.StartFrame(&m_clock, m_script.UsesJoystick() ? &m_joystick : nullptr, nullptr);
    if (m_stateOut) {
        StateWriter(m_stateOut).WriteTypes(*m_frame);
    }

    NetMatchOptions net;
    net.lastFrame = static_cast<std::uint32_t>(m_options.ticks);
    net.framesPerPart = static_cast<std::size_t>(m_options.recordPart);
    net.lingerMs = LINGER_MS;
    net.watcher = this;
    const bool hosting = m_options.netHostPort != 0 || !m_options.netHostRoom.empty();
    const bool byRoom = !m_options.netHostRoom.empty() || !m_options.netJoinRoom.empty();
    if (byRoom) {
        net.room.lobby = hosting ? m_options.netHostRoom : m_options.netJoinRoom;
        lobby::ParseRoomCode(m_options.netRoomCode.c_str(), &net.room.code);
        net.room.servers = m_options.iceServers;
    }
    // Taken before the match is opened, so both the wait for a peer and the reported time to the
    // first frame include the setup.
    const std::int64_t started = CNetMatch::NowMs();
    // The window's net match, from the title: what could not start is said in its message.
    const int hostPort = byRoom ? ROOM_ENET_PORT : m_options.netHostPort;
    const bool opened = hosting
                            ? m_frame->HostNet(hostPort, net)
                            : m_frame->JoinNet(m_options.netJoinHost, m_options.netJoinPort, net);
    if (!opened) {
        return 6;
    }

    std::uint32_t rtt = 0;
    bool saidCode = false;
    bool relayed = false;
    auto next = std::chrono::steady_clock::now();
    // Net() is asked again on each pass because OnTimer can end the match. The match and session
    // references taken here are not used after that call.
    while (const CNetMatch* match = m_frame->Net()) {
        const CRollbackSession& session = match->Session();
        if (!saidCode && match->RoomCode()[0] != '\0') {
            // The one line a script reads to tell the joiner.
            std::fprintf(stderr, "room: %s\n", match->RoomCode());
            std::fflush(stderr);
            saidCode = true;
        }
        // Remembered while playing, as the match can no longer be asked when the report is
        // printed.
        if (session.Playing()) {
            relayed = match->Relayed();
        }
        // NextFrame() is still 1 only before the first frame has run, so the limit covers the wait
        // for a peer and not a match that stops playing later.
        if (!session.Playing() && session.NextFrame() == 1 &&
            CNetMatch::NowMs() - started > WAIT_FOR_PEER_MS) {
            std::fprintf(stderr, "zanbit-sim: nobody joined within %lld s\n",
                         static_cast<long long>(WAIT_FOR_PEER_MS / 1000));
            return 6;
        }
        if (session.Playing()) {
            FeedInput(session);
        }
        // The game's clock follows the match's frame number, not real time, and has to be set
        // before OnTimer runs that frame.
        m_clock.m_tick = session.NextFrame();
        m_frame->OnTimer();
        // Each pass starts with no key down; without this a key would stay held on ticks whose
        // script line no longer names it.
        host::KeyboardState::ReleaseAll();
        // A zero does not replace an earlier reading, so the report shows the last round trip
        // measured during play.
        if (m_frame->NetPlaying() && m_frame->Net()->Session().RoundTripMs() != 0) {
            rtt = m_frame->Net()->Session().RoundTripMs();
        }
        // The deadline advances from the previous deadline, not from now, so a late tick does not
        // shift the later ones: after a 14 ms tick the next sleep is 4 ms shorter.
        next += std::chrono::milliseconds(TICK_MS);
        std::this_thread::sleep_until(next);
    }

    // The line is left open here so that a match by room can add its path before the newline.
    std::fprintf(stderr,
                 "net: frames %u, delay %d, rollbacks %llu, rolled-back frames %llu, max "
                 "rollback %u, stalls %llu, rtt %u ms, dropped %llu, forged %llu",
                 m_confirmed, m_delay, static_cast<unsigned long long>(m_stats.rollbacks),
                 static_cast<unsigned long long>(m_stats.rolledBackFrames), m_stats.maxRollback,
                 static_cast<unsigned long long>(m_stats.stalls), rtt,
                 static_cast<unsigned long long>(m_stats.Dropped()),
                 static_cast<unsigned long long>(m_stats.Forged()));
    if (byRoom && m_firstFrameMs != 0) {
        std::fprintf(stderr, ", path %s, first frame after %.2f s", relayed ? "relayed" : "direct",
                     static_cast<double>(m_firstFrameMs - started) / 1000.0);
    }
    std::fputc('\n', stderr);
    if (m_watch.watchersTaken > 0 || m_watch.garbage > 0 || m_watch.refused > 0) {
        std::fprintf(stderr,
                     "watch: watchers %llu, dropped slow %llu, refused %llu, garbage %llu, "
                     "sent %llu bytes in %llu messages, %llu bytes in %llu UDP datagrams\n",
                     static_cast<unsigned long long>(m_watch.watchersTaken),
                     static_cast<unsigned long long>(m_watch.droppedSlow),
                     static_cast<unsigned long long>(m_watch.refused),
                     static_cast<unsigned long long>(m_watch.garbage),
                     static_cast<unsigned long long>(m_watch.bytesSent),
                     static_cast<unsigned long long>(m_watch.messagesSent),
                     static_cast<unsigned long long>(m_watchWireBytes),
                     static_cast<unsigned long long>(m_watchDatagrams));
    }
    // Trouble with the state or record file is checked before the way the match ended, so it gives
    // 2 even where the match itself finished or went out of step.
    if (!StateWriter::FinishOutput(&m_stateOut, m_options.state, &problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    if (!m_recordProblem.empty()) {
        std::fprintf(stderr, "zanbit-sim: %s\n", m_recordProblem.c_str());
        return 2;
    }
    if (!m_options.record.empty() && m_parts == 0) {
        // The match never began (nobody answered): no replay, rather than one of no frame
        // that no reader takes.
        std::fprintf(stderr, "zanbit-sim: --record: the match never began, so nothing was "
                             "recorded\n");
    }
    // If Ended was never called, m_end is still NET_END_NONE and takes the default branch as a
    // failed connection.
    switch (m_end) {
    case NET_END_FINISHED:
        return 0;
    case NET_END_DESYNC:
        std::fprintf(stderr, "desync at frame %u\n", m_desyncFrame);
        return 5;
    case NET_END_MISMATCH:
        std::fprintf(stderr, "zanbit-sim: the match was refused: %s\n", m_problem.c_str());
        return 2;
    default: {
        // A joiner that heard nothing from the host gave up: the window says so in a message.
        std::string said = m_problem;
        if (said.empty()) {
            m_frame->TakeNetMessage(&said);
        }
        // One line: the window's message has its heading on a line of its own.
        for (char& c : said) {
            c = c == '\n' ? ' ' : c;
        }
        std::fprintf(stderr, "zanbit-sim: the connection failed or was lost: %s\n", said.c_str());
        return 6;
    }
    }
}

void NetPeer::Ran(std::uint32_t frame) {
    if (m_firstFrameMs == 0) {
        m_firstFrameMs = CNetMatch::NowMs();
    }
    if (!m_stateOut) {
        return;
    }
    // A rollback runs a frame again and overwrites its slot, so the last version is the one kept.
    // Frames NET_STATE_SLOTS apart share a slot: a frame must be confirmed before the later one
    // runs, or its line is lost.
    std::string& line = m_lines[frame % NET_STATE_SLOTS];
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&text, &size);
    if (memory) {
        StateWriter(memory).WriteTick(static_cast<long>(frame), *m_frame);
        // The stream sets text and size when it is closed, so the copy comes after this. The
        // buffer belongs to the caller, hence the free below.
        std::fclose(memory);
        line.assign(text, size);
    }
    std::free(text);
}

void NetPeer::Confirmed(std::uint32_t frame) {
    if (m_stateOut) {
        const std::string& line = m_lines[frame % NET_STATE_SLOTS];
        std::fwrite(line.data(), 1, line.size(), m_stateOut);
    }
}

// Parts are counted even when nothing is recorded, and before saving, so the first is number 1.
// After one failed save the later parts are skipped and the first problem is the one reported.
void NetPeer::Part(const CReplay& part, bool) {
    m_parts += 1;
    if (m_options.record.empty() || !m_recordProblem.empty()) {
        return;
    }
    // A list of replays shows it as a net match, with the level and the rounds as they stand.
    CReplay told = part;
    // A level outside 1 to 3 is noted as 0.
    const int level = m_frame->GameLevel();
    CMatchRecording::NoteNetFacts(m_frame->Battle(),
                                  static_cast<std::uint8_t>(level >= 1 && level <= 3 ? level : 0),
                                  &told.m_facts);
    std::string problem;
    if (!told.SaveFile(PartPath(m_parts), &problem)) {
        m_recordProblem = problem;
    }
}

void NetPeer::Ended(const CRollbackSession& session) {
    m_end = session.Ended();
    m_confirmed = session.ConfirmedFrame();
    m_desyncFrame = session.DesyncFrame();
    m_stats = session.Stats();
    m_delay = session.Delay();
    m_problem = session.Problem();
    // When the frame has no match at this point, the watch figures stay at zero and Run leaves out
    // the watch line.
    if (const CNetMatch* net = m_frame->Net()) {
        m_watch = net->Feed().GetStats();
        m_watchWireBytes = net->FeedTransport().SentBytes();
        m_watchDatagrams = net->FeedTransport().SentDatagrams();
    }
}

std::string NetPeer::PartPath(int part) const {
    const std::string& path = m_options.record;
    if (part == 1) {
        return path;
    }
    // "match.zrp" → "match-2.zrp"; a name without the extension gets the number at its end.
    const std::string::size_type slash = path.rfind('/');
    // A dot counts as the extension's only after the last slash: part 2 of "runs.d/match" is
    // "runs.d/match-2", not "runs-2.d/match".
    const std::string::size_type dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : "";
    return stem + "-" + std::to_string(part) + extension;
}
