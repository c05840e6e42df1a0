// What the match plays: the match song looping, the result songs once at end frame 30, the
// round-end sound, and the sounds of the flash, the drops, the vulcan and the laser.
#include "MatchWorld.h"

#include <gtest/gtest.h>

using namespace match_test;

namespace {

class SongTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Start();
        world.Quiet();
    }
    std::uint32_t LoadedBlocks() const { return world.music.m_blockCount; }
    bool Looping() const { return world.music.m_loop.load(); }
    MatchWorld world;
};

TEST_F(SongTest, TheMatchSongLoopsFromTheFirstFrame) {
    EXPECT_EQ(LoadedBlocks(), static_cast<std::uint32_t>(MATCH_SONG_BLOCKS));
    EXPECT_TRUE(Looping());
}

TEST_F(SongTest, EachResultHasItsSongOnceAtEndFrameThirtyAndTheMatchSongReturns) {
    struct Case {
        int beaten;
        int blocks;
    };
    for (const Case& c : {Case{0, PLAYER1_BEATEN_BLOCKS}, Case{1, PLAYER2_BEATEN_BLOCKS}}) {
        world.Battle().m_ships[c.beaten].m_damage = 100;
        world.Steps(29);
        EXPECT_EQ(world.Battle().m_endFrame, 29);
        EXPECT_EQ(LoadedBlocks(), static_cast<std::uint32_t>(MATCH_SONG_BLOCKS));
        world.Battle().Step();
        EXPECT_EQ(LoadedBlocks(), static_cast<std::uint32_t>(c.blocks)) << c.beaten;
        EXPECT_FALSE(Looping());
        world.Steps(230); // end frame 260
        EXPECT_EQ(LoadedBlocks(), static_cast<std::uint32_t>(c.blocks));
        world.Battle().Step(); // the reset
        EXPECT_EQ(world.Battle().m_roundResult, RESULT_NONE);
        EXPECT_EQ(LoadedBlocks(), static_cast<std::uint32_t>(MATCH_SONG_BLOCKS));
        EXPECT_TRUE(Looping());
        world.Quiet();
    }
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadSounds();
        world.Start();
        world.Quiet();
        for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
            ASSERT_EQ(world.Sounding(slot), 0) << slot;
        }
    }
    CBattle& B() { return world.Battle(); }
    ScopedOfflineAudio audio; // outlives the world's slots
    MatchWorld world;
};

TEST_F(SoundTest, TheRoundEndSoundsOnceInTheFrameTheResultIsSet) {
    B().m_ships[1].m_damage = 100;
    B().Step();
    EXPECT_EQ(world.Sounding(4), 1);
    world.Steps(100);
    EXPECT_EQ(world.Sounding(4), 1);
}

TEST_F(SoundTest, TheFlashAndEveryDropSoundInTheirFrames) {
    B().m_ships[0].m_specialGauge = 60; // crossfire drop
    world.Hold(world.P1().m_keyActivate);
    world.Hold(world.P1().m_keyAttack);
    B().Step();
    world.ReleaseAll();
    world.Steps(4);
    EXPECT_EQ(world.Sounding(7), 0);
    B().Step(); // frame 6
    EXPECT_EQ(world.Sounding(7), 1);
    world.Steps(10);
    EXPECT_EQ(world.Sounding(6), 0);
    B().Step(); // frame 17: the drop and its two rising shots, one sound each pair
    EXPECT_EQ(world.Sounding(6), 2);
}

TEST_F(SoundTest, VulcanAndLaserHaveTheirSlots) {
    B().m_ships[0].m_laserEnergy = 1;
    world.Hold(world.P1().m_keyDefend);
    B().ProcessControls();
    EXPECT_EQ(world.Sounding(0), 1);
    EXPECT_EQ(world.Sounding(1), 0);
    world.ReleaseAll();
    world.Hold(world.P1().m_keyAttack);
    B().ProcessControls();
    EXPECT_EQ(world.Sounding(1), 1);
    B().ProcessControls(); // no energy left: no laser, no sound
    EXPECT_EQ(world.Sounding(1), 1);
}

} // namespace
