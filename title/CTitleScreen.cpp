#include "title/CTitleScreen.h"

#include "host/clock/Clock.h"
#include "platform/BitmapLoader.h"
#include "platform/CMidiPlayer.h"

#include <cmath>

namespace {

// The paths' constants are the game's own and stay exactly as they are: the ships' positions
// are part of what every run shows.
constexpr double PI_APPROX = 3.14159;
constexpr double TWO_PI_APPROX = 6.28318;
constexpr double QUARTER_TURN = 1.570795;
constexpr double ORBIT_STEP = 0.01;
constexpr double ORBIT_END = 2.0;
constexpr double PATH_HALF_WIDTH = 200.0;
constexpr double PATH_HALF_HEIGHT = 130.0;

constexpr double LOGO_BLACK_SECONDS = 2.0;
constexpr double LOGO_HOLD_SECONDS = 8.0;
constexpr int LOGO_SHRINK_STEP = 2;
constexpr int STAR_SCROLL = 2;
constexpr int STAR_WRAP = 319;

const host::Rect LOGO_RECT = {0, 0, 255, 250};
const host::Rect NOTICE_RECT = {0, 256, 256, 299};
const host::Rect SHIP1_RECT = {0, 0, 31, 31};
const host::Rect SHIP2_RECT = {64, 0, 95, 31};
const host::Rect WHOLE_PICTURE = {0, 0, TITLE_WIDTH, TITLE_HEIGHT};

struct StarColour {
    std::uint8_t red, green, blue;
};
// White, red, blue, yellow, by the number drawn.
const StarColour STAR_COLOURS[4] = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {255, 255, 0}};

// Caps of the credit lines' width per credits step.
const int CREDITS_CAP[4] = {281, 372, 308, 281};

// Gives a picture's pixel memory back. The surfaces are members, so "deleting" one leaves an
// empty surface that any later copy would refuse.
void ReleaseSurface(CSurface& surface) {
    surface.m_surface.Destroy();
    surface.m_created = false;
}

} // namespace

CTitleScreen::CTitleScreen(CMidiPlayer* music) : m_music(music) {}

CTitleScreen::~CTitleScreen() {
    FreePictures();
}

int CTitleScreen::Step() {
    if (m_result == 0) {
        // The frame stops calling once the match has begun; the pictures are gone by then.
        return 0;
    }
    if (!m_prepared) {
        m_music->Load(SONG_OPENING);
        m_music->Play(false);
        PreparePictures();
        m_prepared = 1;
    }
    if (m_phase == TITLE_PHASE_LOGO) {
        if (ShowLogo()) {
            m_music->Stop();
            m_phase = TITLE_PHASE_MUSIC;
        }
    }
    // The tick that ends the logo already moves on to the backdrop.
    if (m_phase >= TITLE_PHASE_MUSIC) {
        DrawBackdrop();
        if (m_phase == TITLE_PHASE_MUSIC) {
            m_music->Load(SONG_TITLE);
            m_music->Play(true);
            ClearPicture();
            m_phase = TITLE_PHASE_SCENE;
        } else {
            ShowCredits();
        }
    }
    if (m_startRequested) {
        FreePictures();
        m_result = 0;
        return 0;
    }
    return m_result;
}

void CTitleScreen::Start() {
    if (m_startLatch) {
        return;
    }
    m_startLatch = 1;
    m_startRequested = 1;
    // Before the first Step there is nothing to draw the notice into.
    if (m_picture.m_created && m_logoSheet.m_created) {
        ClearPicture();
        m_picture.BltFast(192, 200, m_logoSheet, NOTICE_RECT, false);
    }
}

void CTitleScreen::Restart() {
    FreePictures();
    m_rand.SetState(CRandom::START);
    m_startRequested = 0;
    m_prepared = 0;
    m_phase = TITLE_PHASE_LOGO;
    m_result = 1;
    m_startLatch = 0;
    m_logoStep = LOGO_STEP_START;
    m_logoDone = 0;
    m_logoClock = 0;
    m_creditsStep = 0;
    m_creditsCounter = 0;
    m_orbit = 0.0;
    m_starOffset = 0;
}

CSurface* CTitleScreen::GetPictureSurface() {
    return m_picture.m_created ? &m_picture : nullptr;
}

void CTitleScreen::PreparePictures() {
    m_picture.CreateOffscreen(TITLE_WIDTH, TITLE_HEIGHT, true);

    m_logoSheet.CreateOffscreen(257, 299, false);
    LoadBitmapIntoSurface(m_logoSheet, BITMAP_LOGO);

    m_shipSheet.CreateOffscreen(246, 126, false);
    LoadBitmapIntoSurface(m_shipSheet, BITMAP_SHIPS);

    m_creditsSheet.CreateOffscreen(373, 373, false);
    m_creditsSheet.SetColorKey();
    LoadBitmapIntoSurface(m_creditsSheet, BITMAP_CREDITS);

    m_titleSheet.CreateOffscreen(TITLE_WIDTH, TITLE_HEIGHT, false);
    m_titleSheet.SetColorKey();
    LoadBitmapIntoSurface(m_titleSheet, BITMAP_TITLE);

    m_starSheet.CreateOffscreen(TITLE_WIDTH, TITLE_HEIGHT, false);
    m_starSheet.Clear();
    m_starSheet.SetColorKey();
    for (int i = 0; i < TITLE_STARS; ++i) {
        // Colour, then row, then column: the order of the draws fixes the star field.
        const StarColour& colour = STAR_COLOURS[m_rand.Next() % 4];
        const int y = m_rand.Next() % TITLE_HEIGHT;
        const int x = m_rand.Next() % TITLE_WIDTH;
        m_starSheet.SetPixelColour(x, y, colour.red, colour.green, colour.blue);
    }
}

void CTitleScreen::FreePictures() {
    ReleaseSurface(m_picture);
    ReleaseSurface(m_logoSheet);
    ReleaseSurface(m_shipSheet);
    ReleaseSurface(m_creditsSheet);
    ReleaseSurface(m_titleSheet);
    ReleaseSurface(m_starSheet);
}

int CTitleScreen::ShowLogo() {
    switch (m_logoStep) {
    case LOGO_STEP_START:
        ClearPicture();
        m_music->Load(SONG_OPENING);
        m_music->Play(false);
        m_logoClock = host::GetClock().Now();
        m_logoStep = LOGO_STEP_BLACK;
        break;
    case LOGO_STEP_BLACK:
        if (static_cast<double>(host::GetClock().Now() - m_logoClock) >= LOGO_BLACK_SECONDS) {
            // The logo's time is counted from here.
            m_logoClock = host::GetClock().Now();
            m_logoStep = LOGO_STEP_SHOW;
        }
        break;
    case LOGO_STEP_SHOW:
        ClearPicture();
        m_picture.BltFast(112, 50, m_logoSheet, LOGO_RECT, false);
        m_logoStep = LOGO_STEP_HOLD;
        break;
    case LOGO_STEP_HOLD:
        if (static_cast<double>(host::GetClock().Now() - m_logoClock) >= LOGO_HOLD_SECONDS) {
            m_logoStep = LOGO_STEP_SHRINK;
        }
        break;
    case LOGO_STEP_SHRINK:
        ClearPicture();
        // A scaled copy whose result does not matter: the next tick draws it again.
        m_picture.Blt(m_logoRect, m_logoSheet, LOGO_RECT, false);
        m_logoRect.left += LOGO_SHRINK_STEP;
        m_logoRect.top += LOGO_SHRINK_STEP;
        m_logoRect.right -= LOGO_SHRINK_STEP;
        m_logoRect.bottom -= LOGO_SHRINK_STEP;
        if (m_logoRect.left >= m_logoRect.right || m_logoRect.top >= m_logoRect.bottom) {
            m_logoDone = 1;
            m_logoStep = LOGO_STEP_DONE;
        }
        break;
    default:
        break;
    }
    return m_logoDone;
}

void CTitleScreen::DrawBackdrop() {
    const double t = m_orbit;
    const int x1 = static_cast<int>((std::cos(PI_APPROX * t) + 1.0) * PATH_HALF_WIDTH);
    const int y1 = static_cast<int>((std::sin(TWO_PI_APPROX * t) + 1.0) * PATH_HALF_HEIGHT);
    const int x2 =
        static_cast<int>((std::cos(TWO_PI_APPROX * t - QUARTER_TURN) + 1.0) * PATH_HALF_WIDTH);
    const int y2 =
        static_cast<int>((std::sin(PI_APPROX * t - QUARTER_TURN) + 1.0) * PATH_HALF_HEIGHT);
    m_orbit += ORBIT_STEP;
    if (m_orbit >= ORBIT_END) {
        m_orbit = 0.0;
    }

    const int s = m_starOffset;
    if (s == 0) {
        m_picture.BltFast(0, 0, m_starSheet, WHOLE_PICTURE, false);
    } else {
        // Row d of the picture shows row (d + s) mod 320 of the sheet.
        m_picture.BltFast(0, 0, m_starSheet, {0, s, TITLE_WIDTH, TITLE_HEIGHT}, false);
        m_picture.BltFast(0, TITLE_HEIGHT - s, m_starSheet, {0, 0, TITLE_WIDTH, s}, false);
    }
    m_starOffset -= STAR_SCROLL;
    if (m_starOffset <= 0) {
        m_starOffset = STAR_WRAP;
    }

    m_picture.BltFast(x1, y1, m_shipSheet, SHIP1_RECT, false);
    m_picture.BltFast(x2, y2, m_shipSheet, SHIP2_RECT, false);
}

void CTitleScreen::ShowCredits() {
    if (m_creditsStep >= CREDITS_STEP_TITLE) {
        m_picture.BltFast(0, 0, m_titleSheet, WHOLE_PICTURE, true);
        return;
    }
    int w = 10 * m_creditsCounter;
    if (w < 1) {
        w = 1;
    }
    if (w > CREDITS_CAP[m_creditsStep]) {
        w = CREDITS_CAP[m_creditsStep];
    }
    switch (m_creditsStep) {
    case 0: // programming, sliding in from the right
        m_picture.BltFast(429 - w, 200, m_creditsSheet, {0, 0, w, 74}, true);
        break;
    case 1: // character and dot design, from the left
        m_picture.BltFast(0, 30, m_creditsSheet, {372 - w, 75, 372, 132}, true);
        break;
    case 2: // music and sound
        m_picture.BltFast(429 - w, 30, m_creditsSheet, {0, 133, w, 222}, true);
        break;
    default: // game adjustment from the right, assistance and test play from the left
        m_picture.BltFast(429 - w, 200, m_creditsSheet, {0, 298, w, 372}, true);
        m_picture.BltFast(0, 30, m_creditsSheet, {281 - w, 223, 281, 297}, true);
        break;
    }
    const int before = m_creditsCounter;
    ++m_creditsCounter;
    if (before > CREDITS_STEP_LAST_COUNT) {
        m_creditsCounter = 0;
        ++m_creditsStep;
    }
}

void CTitleScreen::ClearPicture() {
    m_picture.Clear();
}
