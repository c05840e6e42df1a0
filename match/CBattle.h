#pragma once

// The versus match. What the frame uses:
//   CBattle(CSurface* playfields /* two */, CInputDevices*, CSoundEffect* sounds /* ten */,
//           CMidiPlayer*)        builds the components; reads "Enemy.dat" (through the managers)
//   m_keys[2]                    the players' KeyBindings, read and written in place
//   int Step()                   one frame on the devices' input; always 1. The first call
//                                loads the sheets, binds the components and starts the match song
//   FrameInput ReadInput()       the devices' input for the next frame (read only while the
//                                round is on, as the controls step reads them)
//   int Step(const FrameInput&)  one frame on the given input (the level it carries first)
//   void SetLevel(int level)     1 easy, 2 normal, 3 hard, into both ships and both managers
// State for reports (all public, read only from outside): m_ships, m_enemies, m_bullets,
// m_specials (index 0 is player 1), m_roundResult (RESULT_*), m_endFrame, m_resultSlide,
// m_started, the star offsets, the eight sheets.

#include "enemies/CBulletPool.h"
#include "enemies/CEnemyManager.h"
#include "host/video/Geometry.h"
#include "match/CSpecialWeapon.h"
#include "match/FrameInput.h"
#include "match/KeyBindings.h"
#include "platform/CRandom.h"
#include "platform/CSurface.h"
#include "platform/GameIds.h"
#include "ship/CPlayerShip.h"

#include <cstdint>

class CInputDevices;
class CSoundEffect;
class CMidiPlayer;

constexpr int RESULT_NONE = 0;
constexpr int RESULT_PLAYER1_BEATEN = 1;
constexpr int RESULT_PLAYER2_BEATEN = 2;

constexpr int PLAYERS = 2;
constexpr int STAR_DOTS = 50;

// Frames of the end-of-round sequence.
constexpr int END_JINGLE_FRAME = 30;
constexpr int END_PICTURES_LAST_FRAME = 260;
constexpr int RESULT_SLIDE_MAX = 131;

class CBattle {
public:
    CBattle(CSurface* playfields, CInputDevices* input, CSoundEffect* sounds, CMidiPlayer* music);
    virtual ~CBattle();
    CBattle(const CBattle&) = delete;
    CBattle& operator=(const CBattle&) = delete;

    int Step();
    int Step(const FrameInput& input);
    void SetLevel(int level);
    void LoadSheets();
    // The first frame's preparation: the sheets, and every component bound to them.
    void PrepareComponents();
    // The star sheet's dots, drawn from a generator started at seed; the match's generator is
    // left as it was.
    void DrawStarDots(std::uint32_t seed);
    FrameInput ReadInput();
    // The keys and joystick as the controls step sees them (reads the devices).
    FrameInput ReadControls();
    void ApplyControls(const FrameInput& input);
    void ProcessControls();
    void DrawBackground(int player);
    void DrawStarLayer(int x, int y, int player, int layer);
    void DrawStatusFrame();
    void DrawDivider();
    void ResetRound();
    // The song the match's state asks for, 0 before its first frame: the result's song (once)
    // from end frame 30 of a round, the match song (looping) otherwise. Derived from the state
    // alone (SongFor its three fields), so a restored or saved state asks for its own song.
    int WantedSong(bool* loop) const;
    static int SongFor(int started, int roundResult, int endFrame, bool* loop);
    // Makes the music player's song `song` (0: leaves it alone): a song already asked for
    // plays on, any other is replaced from its start. A net match sets m_songsFromOutside and
    // calls this after each tick with the song of its newest confirmed state, so its music
    // never plays a song only a wrong prediction asked for.
    void FollowMusic(int song, bool loop);
    // Right after a state was restored: the sound effects started in the frames after it are
    // to be started again by the frames run again (which stay silent), and CutOffSounds stops
    // those that were not: they belonged to a course the match did not take.
    void ExpectSoundsAgain();
    void CutOffSounds();

    KeyBindings m_keys[PLAYERS];
    CSurface* m_playfields = nullptr; // two, owned by the frame
    CSurface m_starSheet;
    CSurface m_shotSheet;
    CSurface m_enemySheet;
    CSurface m_shipSheet;
    CSurface m_hudSheet;
    CSurface m_flashSheet;
    CSurface m_captionSheet;
    CSurface m_statusSheet;
    CInputDevices* m_input = nullptr;
    CMidiPlayer* m_music = nullptr;
    int m_started = 0;
    // The frames start no song themselves: the match's owner sets them (FollowMusic). Not part
    // of the match's state; false for a match at one keyboard and for replays.
    bool m_songsFromOutside = false;
    CSoundEffect* m_sounds = nullptr; // ten slots, owned by the frame
    CPlayerShip m_ships[PLAYERS];
    CEnemyManager m_enemies[PLAYERS];
    CBulletPool m_bullets[PLAYERS];
    CSpecialWeapon m_specials[PLAYERS];
    int m_farStarX[PLAYERS] = {100, 100};
    int m_farStarY[PLAYERS] = {100, 100};
    int m_nearStarX[PLAYERS] = {10, 10};
    int m_nearStarY[PLAYERS] = {10, 10};
    int m_roundResult = RESULT_NONE;

    // Counters of the round flow and the controls. There is one match for the whole run, so
    // they live here instead of in statics; none is reset except as the round flow says.
    int m_endFrame = 0;                  // frames since the round result was set
    int m_resultSlide = 0;               // position of the sliding result pictures, 0 to 131
    int m_jingleStarted = 0;             // the end-of-round song was started in this round
    int m_vulcanDelay[PLAYERS] = {5, 5}; // frames since each player's last vulcan shot, to 6
    int m_frames = 0;                    // frames stepped; sounds of a frame play once
    std::uint32_t m_starSeed = 0;        // the generator's state when the star dots were drawn
    // The match's generator, which every part of it draws from, and the explosion cycle both
    // ships share; both are part of the match's state (CMatchState).
    CRandom m_rand;
    ShipExplosionCycle m_explosion;

private:
    bool KeyDown(int code) const;
    void EndOfRound();
    int StepFrame(const FrameInput* input);
    // The phases of a frame, in their order (see StepFrame): the first frame's preparation
    // (sheets, binding, song); the controls, while the round is on (from the devices when
    // input is null); the backgrounds; the updates (gauges, effects, defeat tests, enemies,
    // bullets); the hit tests, while the round is on; the drawing of everything else.
    void StartMatch();
    void RunControls(const FrameInput* input);
    void DrawBackgrounds();
    void UpdateComponents();
    void CheckHits();
    void DrawComponents();
    void PlaySong(int song, bool loop);
};
