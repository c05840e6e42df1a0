/*
 * Follows a net match as a watcher and reports how the watching ended. Run joins by address or by
 * room, then calls OnTimer every 10 ms while the frame is watching; Played writes the state lines,
 * and Ended copies the session's results and saves the replay. The summary and the exit code are
 * worked out from those copies after the loop.
 */
#include "tools/sim/NetWatcher.h"

#include "app/CMainFrame.h"
#include "app/CMatchRecording.h"
#include "match/CMatchState.h"
#include "tools/sim/StateWriter.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::int64_t TICK_MS = 10;

} // namespace

NetWatcher::NetWatcher(const SimOptions& options) : m_options(options) {}

// The frame was given this object for its callbacks, so it goes before the state output is closed.
NetWatcher::~NetWatcher() {
    m_frame.reset();
    StateWriter::CloseOutput(m_stateOut);
    SimWindowHost::ReleaseHost();
}

int NetWatcher::Run() {
    std::string problem;
    if (!StateWriter::OpenOutput(m_options.state, &m_stateOut, &problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    m_frame = m_window.StartFrame(&m_clock, nullptr, nullptr);
    if (m_stateOut) {
        StateWriter(m_stateOut).WriteTypes(*m_frame);
    }
    bool watching = false;
    if (m_options.netWatchRoom.empty()) {
        watching = m_frame->WatchNet(m_options.netWatchHost, m_options.netWatchPort, this);
    } else {
        NetRoomStart room;
        room.lobby = m_options.netWatchRoom;
        lobby::ParseRoomCode(m_options.netRoomCode.c_str(), &room.code);
        room.servers = m_options.iceServers;
        watching = m_frame->WatchRoom(room, this);
    }
    if (!watching) {
        return 6;
    }
    auto next = std::chrono::steady_clock::now();
    while (const CWatchSession* watch = m_frame->Watching()) {
        // Played() is a frame number of the match, not a count since joining: with a limit of 500,
        // a watcher that joined at frame 800 leaves as soon as it has caught up past 500.
        if (m_options.ticksGiven &&
            watch->Played() >= static_cast<std::uint32_t>(m_options.ticks)) {
            m_frame->OnKeyDown(VK_ESCAPE); // the watcher leaves; the match goes on
            break;
        }
        // Behind the feed while the match goes on (its end sends the last frames at once).
        if (watch->Behind() > m_maxBehind && watch->Played() >= watch->Joined() &&
            watch->Receiver().State() == WatchState::WATCHING) {
            m_maxBehind = watch->Behind();
        }
        // The clock shows the frame about to be played, so it is set before OnTimer.
        m_clock.m_tick = watch->Played() + 1;
        m_frame->OnTimer();
        next += std::chrono::milliseconds(TICK_MS);
        std::this_thread::sleep_until(next);
    }
    if (m_matchEnded) {
        std::fprintf(stderr,
                     "watch: the match ended at frame %u (%s); watched from frame %u, %u frames "
                     "played, at most %u behind the feed\n",
                     m_lastFrame,
                     m_reason == WATCH_END_DESYNC     ? "the players' states differed"
                     : m_reason == WATCH_END_LOST     ? "the players' connection was lost"
                     : m_reason == WATCH_END_TOO_LONG ? "longer than the feed holds"
                                                      : "played to its end",
                     m_joined + 1, m_played, m_maxBehind);
    } else if (m_ended && m_desync == 0 && m_recordProblem.empty() && m_message.empty()) {
        std::fprintf(stderr, "watch: left at frame %u; watched from frame %u\n", m_played,
                     m_joined + 1);
    }
    // The order of the checks decides the exit code when several things went wrong: state output,
    // desync, failed watching, then the replay. Frames count from 1, so a desync of 0 means none.
    if (!StateWriter::FinishOutput(&m_stateOut, m_options.state, &problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    if (m_desync != 0) {
        std::fprintf(stderr, "desync at frame %u\n", m_desync);
        return 5;
    }
    if (!m_message.empty()) {
        std::fprintf(stderr, "zanbit-sim: watching failed: %s\n", m_message.c_str());
        return 6;
    }
    if (!m_recordProblem.empty()) {
        std::fprintf(stderr, "zanbit-sim: %s\n", m_recordProblem.c_str());
        return 2;
    }
    return 0;
}

// Frames played to catch up write no line, so the state output starts after the join point.
void NetWatcher::Played(std::uint32_t frame, bool catchingUp) {
    if (m_stateOut && !catchingUp) {
        StateWriter(m_stateOut).WriteTick(static_cast<long>(frame), *m_frame);
    }
}

void NetWatcher::Ended(const CWatchSession& session) {
    m_ended = true;
    m_matchEnded = session.MatchEnded();
    m_played = session.Played();
    m_joined = session.Joined();
    m_lastFrame = session.Receiver().LastFrame();
    m_reason = session.Receiver().Reason();
    m_desync = session.FirstDesync();
    // The receiver's own failure is reported ahead of a problem in meeting the host.
    if (session.Receiver().State() == WatchState::FAILED) {
        m_message = session.Receiver().Problem();
    } else if (!session.MeetProblem().empty()) {
        m_message = session.MeetProblem();
    }
    // With no frame played there is nothing to save, and the first frame read below would not
    // exist.
    if (m_options.record.empty() || m_played == 0) {
        return;
    }
    // Its own replay: the frames it played, ending on the hash of the state they led to.
    CReplay kept = session.Replay();
    // Frames received but not yet played are cut, and so are hashes past the last played frame:
    // with 1200 received and 1000 played, the replay ends at 1000.
    kept.m_frames.resize(m_played);
    while (!kept.m_hashes.empty() && kept.m_hashes.back().frame > m_played) {
        kept.m_hashes.pop_back();
    }
    // If the last hash left is for frame 960, say, the one for frame 1000 is computed from the
    // battle as it stands, which must therefore still be in the state that frame led to.
    if (kept.m_hashes.empty() || kept.m_hashes.back().frame != m_played) {
        CMatchState state;
        state.Save(m_frame->Battle());
        kept.m_hashes.push_back({m_played, state.Hash()});
    }
    // The level the match is played at is its first frame's (the host's, applied there).
    CMatchRecording::NoteNetFacts(m_frame->Battle(), kept.m_frames[0].level, &kept.m_facts);
    std::string problem;
    if (!kept.SaveFile(m_options.record, &problem)) {
        m_recordProblem = problem;
    }
}
