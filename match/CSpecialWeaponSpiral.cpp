// The spiral burst: a launcher comes down and climbs back, and 72 shots unwind in a spiral
// around one point of the field.
#include "match/CSpecialWeapon.h"

#include "enemies/CBulletPool.h"
#include "platform/GameIds.h"

#include <cmath>

namespace {

// The pattern is defined with this value of pi, not the exact one: the positions follow it.
constexpr double PI_APPROX = 3.14159;
// Bullet k sits at the angle k * pi / 3.18.
constexpr double SPIRAL_STEP_PER_PI = 0.31446540880503143; // 1 / 3.18
constexpr int SPIRAL_CENTRE_X = 130;
constexpr int SPIRAL_CENTRE_Y = 100;
constexpr int LAUNCHER_X = 130;
constexpr int LAUNCHER_BOTTOM = 70;
constexpr int RADIUS_STEP = 5; // pixels per frame, and the timer's step

// Truncation toward zero that stays defined however far a coordinate runs.
int TruncToInt(double value) {
    if (value >= 2147483647.0) {
        return 2147483647;
    }
    if (value <= -2147483648.0) {
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

} // namespace

void CSpecialWeapon::StartSpiralBurst() {
    BeginLauncherEffect(EFFECT_SPIRAL_BURST, LAUNCHER_X);
}

void CSpecialWeapon::UpdateSpiralBurst() {
    if (m_effectPhase == 0) {
        if (LowerLauncher(LAUNCHER_BOTTOM)) {
            m_effectPhase = 1;
        }
        m_overlay = OVERLAY_LAUNCHER;
    } else if (m_effectTimer == 0) {
        // All 72 wait in the top-left corner until their turn comes.
        for (int k = 1; k <= SPIRAL_SHOTS; ++k) {
            m_spiralShots[k - 1] = Fire(0, 0, 0, 0, KIND_SPIRAL);
        }
        m_effectTimer = RADIUS_STEP;
    }
    if (m_effectPhase == 1) {
        if (RaiseLauncher()) {
            m_effectPhase = 3;
        } else {
            m_overlay = OVERLAY_LAUNCHER;
        }
    }
    if (m_effectTimer != 0) {
        const double h = PI_APPROX * 0.5;
        bool alive = false;
        for (int k = 1; k <= SPIRAL_SHOTS; ++k) {
            const int slot = m_spiralShots[k - 1];
            if (!SlotHoldsBullet(slot, KIND_SPIRAL)) {
                continue;
            }
            alive = true;
            const int r = m_effectTimer - k;
            if (r >= 0) {
                const double a = k * PI_APPROX * SPIRAL_STEP_PER_PI;
                host::Point& pos = m_opponentBullets->m_pos[slot];
                pos.x = TruncToInt(r * std::cos(h - a) + std::cos(a) + SPIRAL_CENTRE_X);
                pos.y = TruncToInt(SPIRAL_CENTRE_Y - std::sin(a) - r * std::sin(h - a));
            }
        }
        m_effectTimer += RADIUS_STEP;
        if (!alive) {
            EndEffect();
        }
    }
}
