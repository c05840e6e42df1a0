#include "tools/sim/NetPeer.h"

#include "app/CMainFrame.h"
#include "enemies/CEnemyManager.h"
#include "host/clock/Clock.h"
#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "replay/CReplayRecorder.h"
#include "tools/sim/StateWriter.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int CLIENT_WIDTH = 480;
constexpr int CLIENT_HEIGHT = 320;
constexpr std::int64_t TICK_MS = 10;
constexpr std::int64_t WAIT_FOR_PEER_MS = 30000; // the host waits this long for a joiner

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The match with its --state lines: each frame's line is written when it runs, kept until
// the frame is confirmed (a rollback writes it again) and only then put out.
class NetPeer::Game : public CMatchNetGame {
public:
    Game(CMainFrame* frame, std::FILE* out) : m_frame(frame), m_out(out) {}

    void Step(std::uint32_t frame, const FrameInput& input) override {
        CMatchNetGame::Step(frame, input);
        if (!m_out) {
            return;
        }
        std::string& line = m_lines[frame % NET_STATE_SLOTS];
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* memory = open_memstream(&text, &size);
        if (memory) {
            StateWriter(memory).WriteTick(static_cast<long>(frame), *m_frame);
            std::fclose(memory);
            line.assign(text, size);
        }
        std::free(text);
    }
    void Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) override {
        CMatchNetGame::Confirmed(frame, input, hash);
        if (m_out) {
            const std::string& line = m_lines[frame % NET_STATE_SLOTS];
            std::fwrite(line.data(), 1, line.size(), m_out);
        }
    }

private:
    CMainFrame* m_frame;
    std::FILE* m_out;
    std::string m_lines[NET_STATE_SLOTS];
};

NetPeer::NetPeer(const SimOptions& options) : m_options(options) {}

NetPeer::~NetPeer() {
    m_game.reset();
    m_frame.reset();
    StateWriter::CloseOutput(m_stateOut);
    host::SetJoystick(nullptr);
    host::SetClock(nullptr);
}

bool NetPeer::Open(std::string* problem) {
    if (!m_options.input.empty() && !m_script.Load(m_options.input, problem)) {
        return false;
    }
    return StateWriter::OpenOutput(m_options.state, &m_stateOut, problem);
}

NetPlayerInput NetPeer::LocalInput(std::uint32_t frame) {
    // This side's player steers with player 1's controls, whichever ship is theirs.
    const TickInput& tick = m_script.ForTick(frame);
    for (int key : tick.heldKeys) {
        host::KeyboardState::SetKey(key, true);
    }
    if (m_script.UsesJoystick()) {
        m_joystick.SetState(tick.joyX, tick.joyY, tick.joyButtons);
    }
    const FrameInput devices = m_frame->Battle().ReadInput();
    host::KeyboardState::ReleaseAll();
    NetPlayerInput input;
    input.keys = devices.players[0].keys;
    input.joystick = devices.players[0].joystick;
    for (int key : tick.keyDowns) {
        // Escape pauses nothing in a net match; Space goes to both sides' match.
        if (key == VK_SPACE && input.spaceDowns < 255) {
            ++input.spaceDowns;
        }
    }
    return input;
}

int NetPeer::Run() {
    std::string problem;
    if (!Open(&problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    RegisterEmbeddedResources();
    host::SetClock(&m_clock);
    if (m_script.UsesJoystick()) {
        host::SetJoystick(&m_joystick);
    }
    m_frame = std::make_unique<CMainFrame>(&m_window);
    m_window.m_frame = m_frame.get();
    m_frame->OnCreate(CLIENT_WIDTH, CLIENT_HEIGHT);
    m_frame->OnActivate(true);
    // Both sides start at the match's first frame, as a replay plays.
    m_frame->SkipTitle();

    std::vector<std::uint8_t> enemyData;
    if (!CReplayRecorder::ReadEnemyDataInUse(&enemyData, &problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    const bool hosting = m_options.netHostPort != 0;
    const NetHello hello =
        CMatchNetGame::Hello(hosting, m_frame->GameLevel(), enemyData.data(), enemyData.size());

    const bool opened =
        hosting ? m_transport.Host(static_cast<std::uint16_t>(m_options.netHostPort), &problem)
                : m_transport.Connect(m_options.netJoinHost,
                                      static_cast<std::uint16_t>(m_options.netJoinPort), &problem);
    if (!opened) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 6;
    }

    std::int32_t settings[SETTINGS_COUNT];
    m_frame->CurrentSettings(settings);
    m_game = std::make_unique<Game>(m_frame.get(), m_stateOut);
    if (m_stateOut) {
        StateWriter(m_stateOut).WriteTypes(*m_frame);
    }
    m_game->Begin(&m_frame->Battle(), settings, enemyData.data(), enemyData.size());
    const std::int64_t started = NowMs();
    m_session.Begin(&m_transport, m_game.get(), hello, m_frame->NetDelay(),
                    static_cast<std::uint32_t>(m_options.ticks), started);

    std::uint32_t rtt = 0;
    auto next = std::chrono::steady_clock::now();
    while (m_session.Ended() == NET_END_NONE) {
        const std::int64_t now = NowMs();
        if (!m_session.Playing() && m_session.NextFrame() == 1 &&
            now - started > WAIT_FOR_PEER_MS) {
            std::fprintf(stderr, "zanbit-sim: nobody joined within %lld s\n",
                         static_cast<long long>(WAIT_FOR_PEER_MS / 1000));
            return 6;
        }
        const NetPlayerInput local =
            m_session.Playing() ? LocalInput(m_session.LocalInputFrame()) : NetPlayerInput();
        m_clock.m_tick = m_session.NextFrame();
        m_session.Tick(local, now);
        if (m_session.Playing() && m_session.RoundTripMs() != 0) {
            rtt = m_session.RoundTripMs();
        }
        next += std::chrono::milliseconds(TICK_MS);
        std::this_thread::sleep_until(next);
    }
    m_transport.Disconnect();
    m_transport.Linger(1000);

    const NetStats& stats = m_session.Stats();
    std::fprintf(stderr,
                 "net: frames %u, rollbacks %llu, rolled-back frames %llu, max rollback %u, "
                 "stalls %llu, rtt %u ms\n",
                 m_session.ConfirmedFrame(), static_cast<unsigned long long>(stats.rollbacks),
                 static_cast<unsigned long long>(stats.rolledBackFrames), stats.maxRollback,
                 static_cast<unsigned long long>(stats.stalls), rtt);
    if (!WriteOutputs(&problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    switch (m_session.Ended()) {
    case NET_END_FINISHED:
        return 0;
    case NET_END_DESYNC:
        std::fprintf(stderr, "desync at frame %u\n", m_session.DesyncFrame());
        return 5;
    case NET_END_MISMATCH:
        std::fprintf(stderr, "zanbit-sim: the match was refused: %s\n", m_session.Problem());
        return 2;
    default:
        std::fprintf(stderr, "zanbit-sim: the connection failed or was lost: %s\n",
                     m_session.Problem());
        return 6;
    }
}

bool NetPeer::WriteOutputs(std::string* problem) {
    if (!StateWriter::FinishOutput(&m_stateOut, m_options.state, problem)) {
        return false;
    }
    if (m_options.record.empty()) {
        return true;
    }
    const CReplay& replay = m_game->Finish(m_session.RecordEnd());
    if (m_game->Recorded() == 0) {
        // The match never began (nobody answered): no replay, rather than one of no frame
        // that no reader takes.
        std::fprintf(stderr, "zanbit-sim: --record: the match never began, so nothing was "
                             "recorded\n");
        return true;
    }
    // A list of replays shows it as a net match, with the level and the rounds as they stand.
    CReplay told = replay;
    told.m_facts.mode = REPLAY_MODE_NET;
    const int level = m_frame->GameLevel();
    told.m_facts.gameLevel = static_cast<std::uint8_t>(level >= 1 && level <= 3 ? level : 0);
    for (int side = 0; side < 2; ++side) {
        const int wins = m_frame->Battle().m_ships[side].m_wins;
        told.m_facts.wins[side] =
            static_cast<std::uint16_t>(wins < 0                 ? 0
                                       : wins > REPLAY_MAX_WINS ? REPLAY_MAX_WINS
                                                                : wins);
    }
    told.m_facts.winner = CReplay::WinnerOf(told.m_facts.wins);
    return told.SaveFile(m_options.record, problem);
}
