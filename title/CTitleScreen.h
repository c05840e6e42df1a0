#pragma once

#include "host/video/Geometry.h"
#include "platform/CRandom.h"
#include "platform/CSurface.h"
#include "platform/GameIds.h"

#include <cstdint>

class CMidiPlayer;

constexpr int TITLE_WIDTH = 480;
constexpr int TITLE_HEIGHT = 320;
constexpr int TITLE_STARS = 100;

// The title phases.
constexpr int TITLE_PHASE_LOGO = 0;
constexpr int TITLE_PHASE_MUSIC = 1;
constexpr int TITLE_PHASE_SCENE = 2;

// Steps of the logo sequence.
constexpr int LOGO_STEP_START = 0;
constexpr int LOGO_STEP_BLACK = 1;
constexpr int LOGO_STEP_SHOW = 2;
constexpr int LOGO_STEP_HOLD = 3;
constexpr int LOGO_STEP_SHRINK = 4;
constexpr int LOGO_STEP_DONE = 5;

// Steps of the credits sequence; the last one shows the title picture for good.
constexpr int CREDITS_STEP_TITLE = 4;
// A credits step runs while its counter has not passed this value: 202 ticks.
constexpr int CREDITS_STEP_LAST_COUNT = 200;

// What the game shows from its start until the space key: the logo sequence with the opening
// tune, then the title scene with the title music, the star field, two ships on figure-eight
// paths and the credit lines sliding in, ending on the title picture.
//
// The six pictures are members held by value; their pixel memory is made on the first Step
// and given back when the start is taken, so nothing of the title stays during the match.
// The title's progress lives in members that are never reset: there is one title per run.
class CTitleScreen {
public:
    explicit CTitleScreen(CMidiPlayer* music);
    virtual ~CTitleScreen();
    CTitleScreen(const CTitleScreen&) = delete;
    CTitleScreen& operator=(const CTitleScreen&) = delete;

    // One tick of the title; nonzero while the title stays, 0 when the match is to start.
    int Step();
    // The space key: asks for the match once per run and shows the loading notice.
    void Start();
    // From its start again (the logo), as after the program's start: after a replay played.
    void Restart();
    // The 480x320 picture the window presents while the title runs; null once freed.
    CSurface* GetPictureSurface();

    void PreparePictures();
    void FreePictures();
    int ShowLogo();
    void DrawBackdrop();
    void ShowCredits();

    // The title's own generator (its star field), from the start state at every start.
    CRandom m_rand;
    CSurface m_picture;
    CSurface m_logoSheet;
    CSurface m_shipSheet;
    CSurface m_creditsSheet;
    CSurface m_titleSheet;
    CSurface m_starSheet;
    CMidiPlayer* m_music = nullptr;
    std::int32_t m_startRequested = 0;
    host::Rect m_logoRect = {112, 50, 367, 300};

    // Progress of the one title screen.
    int m_prepared = 0;
    int m_phase = TITLE_PHASE_LOGO;
    int m_result = 1;
    int m_startLatch = 0;
    int m_logoStep = LOGO_STEP_START;
    int m_logoDone = 0;
    std::int64_t m_logoClock = 0;
    int m_creditsStep = 0;
    int m_creditsCounter = 0;
    double m_orbit = 0.0;
    int m_starOffset = 0;

private:
    void ClearPicture();
};
