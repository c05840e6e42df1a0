// The aimed drop and the crossfire drop: a flash, then eleven shots down the opponent's column,
// the crossfire with two rising shots beside each.
#include "match/CSpecialWeapon.h"

#include "platform/CRandom.h"
#include "platform/GameIds.h"
#include "ship/CPlayerShip.h"

void CSpecialWeapon::StartAimedDrop() {
    BeginEffect(EFFECT_AIMED_DROP);
    m_effectTimer = 5;
}

void CSpecialWeapon::UpdateAimedDrop() {
    UpdateDrop(false);
}

void CSpecialWeapon::StartCrossfireDrop() {
    BeginEffect(EFFECT_CROSSFIRE_DROP);
    m_effectTimer = 5;
}

void CSpecialWeapon::UpdateCrossfireDrop() {
    UpdateDrop(true);
}

void CSpecialWeapon::UpdateDrop(bool crossfire) {
    const int t = m_effectTimer;
    m_effectTimer = t + 1;
    if (t < 10) {
        return;
    }
    m_effectTimer = 0;
    if (m_effectPhase == 0) {
        m_overlay = OVERLAY_FLASH;
        m_effectPhase = 1;
        return;
    }
    // Each shot goes down the column the opponent is in at this moment.
    PlaySound(SOUND_SPECIAL_SHOT);
    Fire(m_opponentShip->m_posX + 10, 0, 0, 1, KIND_DROP);
    if (crossfire) {
        PlaySound(SOUND_SPECIAL_SHOT);
        const int x1 = m_rand->Next() % 219;
        Fire(x1, 289, 0, -1, KIND_RISING);
        const int x2 = m_rand->Next() % 219;
        Fire(x2, 289, 0, -1, KIND_RISING);
    }
    const int phase = m_effectPhase;
    m_effectPhase = phase + 1;
    if (phase >= 11) {
        EndEffect();
    }
}
