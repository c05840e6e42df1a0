/*
 * Brings sound back in line with a battle whose frames jumped: frame-sound memory is cleared
 * first, then voices are optionally cut, then music follows the battle's state.
 */
#include "app/MatchSound.h"

#include "match/CBattle.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/FrameSounds.h"
#include "platform/GameIds.h"

#include <cstdint>
#include <limits>

void FollowMatchSound(CBattle* battle, CMidiPlayer* music, bool cutEffects) {
    FrameSounds::Forget();
    if (cutEffects && battle->m_sounds) {
        for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
            battle->m_sounds[i].ExpectTakenBack(std::numeric_limits<std::int64_t>::min());
            battle->m_sounds[i].CutOffUntaken();
        }
    }
    bool loop = false;
    const int song = battle->WantedSong(&loop);
    // Song 0 means silence; a non-looping song is reloaded even when already current.
    if (song == 0) {
        music->Stop();
    } else if (music->m_song != song || !loop) {
        music->Load(song);
        music->Play(loop);
    }
}
