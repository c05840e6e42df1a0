// The launcher effects that fire rings: the eight-way burst (one launcher in mid-field) and
// the twin turrets (two launchers sliding in from opposite corners).
#include "match/CSpecialWeapon.h"

#include "platform/GameIds.h"

namespace {

constexpr int RING_DIRECTIONS = 8;

// The eight directions of a ring, clockwise from the upper left.
constexpr int RING[RING_DIRECTIONS][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                          {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

// The crosses the turrets fire, as entries of RING in the order of firing.
constexpr int PLAIN_CROSS_CLOCKWISE[4] = {7, 1, 3, 5};         // left, up, right, down
constexpr int DIAGONAL_CROSS[4] = {0, 2, 4, 6};                // clockwise from the upper left
constexpr int PLAIN_CROSS_COUNTER_CLOCKWISE[4] = {1, 7, 5, 3}; // up, left, down, right

constexpr int BURST_LAUNCHER_X = 110;
constexpr int BURST_LAUNCHER_BOTTOM = 120;
constexpr host::Point BURST_MUZZLE = {120, 135};
constexpr int BURST_LAST_TIMER = 50;

constexpr host::Point TURRET2_START = {200, 288};
constexpr int TURRET_BOTTOM = 50;
constexpr host::Point TURRET1_MUZZLE = {60, 60};
constexpr host::Point TURRET2_MUZZLE = {160, 238};
constexpr int TURRET_LAST_TIMER = 100;

} // namespace

void CSpecialWeapon::FireCross(host::Point from, const int (&cross)[4]) {
    for (const int d : cross) {
        Fire(from.x, from.y, RING[d][0], RING[d][1], KIND_VOLLEY);
    }
}

void CSpecialWeapon::StartEightWayBurst() {
    BeginLauncherEffect(EFFECT_EIGHT_WAY_BURST, BURST_LAUNCHER_X);
}

void CSpecialWeapon::UpdateEightWayBurst() {
    // The phases follow on within one frame: the first ring leaves as the launcher arrives.
    if (m_effectPhase == 0) {
        if (LowerLauncher(BURST_LAUNCHER_BOTTOM)) {
            m_effectPhase = 1;
        }
    }
    if (m_effectPhase == 1) {
        if (VolleyDue()) {
            for (const auto& d : RING) {
                Fire(BURST_MUZZLE.x, BURST_MUZZLE.y, d[0], d[1], KIND_VOLLEY);
            }
        }
        if (m_effectTimer > BURST_LAST_TIMER) {
            m_effectPhase = 2;
        }
    }
    if (m_effectPhase == 2) {
        if (RaiseLauncher()) {
            EndEffect();
            return;
        }
    }
    m_overlay = OVERLAY_LAUNCHER;
}

void CSpecialWeapon::StartTwinTurrets() {
    BeginLauncherEffect(EFFECT_TWIN_TURRETS, 0);
    m_launcher2X = TURRET2_START.x;
    m_launcher2Y = TURRET2_START.y;
}

void CSpecialWeapon::UpdateTwinTurrets() {
    if (m_effectPhase == 0) {
        if (LowerLauncher(TURRET_BOTTOM)) {
            m_effectPhase = 1;
        }
        m_launcherX += 1;
        m_launcher2X -= 1;
        m_launcher2Y -= 1;
    }
    if (m_effectPhase == 1) {
        if (VolleyDue()) {
            FireCross(TURRET1_MUZZLE, PLAIN_CROSS_CLOCKWISE);
            FireCross(TURRET2_MUZZLE, DIAGONAL_CROSS);
        }
        if (m_effectTimer % 10 == 0) {
            FireCross(TURRET1_MUZZLE, DIAGONAL_CROSS);
            FireCross(TURRET2_MUZZLE, PLAIN_CROSS_COUNTER_CLOCKWISE);
        }
        if (m_effectTimer > TURRET_LAST_TIMER) {
            m_effectPhase = 2;
        }
    }
    if (m_effectPhase == 2) {
        if (RaiseLauncher()) {
            EndEffect();
            return;
        }
        m_launcherX -= 1;
        m_launcher2X += 1;
        m_launcher2Y += 1;
    }
    m_overlay = OVERLAY_TWO_LAUNCHERS;
}
