#include "app/CPlaybackSession.h"

#include "host/input/KeyboardState.h"
#include "host/system/Diagnostic.h"
#include "match/CBattle.h"
#include "platform/CMidiPlayer.h"
#include "platform/GameIds.h"

#include <cstdio>

void CPlaybackSession::Start(CReplay replay, const std::string& name) {
    m_replay = std::move(replay);
    m_name = name;
    m_player.Begin(&m_replay, m_battle);
    // A part that begins within a match has its song already going.
    if (m_replay.m_start.started != 0 && m_replay.m_start.roundResult == RESULT_NONE) {
        m_music->Load(SONG_MATCH);
        m_music->Play(true);
    }
    m_active = true;
    m_paused = false;
}

bool CPlaybackSession::Tick(FrameInput* lastInput) {
    if (m_paused) {
        return true;
    }
    std::uint8_t keys[256];
    host::KeyboardState::CopyTo(keys);
    const bool fast = (keys[DIK_FAST_FORWARD] & 0x80) || (keys[DIK_FAST_FORWARD_ARROW] & 0x80);
    const int frames = fast ? PLAYBACK_FAST_FRAMES : 1;
    for (int i = 0; i < frames; ++i) {
        if (m_player.Done()) {
            const std::uint32_t desync = Check();
            if (desync != 0) {
                host::Diagnostic("replay %s: desync at frame %u", m_name.c_str(), desync);
            } else {
                host::Diagnostic("replay %s: %zu frames played, every state hash matched",
                                 m_name.c_str(), m_player.Played());
            }
            return false;
        }
        *lastInput = m_player.NextInput(FrameInput());
        m_battle->Step(*lastInput);
    }
    return true;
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
}
