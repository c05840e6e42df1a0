/*
 * Runs one ship on frame counters and whole pixels. Move turns key directions into velocity;
 * Update applies it or a knock-back, holds the ship in bounds and draws it with its gauges;
 * CheckDefeated tests the damage and advances the energy and reversal timers. Hit and
 * ReverseControls start timed states that these calls carry on and end. Share and Bind must come
 * before Update, which draws through the stored surfaces and steps the shared explosion cycle once
 * the ship is destroyed.
 */
#include "ship/CPlayerShip.h"

#include "host/system/ProcessExit.h"
#include "platform/CRandom.h"
#include "platform/CSoundEffect.h"
#include "platform/CSurface.h"
#include "platform/GameIds.h"

namespace {
constexpr int MIN_X = 16;
constexpr int MAX_X = 189;
constexpr int MIN_Y = 16;
constexpr int MAX_Y = 255;
constexpr int LEVEL_DRIFT = 3; // from this level on the ship keeps its velocity
constexpr int STEP = 4;        // pixels per frame at levels 1 and 2
constexpr int MAX_DRIFT = 5;
constexpr int KNOCK_MOVING_FRAMES = 4; // moved while the timer is 0 to 4
constexpr int KNOCK_LAST_FRAME = 10;
constexpr int KNOCK_DROP = 5;
constexpr int HIT_PICTURE_OFFSET = 95;
constexpr int ANIM_PERIOD = 10;
constexpr int EXPLOSION_PERIOD = 10;
constexpr int ENERGY_PERIOD = 20;
constexpr int REVERSE_FRAMES = 1000;
constexpr int FULL = 100;
constexpr int MAX_WINS = 99;
constexpr int GAUGE_ROW = 309;

// Indexed by digit, not by place on the sheet: the picture of 0 stands to the right of 9.
constexpr host::Rect WIN_DIGITS[10] = {
    {99, 2, 108, 21}, {1, 2, 10, 21},  {11, 2, 20, 21}, {23, 2, 32, 21}, {33, 2, 42, 21},
    {44, 2, 53, 21},  {55, 2, 64, 21}, {66, 2, 75, 21}, {78, 2, 87, 21}, {88, 2, 97, 21},
};

// The small digits: d from 1 to 9 at x = 6d - 3, 5 wide; 0 sits after 9 at x = 57.
void FillSmallDigits(host::Rect (&digits)[10], int top, int bottom) {
    digits[0] = {57, top, 62, bottom};
    for (int d = 1; d <= 9; ++d) {
        digits[d] = {6 * d - 3, top, 6 * d + 2, bottom};
    }
}

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}
} // namespace

CPlayerShip::CPlayerShip() {
    for (int d = 0; d < 10; ++d) {
        m_winDigits[d] = WIN_DIGITS[d];
    }
    FillSmallDigits(m_laserDigits, 38, 48);
    FillSmallDigits(m_specialDigits, 63, 73);
    FillSmallDigits(m_damageDigits, 86, 96);
    m_shieldRect = {0, 37, 63, 94};
    m_largeExplosionRect = {64, 32, 126, 93};
    m_smallExplosionRect = {127, 32, 177, 82};
    Reset();
}

CPlayerShip::~CPlayerShip() = default;

// Stores the pointers without taking ownership. Hit uses the generator and Update the explosion
// cycle without a null check, so both must be set before play.
void CPlayerShip::Share(CRandom* rand, ShipExplosionCycle* explosion) {
    m_rand = rand;
    m_explosion = explosion;
}

// Readies the ship for another round. The wins and the level are left as they are, since they
// outlast a round.
void CPlayerShip::Reset() {
    m_posX = 110;
    m_posY = 200;
    m_velX = 0;
    m_velY = 0;
    m_bank = 0;
    m_animTimer = 0;
    m_animFrame = 0;
    m_laserEnergy = 0;
    m_energyTimer = 0;
    m_reverseTimer = 0;
    m_knockActive = 0;
    m_destroyed = 0;
    m_damage = 0;
    m_specialGauge = 0;
    m_shieldActive = 0;
    m_shieldShown = 0;
}

// The pictures lie in pairs for the two animation steps: 0 and 1 straight, 2 and 3 for moving
// left, 4 and 5 for moving right. Update adds m_bank (0, 2 or 4) to m_animFrame to pick one.
int CPlayerShip::Bind(CSurface* shipSheet, CSurface* hudSheet, CSurface* playfield,
                      CSoundEffect* soundSet, int playerIndex) {
    m_shipSheet = shipSheet;
    m_hudSheet = hudSheet;
    m_playfield = playfield;
    m_sounds = soundSet;
    m_playerIndex = playerIndex;
    if (playerIndex == 0) {
        m_frames[0] = {0, 0, 31, 31};
        m_frames[1] = {32, 0, 63, 31};
        m_frames[2] = {127, 0, 156, 31};
        m_frames[3] = {157, 0, 186, 31};
        m_frames[4] = {189, 0, 217, 31};
        m_frames[5] = {217, 0, 245, 31};
    } else {
        // Player 2 has only its straight pair; it never banks.
        m_frames[0] = {64, 0, 94, 31};
        m_frames[1] = {96, 0, 126, 31};
    }
    return 1;
}

void CPlayerShip::DrawSprite(CSurface* sheet, int x, int y, const host::Rect& rect) {
    if (m_playfield == nullptr || sheet == nullptr) {
        host::FailedSpriteCopy();
    }
    m_playfield->BltFast(x, y, *sheet, rect, true);
}

int CPlayerShip::Update() {
    // A knock-back overrides the player's velocity.
    if (m_knockActive != 0) {
        // Hit starts the timer at 0. Updates 0 to 4 move the ship, 20 pixels sideways and 25 down
        // in all unless a bound stops it; updates 5 to 10 hold it still. The flag falls in update
        // 10, before the drawing below, so that frame already shows the normal picture.
        const int t = m_knockTimer;
        if (t <= KNOCK_MOVING_FRAMES) {
            m_posX += m_knockDx;
            m_posY += KNOCK_DROP;
        }
        m_knockTimer = t + 1;
        if (t >= KNOCK_LAST_FRAME) {
            m_knockActive = 0;
        }
    } else {
        m_posX += m_velX;
        m_posY += m_velY;
    }

    // These bounds keep every picture of the ship inside the playfield.
    m_posX = Clamp(m_posX, MIN_X, MAX_X);
    m_posY = Clamp(m_posY, MIN_Y, MAX_Y);

    // Only player 1 has banking pictures.
    if (m_playerIndex == 0) {
        m_bank = m_velX < 0 ? 2 : (m_velX > 0 ? 4 : 0);
    }

    // The timer is tested before it is raised, so it counts 0 to 11 and the picture changes on
    // every twelfth update.
    if (m_animTimer > ANIM_PERIOD) {
        m_animTimer = 0;
        m_animFrame = m_animFrame != 0 ? 0 : 1;
    } else {
        m_animTimer += 1;
    }

    // The shield lasts the frames in which it is raised.
    m_shieldShown = m_shieldActive != 0 ? 1 : 0;
    // Drawn before the ship, so the ship appears on top. Lowering the flag here means it must be
    // raised again before each Update that is to show the shield.
    if (m_shieldActive != 0) {
        DrawSprite(m_shipSheet, m_posX - 16, m_posY - 16, m_shieldRect);
        m_shieldActive = 0;
    }

    const int frame = Clamp(m_bank + m_animFrame, 0, 5);
    if (m_knockActive != 0) {
        // Works on a copy, since the shift down to the hit pictures must not alter the table.
        host::Rect hit = m_frames[frame];
        hit.top += HIT_PICTURE_OFFSET;
        hit.bottom += HIT_PICTURE_OFFSET;
        DrawSprite(m_shipSheet, m_posX, m_posY, hit);
    } else if (m_destroyed == 0) {
        DrawSprite(m_shipSheet, m_posX, m_posY, m_frames[frame]);
    } else {
        if (m_explosion->toggle != 0) {
            DrawSprite(m_shipSheet, m_posX - 16, m_posY - 16, m_largeExplosionRect);
        } else {
            DrawSprite(m_shipSheet, m_posX - 6, m_posY - 6, m_smallExplosionRect);
        }
        // The old count is tested, so each picture lasts 11 draws (counts 0 to 10). When both
        // ships are destroyed, each draw advances the same counter and the pictures alternate
        // twice as fast.
        const int counter = m_explosion->counter;
        m_explosion->counter += 1;
        if (counter >= EXPLOSION_PERIOD) {
            m_explosion->toggle = m_explosion->toggle != 0 ? 0 : 1;
            m_explosion->counter = 0;
        }
    }

    // Below the drifting level a released key stops the ship at once.
    if (m_level < LEVEL_DRIFT) {
        m_velX = 0;
        m_velY = 0;
    }

    DrawLaserGauge();
    DrawSpecialGauge();
    DrawDamageGauge();
    DrawWins();
    return 1;
}

// Below the drifting level a direction sets the speed outright, so dx = 1 gives 4 pixels a frame,
// and a zero leaves that axis alone. From that level on each call adds to the speed: three calls
// with dx = 1 from rest give 3, and the sum stops at 5 either way.
void CPlayerShip::Move(int dx, int dy) {
    if (m_reverseTimer != 0) {
        dx = -dx;
        dy = -dy;
    }
    if (m_level < LEVEL_DRIFT) {
        if (dx != 0) {
            m_velX = STEP * dx;
        }
        if (dy != 0) {
            m_velY = STEP * dy;
        }
    } else {
        m_velX = Clamp(m_velX + dx, -MAX_DRIFT, MAX_DRIFT);
        m_velY = Clamp(m_velY + dy, -MAX_DRIFT, MAX_DRIFT);
    }
}

// A defeat returns at once, so energy and reversal stand still from then on. The energy timer is
// tested before it is raised: it runs 0 to 20, giving one unit every 21 calls.
int CPlayerShip::CheckDefeated() {
    if (m_damage >= FULL) {
        m_destroyed = 1;
        return 1;
    }
    const int energyTimer = m_energyTimer;
    m_energyTimer += 1;
    if (energyTimer >= ENERGY_PERIOD) {
        m_energyTimer = 0;
        m_laserEnergy += 1;
    }
    if (m_laserEnergy > FULL) {
        m_laserEnergy = FULL;
    }
    // Zero means no reversal. ReverseControls starts the count at 1, so the controls stay reversed
    // for 1000 calls.
    if (m_reverseTimer != 0) {
        const int reverseTimer = m_reverseTimer;
        m_reverseTimer += 1;
        if (reverseTimer >= REVERSE_FRAMES) {
            m_reverseTimer = 0;
        }
    }
    return 0;
}

// Half the velocity, rounded toward zero: 5 gives 2, -5 gives -2, and 1 gives 0. Either pointer
// may be null. Below the drifting level Update has zeroed the velocity, so the shift is 0 until
// the next Move.
void CPlayerShip::GetScrollShift(int* dx, int* dy) {
    if (dx != nullptr) {
        *dx = m_velX / 2;
    }
    if (dy != nullptr) {
        *dy = m_velY / 2;
    }
}

int CPlayerShip::TryFireLaser() {
    if (m_laserEnergy > 0) {
        m_laserEnergy -= 1;
        return 1;
    }
    return 0;
}

// A second call during a reversal restarts the count; it does not turn the controls back.
void CPlayerShip::ReverseControls() {
    m_reverseTimer = 1;
}

void CPlayerShip::Hit(int damage) {
    // Untouchable while knocked back.
    if (m_knockActive != 0) {
        return;
    }
    if (m_sounds != nullptr) {
        m_sounds[SOUND_SHIP_HIT].Play();
    }
    m_damage += damage;
    m_knockTimer = 0;
    m_knockActive = 1;
    // Drawn only for a hit that counts, so an ignored hit leaves the match's random sequence where
    // it was.
    m_knockDx = (m_rand->Next() % 2 != 0) ? 4 : -4;
}

void CPlayerShip::AddWin() {
    if (m_wins < MAX_WINS) {
        m_wins += 1;
    }
}

// For example, 57 draws 5 at x0 + 5 and 7 at x0 + 10, so the number stays aligned on its right.
void CPlayerShip::DrawNumber(const host::Rect (&digits)[10], int value, int x0, int y) {
    // value is 0 to 100 here; places are x0, x0 + 5, x0 + 10 and no leading zeros are drawn.
    if (value >= FULL) {
        DrawSprite(m_hudSheet, x0, y, digits[1]);
        DrawSprite(m_hudSheet, x0 + 5, y, digits[0]);
        DrawSprite(m_hudSheet, x0 + 10, y, digits[0]);
    } else if (value >= 10) {
        DrawSprite(m_hudSheet, x0 + 5, y, digits[value / 10]);
        DrawSprite(m_hudSheet, x0 + 10, y, digits[value % 10]);
    } else {
        DrawSprite(m_hudSheet, x0 + 10, y, digits[value]);
    }
}

// Slides a window 50 pixels wide over the sheet, one pixel for every two units. A value of 0
// copies x from 100 to 150, 60 copies 70 to 120, and 100 copies 50 to 100.
void CPlayerShip::DrawBar(int value, int x, int top, int bottom) {
    const int half = value / 2;
    DrawSprite(m_hudSheet, x, GAUGE_ROW, {100 - half, top, 150 - half, bottom});
}

void CPlayerShip::DrawLaserGauge() {
    // Held to 0..100 for the picture only, so no digit or bar lies outside its table.
    const int v = Clamp(m_laserEnergy, 0, FULL);
    DrawNumber(m_laserDigits, v, 5, GAUGE_ROW);
    DrawBar(v, 21, 52, 61);
}

void CPlayerShip::DrawSpecialGauge() {
    const int v = Clamp(m_specialGauge, 0, FULL);
    DrawNumber(m_specialDigits, v, 85, GAUGE_ROW);
    DrawBar(v, 103, 75, 84);
}

void CPlayerShip::DrawDamageGauge() {
    DrawNumber(m_damageDigits, Clamp(m_damage, 0, FULL), 165, GAUGE_ROW);
    // Drawing also caps the stored damage: 130 becomes 100, which CheckDefeated still takes as a
    // defeat.
    if (m_damage > FULL) {
        m_damage = FULL;
    }
    DrawBar(Clamp(m_damage, 0, FULL), 185, 98, 107);
}

void CPlayerShip::DrawWins() {
    const int wins = Clamp(m_wins, 0, MAX_WINS);
    const int x0 = m_playerIndex == 0 ? 200 : 1;
    // The tens are left out below 10, while the units keep their place at x0 + 10.
    if (wins >= 10) {
        DrawSprite(m_hudSheet, x0, 1, m_winDigits[wins / 10]);
    }
    DrawSprite(m_hudSheet, x0 + 10, 1, m_winDigits[wins % 10]);
}
