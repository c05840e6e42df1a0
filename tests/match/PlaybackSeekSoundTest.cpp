// A seek in a replay's playback: no effect voice started before it sounds on after it, and
// the frames after it sound again even where they were heard before (a seek back).
#include "app/CPlaybackSession.h"
#include "match/CMatchStep.h"
#include "match/MatchWorld.h"
#include "replay/CReplay.h"

#include <gtest/gtest.h>

namespace {

using match_test::MatchWorld;
using match_test::ScopedOfflineAudio;

int SoundingVoices(const MatchWorld& world) {
    int voices = 0;
    for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
        voices += world.Sounding(slot);
    }
    return voices;
}

TEST(PlaybackSeekSoundTest, ASeekStopsTheVoicesAndTheFramesAfterItSoundAgain) {
    ScopedOfflineAudio audio; // outlives the world's slots
    MatchWorld world;
    world.LoadSounds();
    world.Start();
    world.Quiet();
    // Player 1 fires all along: the vulcan sounds again and again.
    CReplay replay;
    replay.m_enemyData = match_test::EnemyData();
    replay.m_start.Save(world.Battle());
    replay.m_frames.resize(400);
    for (FrameInput& input : replay.m_frames) {
        input.players[0].keys = INPUT_KEY_ATTACK;
    }
    CMatchStep step(&world.Battle());
    CPlaybackSession playback(&world.Battle(), &step, &world.music, nullptr);
    playback.Start(replay, "fire");
    for (int t = 0; t < 300; ++t) {
        ASSERT_EQ(playback.Tick(), SESSION_GOES_ON);
    }
    ASSERT_GT(SoundingVoices(world), 0) << "the vulcan sounds while it plays";

    playback.Seek(50);
    EXPECT_EQ(playback.Played(), 50u);
    EXPECT_EQ(SoundingVoices(world), 0) << "nothing of before the seek sounds on";
    for (int t = 0; t < 20; ++t) {
        playback.Tick();
    }
    EXPECT_GT(SoundingVoices(world), 0) << "frames 51 to 70, heard before, sound again";

    playback.Seek(350);
    EXPECT_EQ(SoundingVoices(world), 0) << "nor before a seek on";
    playback.End();
}

} // namespace
