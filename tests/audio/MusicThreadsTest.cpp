#include "audio/AudioRig.h"
#include "host/midi/MidiStream.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace audiotest;

// The window's thread works the player while a sound-card thread renders and the MIDI
// layer's thread reports blocks and restarts loops. Run under ThreadSanitizer, this is where
// a race between the three would show.
TEST(MusicThreads, PlayerSurvivesEveryOperationWhileTheSongLoops) {
    AudioRig rig;
    // A one-block song that loops every 20 ticks (about 900 frames), and a longer one.
    rig.AddMids(1,
                Mids(480, 4096, 0,
                     {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}, {20, NoteOff(0, 60), {}}})}}));
    std::vector<Block> blocks;
    for (int b = 0; b < 5; ++b) {
        blocks.push_back(Block{EventBytes({{0, NoteOn(0, 70 + b, 100), {}}, {10, Nop(), {}}})});
    }
    rig.AddMids(2, Mids(480, 4096, 0, blocks));

    CMidiPlayer player;
    std::atomic<bool> quit{false};
    std::thread card([&] {
        std::vector<float> buffer(2 * 256);
        while (!quit.load()) {
            rig.device.PullStereo(256, buffer.data());
        }
    });
    for (int i = 0; i < 400; ++i) {
        switch (i % 8) {
        case 0:
            player.Load(1 + (i / 8) % 2);
            player.Play(true);
            break;
        case 2:
            player.Play(true); // while playing: nothing
            break;
        case 3:
            player.SetEnabled(false);
            break;
        case 4:
            player.SetEnabled(true);
            break;
        case 5:
            player.Stop();
            player.Play(i % 16 < 8);
            break;
        case 7:
            if (i % 24 == 7) {
                player.Free();
            }
            break;
        default:
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    quit.store(true);
    card.join();

    // Stopped means silent, whatever was under way.
    player.Stop();
    host::WaitMidiIdle();
    rig.synth.Clear();
    rig.PullInPieces(20000);
    host::WaitMidiIdle();
    EXPECT_TRUE(rig.NoteOns().empty());
    EXPECT_EQ(rig.synth.Dropped(), 0u);
    EXPECT_FALSE(player.m_playing.load());

    // And the player still works.
    ASSERT_TRUE(player.Load(1));
    ASSERT_TRUE(player.Play(false));
    rig.PullInPieces(2000);
    // The stress loop's card renders freely and records a great many messages; none of this
    // song's may have been lost to a full record.
    EXPECT_EQ(rig.synth.Dropped(), 0u);
    EXPECT_EQ(rig.NoteOns().size(), 1u);
}

TEST(MusicThreads, DestroyingThePlayerWithARestartOnTheWayIsSafe) {
    AudioRig rig;
    rig.AddMids(1, Mids(480, 4096, 0, {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}})}}));
    for (int i = 0; i < 50; ++i) {
        auto player = std::make_unique<CMidiPlayer>();
        ASSERT_TRUE(player->Load(1));
        ASSERT_TRUE(player->Play(true));
        // The only block ends at once: its report and the restart race the destruction.
        rig.PullInPieces(64);
        player.reset();
    }
    host::WaitMidiIdle();
    rig.synth.Clear();
    rig.PullInPieces(4000);
    EXPECT_TRUE(rig.NoteOns().empty());
}

TEST(MusicThreads, EffectsPlayAndStopWhileTheCardMixes) {
    AudioRig rig;
    rig.AddWave(1, Wave(Constant(140, 3000)));
    auto slots = std::make_unique<CSoundEffect[]>(4);
    for (int s = 0; s < 4; ++s) {
        ASSERT_TRUE(slots[s].Load(1));
    }
    std::atomic<bool> quit{false};
    std::atomic<int> loudFrames{0};
    std::thread card([&] {
        std::vector<float> buffer(2 * 256);
        while (!quit.load()) {
            rig.device.PullStereo(256, buffer.data());
            loudFrames.fetch_add(buffer[2 * 255] > 0.0f ? 1 : 0);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        slots[i % 4].Play();
        if (i % 3 == 1) {
            // A rollback's cut-off: a voice stopped while the card may be mixing it.
            slots[(i + 1) % 4].m_buffers[i % SOUND_VOICES]->Stop();
        }
        if (i % 500 == 0) {
            slots[i % 4].SetEnabled(i % 1000 == 0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // Releasing every voice while the card mixes.
    slots.reset();
    quit.store(true);
    card.join();
    EXPECT_GT(loudFrames.load(), 0);
    EXPECT_EQ(host::AudioSystem::Mixer()->VoiceCount(), 0);
}
