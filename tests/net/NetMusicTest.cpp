// The music of a net match follows its confirmed state: a song asked for only on a wrong
// prediction is never heard, and a song already playing plays on through rollbacks. The songs
// asked for are exactly those an offline run of the confirmed inputs asks for, in its order,
// each late by at most the confirmation's lag. Sound effects started on a wrong prediction are
// cut off after the rollback, those the corrected frames start too play on.
#include "host/net/LoopbackTransport.h"
#include "match/MatchWorld.h"
#include "net/CMatchNetGame.h"
#include "platform/FrameSounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace match_test;

namespace {

constexpr std::uint32_t FRAMES = 400;
constexpr int DELAY = 2; // input delay, frames
constexpr std::uint32_t ROUND_END_FRAME = 60;
// The frame whose end-of-round step starts the result's song.
constexpr std::uint32_t JINGLE_FRAME = ROUND_END_FRAME + END_JINGLE_FRAME - 1;

// The match with two rules of the test's own, applied alike on both sides and offline: at
// ROUND_END_FRAME player 1's ship is beaten, and player 2 holding the vulcan key in the
// frame the result's song starts beats player 2's ship as well (so player 2 loses: that
// test runs last). Player 2 presses it exactly then, so the side that predicts player 2
// starts player 1's result song first.
class RuledGame : public CMatchNetGame {
public:
    void Step(std::uint32_t frame, const FrameInput& input) override {
        if (frame == ROUND_END_FRAME) {
            m_battle->m_ships[0].m_damage = 100;
        }
        if (m_battle->m_roundResult != RESULT_NONE &&
            m_battle->m_endFrame == END_JINGLE_FRAME - 1 &&
            (input.players[1].keys & INPUT_KEY_DEFEND)) {
            m_battle->m_ships[1].m_damage = 100;
        }
        CMatchNetGame::Step(frame, input);
    }
};

// One side: its battle, game and session. Only the side with music is heard; the other runs
// muted, so it marks no frame as heard.
struct Side {
    CBattle* battle = nullptr;
    RuledGame game;
    CRollbackSession session;
    bool heard = false;

    void Enter() { FrameSounds::SetMuted(!heard); }
    void Leave() { FrameSounds::SetMuted(false); }
};

// Player 2's controls by frame: left and right in turns during the round (rollbacks on the
// other side while the match song plays), nothing from 20 frames before the result's song,
// then the vulcan key from its very frame on.
NetPlayerInput Player2(std::uint32_t frame) {
    NetPlayerInput input;
    if (frame >= JINGLE_FRAME) {
        input.keys = INPUT_KEY_DEFEND;
    } else if (frame + 20 < JINGLE_FRAME) {
        input.keys = (frame / 7) % 2 ? INPUT_KEY_LEFT : INPUT_KEY_RIGHT;
    }
    return input;
}

struct Ask {
    int song;
    std::uint32_t frame; // the newest frame run when the player was asked
};

// Notes each load of the player since the last call, at `frame`.
void NoteAsks(const CMidiPlayer& music, std::uint32_t* loads, std::uint32_t frame,
              std::vector<Ask>* asks) {
    // Two loads between two looks would hide the first: each look sees at most one.
    EXPECT_LE(music.m_loads - *loads, 1u) << "frame " << frame;
    if (music.m_loads != *loads) {
        asks->push_back({music.m_song, frame});
        *loads = music.m_loads;
    }
}

TEST(NetMusic, TheSongsFollowTheConfirmedStateThroughAWrongPredictionAtARoundsEnd) {
    MatchWorld world;
    // The other side's battle: playfields and a music player of its own (the round flow notes
    // whether a result's song was started), no sound.
    CSurface otherFields[2];
    for (CSurface& field : otherFields) {
        field.CreateOffscreen(240, 320, false);
    }
    CMidiPlayer otherMusic;
    CBattle other(otherFields, &world.input, nullptr, &otherMusic);
    other.m_keys[0] = Player1Keys();
    other.m_keys[1] = Player2Keys();
    other.SetLevel(2);

    Side sides[2];
    sides[0].battle = world.battle.get();
    sides[0].heard = true; // the host, player 1, listens
    sides[1].battle = &other;
    const std::vector<std::uint8_t> enemyData = EnemyData();
    const std::int32_t settings[SETTINGS_COUNT] = {};
    host::LoopbackLink link(2024, 40, 10, 2);
    FrameSounds::Forget();
    for (int s = 0; s < 2; ++s) {
        NetHello hello;
        std::snprintf(hello.gameVersion, sizeof(hello.gameVersion), "test");
        hello.role = s == 0 ? NET_ROLE_HOST : NET_ROLE_JOIN;
        hello.level = s == 0 ? 2 : 0;
        sides[s].Enter();
        sides[s].game.Begin(sides[s].battle, settings, enemyData.data(), enemyData.size());
        sides[s].session.Begin(&link.End(s), &sides[s].game, hello, DELAY, FRAMES, 0);
        sides[s].Leave();
    }
    link.Connect();

    std::vector<Ask> heard;
    std::uint32_t loads = world.music.m_loads;
    bool predictedPlayer1Song = false; // the newest state asked for it on the wrong prediction
    for (int tick = 0; tick < 5000 && !(sides[0].session.Ended() && sides[1].session.Ended());
         ++tick) {
        link.SetNow(tick * 10);
        for (int s = 0; s < 2; ++s) {
            Side& side = sides[s];
            side.Enter();
            const NetPlayerInput local =
                s == 1 ? Player2(side.session.LocalInputFrame()) : NetPlayerInput();
            side.session.Tick(local, tick * 10);
            side.Leave();
        }
        NoteAsks(world.music, &loads, sides[0].session.NextFrame() - 1, &heard);
        bool loop = false;
        if (world.battle->WantedSong(&loop) == SONG_PLAYER1_BEATEN) {
            predictedPlayer1Song = true;
        }
    }
    for (const Side& side : sides) {
        ASSERT_EQ(side.session.Ended(), NET_END_FINISHED) << side.session.DesyncFrame();
    }
    EXPECT_GT(sides[0].session.Stats().rollbacks, 5u);
    const CReplay& replay = sides[0].game.Finish(sides[0].session.RecordEnd());
    ASSERT_EQ(replay.m_frames.size(), FRAMES);

    // The confirmed inputs once more, offline, on the same battle from the same start.
    replay.m_start.Restore(*world.battle);
    world.battle->m_songsFromOutside = false; // as a match at one keyboard plays
    FrameSounds::Forget();
    world.music.Stop();
    std::vector<Ask> offline;
    loads = world.music.m_loads;
    for (std::uint32_t f = 1; f <= FRAMES; ++f) {
        sides[0].game.Step(f, replay.m_frames[f - 1]);
        NoteAsks(world.music, &loads, f, &offline);
    }
    ASSERT_EQ(offline.size(), 3u);
    EXPECT_EQ(offline[0].song, SONG_MATCH);
    EXPECT_EQ(offline[1].song, SONG_PLAYER2_BEATEN) << "player 2's key beat player 2";
    EXPECT_EQ(offline[1].frame, JINGLE_FRAME);
    EXPECT_EQ(offline[2].song, SONG_MATCH);

    // The newest state asked for player 1's song on the prediction that player 2 holds no
    // key; the music never played it.
    EXPECT_TRUE(predictedPlayer1Song);
    ASSERT_EQ(heard.size(), offline.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].song, offline[i].song) << i;
        // Not before the confirmed timeline asks for it, and no later than the frames a side
        // may run past its confirmed one (the prediction's reach, the input delay included).
        EXPECT_GE(heard[i].frame, offline[i].frame) << i;
        EXPECT_LE(heard[i].frame, offline[i].frame + NET_MAX_PREDICTION + DELAY) << i;
    }
}

TEST(NetSounds, ARollbackCutsOffTheEffectsItsFramesDoNotStartAgain) {
    const struct {
        const char* what;
        std::uint32_t shotFrame;  // the laser fires here on the first course (0: never)
        std::uint32_t againFrame; // and here on the course run again (0: never)
        int sounding;             // laser voices sounding after the rollback's tick
    } cases[] = {
        {"fired on the wrong course only", 12, 0, 0},
        {"fired on both courses", 12, 12, 1},
        {"fired a frame later on the course run again", 12, 13, 1},
        {"fired before the restored frame", 9, 0, 1},
        {"fired on neither", 0, 0, 0},
    };
    constexpr std::uint32_t RESTORED = 10; // the state before this frame is restored
    constexpr std::uint32_t NOW = 14;      // frames run up to this one, both times
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedOfflineAudio audio;
        MatchWorld world;
        world.LoadSounds();
        const std::vector<std::uint8_t> data = EnemyData();
        const std::int32_t settings[SETTINGS_COUNT] = {};
        CMatchNetGame game;
        game.Begin(world.battle.get(), settings, data.data(), data.size());
        FrameSounds::Forget();
        auto run = [&](std::uint32_t from, std::uint32_t shot) {
            for (std::uint32_t f = from; f <= NOW; ++f) {
                game.SaveState(static_cast<int>(f % NET_STATE_SLOTS));
                FrameInput input;
                if (f == shot) {
                    world.battle->m_ships[0].m_laserEnergy = 1;
                    input.players[0].keys = INPUT_KEY_ATTACK;
                }
                game.Step(f, input);
            }
            game.TickDone(NET_CONFIRMED_NOW);
        };
        run(1, c.shotFrame);
        ASSERT_EQ(world.Sounding(SOUND_LASER), c.shotFrame != 0 ? 1 : 0);
        game.LoadState(static_cast<int>(RESTORED % NET_STATE_SLOTS));
        run(RESTORED, c.againFrame);
        EXPECT_EQ(world.Sounding(SOUND_LASER), c.sounding);
    }
}

} // namespace
