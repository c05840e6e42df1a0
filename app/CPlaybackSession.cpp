#include "app/CPlaybackSession.h"

#include "app/IWindowHost.h"
#include "app/MatchSound.h"
#include "enemies/CEnemyManager.h"
#include "host/system/Diagnostic.h"
#include "match/CBattle.h"
#include "match/CMatchStep.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/FrameSounds.h"
#include "platform/GameIds.h"

#include <cstdio>
#include <limits>

namespace {

// Frames played over ticks, slowest first.
constexpr int SPEED_FRAMES[PLAYBACK_SPEED_COUNT] = {1, 1, 1, 2, 4, 8};
constexpr int SPEED_TICKS[PLAYBACK_SPEED_COUNT] = {4, 2, 1, 1, 1, 1};

} // namespace

CPlaybackSession::~CPlaybackSession() {
    // The battle goes too: only the replay's data is let go, nothing is read again.
    if (m_active) {
        CEnemyManager::UseEnemyData(nullptr, 0);
    }
}

void CPlaybackSession::Start(CReplay replay, const std::string& name) {
    m_replay = std::move(replay);
    m_name = name;
    // Room for every snapshot the replay can have, taken once: none is made while it plays.
    m_snapshots.assign(m_replay.m_frames.size() / PLAYBACK_SNAPSHOT_FRAMES + 1, CMatchState());
    m_built = 0;
    m_player.Begin(&m_replay, m_battle);
    // A part that begins within a match has its song already going.
    if (m_replay.m_start.started != 0 && m_replay.m_start.roundResult == RESULT_NONE) {
        m_music->Load(SONG_MATCH);
        m_music->Play(true);
    }
    m_speed = PLAYBACK_SPEED_NORMAL;
    m_tickCount = 0;
    m_active = true;
    m_paused = false;
    if (m_host) {
        m_host->ShowPlayback(true);
    }
}

SessionNext CPlaybackSession::Tick() {
    if (m_paused) {
        return SESSION_GOES_ON;
    }
    // Slow motion plays a frame every SpeedTicks() ticks.
    if (++m_tickCount < SpeedTicks()) {
        return SESSION_GOES_ON;
    }
    m_tickCount = 0;
    for (int i = 0; i < SpeedFrames(); ++i) {
        if (m_player.Done()) {
            const std::uint32_t desync = Check();
            if (desync != 0) {
                host::Diagnostic("replay %s: desync at frame %u", m_name.c_str(), desync);
            } else {
                host::Diagnostic("replay %s: %zu frames played, every state hash matched",
                                 m_name.c_str(), m_player.Played());
            }
            return SESSION_TO_TITLE;
        }
        PlayFrame();
    }
    return SESSION_GOES_ON;
}

bool CPlaybackSession::OnKeyDown(int key, SessionNext* next) {
    if (key == VK_SPACE) {
        m_paused = !m_paused;
    } else if (OnKey(key)) {
        if (m_host) {
            m_host->RepaintNow(); // a seek shows its frame at once, paused or not
        }
    } else if (key == VK_ESCAPE) {
        *next = SESSION_TO_TITLE;
    }
    return true;
}

void CPlaybackSession::PlayFrame() {
    const std::size_t played = m_player.Played();
    if (played % PLAYBACK_SNAPSHOT_FRAMES == 0 && played / PLAYBACK_SNAPSHOT_FRAMES == m_built &&
        m_built < m_snapshots.size()) {
        m_snapshots[m_built++].Save(*m_battle);
    }
    m_step->Run(m_player.NextInput(FrameInput()));
}

void CPlaybackSession::Seek(std::size_t frame) {
    if (!m_active) {
        return;
    }
    const std::size_t target = frame < Length() ? frame : Length();
    const std::size_t played = m_player.Played();
    // The snapshot to run on from: the last at or before the frame before the target, so that
    // at least one frame runs and draws the picture of the target's state.
    std::size_t slot = target == 0 ? 0 : (target - 1) / PLAYBACK_SNAPSHOT_FRAMES;
    if (m_built == 0) {
        // Nothing was played yet: the replay's first state is the battle's now.
        m_snapshots[m_built++].Save(*m_battle);
    }
    if (slot >= m_built) {
        slot = m_built - 1;
    }
    const std::size_t from = slot * PLAYBACK_SNAPSHOT_FRAMES;
    FrameSounds::SetMuted(true);
    // Forward within reach of the frames played now runs on from here; anything else loads.
    if (target <= played || from > played) {
        m_snapshots[slot].Restore(*m_battle);
        m_player.SeekTo(from);
    }
    while (m_player.Played() < target) {
        PlayFrame();
    }
    FrameSounds::SetMuted(false);
    FollowSound();
    m_tickCount = 0;
}

void CPlaybackSession::SeekBy(long frames) {
    const long played = static_cast<long>(m_player.Played());
    Seek(frames < 0 && -frames > played ? 0 : static_cast<std::size_t>(played + frames));
}

void CPlaybackSession::StepFrame(bool forward) {
    if (!m_active || !m_paused) {
        return;
    }
    if (!forward) {
        SeekBy(-1);
    } else if (!m_player.Done()) {
        PlayFrame();
    }
}

void CPlaybackSession::FollowSound() {
    // A new line of frames from here: every one sounds again, and what sounded before the
    // seek belongs to another moment, so every effect voice stops.
    FollowMatchSound(m_battle, m_music, true);
}

bool CPlaybackSession::OnKey(int key) {
    switch (key) {
    case VK_LEFT:
        SeekBy(-PLAYBACK_SEEK_SHORT);
        return true;
    case VK_RIGHT:
        SeekBy(PLAYBACK_SEEK_SHORT);
        return true;
    case VK_PRIOR:
        SeekBy(-PLAYBACK_SEEK_LONG);
        return true;
    case VK_NEXT:
        SeekBy(PLAYBACK_SEEK_LONG);
        return true;
    case VK_HOME:
        Seek(0);
        return true;
    case VK_END:
        Seek(Length());
        return true;
    case VK_KEY_F:
        Faster();
        return true;
    case VK_KEY_S:
        Slower();
        return true;
    case VK_OEM_PERIOD:
        StepFrame(true);
        return true;
    case VK_OEM_COMMA:
        StepFrame(false);
        return true;
    default:
        return false;
    }
}

void CPlaybackSession::Faster() {
    if (m_speed + 1 < PLAYBACK_SPEED_COUNT) {
        ++m_speed;
        m_tickCount = 0;
    }
}

void CPlaybackSession::Slower() {
    if (m_speed > 0) {
        --m_speed;
        m_tickCount = 0;
    }
}

int CPlaybackSession::SpeedFrames() const {
    return SPEED_FRAMES[m_speed];
}

int CPlaybackSession::SpeedTicks() const {
    return SPEED_TICKS[m_speed];
}

std::uint32_t CPlaybackSession::Check() {
    if (!m_active) {
        return 0;
    }
    // A replay played to its end is checked against its last hash too.
    if (m_player.Done()) {
        m_player.Finish();
    }
    return m_player.FirstDesync();
}

void CPlaybackSession::End() {
    m_player.End();
    m_active = false;
    m_paused = false;
    if (m_host) {
        m_host->ShowPlayback(false);
    }
}
