// The four-side volley: two flashes, then ten shots from each edge in turn, leaning toward the
// opponent.
#include "match/CSpecialWeapon.h"

#include "platform/GameIds.h"
#include "ship/CPlayerShip.h"

namespace {

// Lean of a volley bullet toward the opponent on one axis: straight when level with the ship.
int Lean(int bullet, int opponent) {
    if (opponent < bullet && bullet < opponent + 33) {
        return 0;
    }
    const int aim = opponent + 10;
    if (bullet > aim) {
        return -1;
    }
    if (bullet < aim) {
        return 1;
    }
    return 0;
}

} // namespace

void CSpecialWeapon::StartFourSideVolley() {
    BeginEffect(EFFECT_FOUR_SIDE_VOLLEY);
    m_effectTimer = 10;
}

void CSpecialWeapon::UpdateFourSideVolley() {
    const int t = m_effectTimer;
    m_effectTimer = t + 1;
    if (t < 15) {
        return;
    }
    const int ox = m_opponentShip->m_posX;
    const int oy = m_opponentShip->m_posY;
    switch (m_effectPhase) {
    case 0:
    case 1:
        m_overlay = OVERLAY_FLASH;
        break;
    case 2:
        for (int x = 45; x <= 180; x += 15) {
            Fire(x, 0, Lean(x, ox), 1, KIND_VOLLEY);
        }
        break;
    case 3:
        for (int x = 45; x <= 180; x += 15) {
            Fire(x, 290, Lean(x, ox), -1, KIND_VOLLEY);
        }
        break;
    case 4:
        for (int y = 80; y <= 215; y += 15) {
            Fire(234, y, -1, Lean(y, oy), KIND_VOLLEY);
        }
        break;
    case 5:
        for (int y = 80; y <= 215; y += 15) {
            Fire(0, y, 1, Lean(y, oy), KIND_VOLLEY);
        }
        EndEffect();
        return;
    default:
        EndEffect();
        return;
    }
    m_effectPhase += 1;
    m_effectTimer = 0;
}
