// The splitting shot: one slow shot that splits into four diagonal shots in mid-field, which
// split again into up to sixteen as soon as one of them nears a side.
#include "match/CSpecialWeapon.h"

#include "enemies/CBulletPool.h"
#include "platform/GameIds.h"

namespace {

// The four diagonal directions of a split, in the order the splits are fired and recorded.
constexpr int DIAGONAL[SPLIT_SHOTS][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

} // namespace

void CSpecialWeapon::FireDiagonals(int x, int y, int* record) {
    for (int d = 0; d < SPLIT_SHOTS; ++d) {
        const int slot = Fire(x, y, DIAGONAL[d][0], DIAGONAL[d][1], KIND_SPLIT);
        if (record) {
            record[d] = slot;
        }
    }
}

void CSpecialWeapon::StartSplittingShot() {
    BeginEffect(EFFECT_SPLITTING_SHOT);
}

void CSpecialWeapon::UpdateSplittingShot() {
    switch (m_effectPhase) {
    case 0:
        m_splitShots[0] = Fire(120, 0, 0, 1, KIND_SPLIT);
        m_effectPhase = 1;
        break;
    case 1:
        if (!SlotHoldsBullet(m_splitShots[0], KIND_SPLIT)) {
            EndEffect(); // it hit the opponent or the pool had no room for it
            break;
        }
        if (m_opponentBullets->m_pos[m_splitShots[0]].y > 155) {
            m_effectPhase = 2;
        }
        break;
    case 2: {
        const int slot = m_splitShots[0];
        const host::Point from = m_opponentBullets->m_pos[slot];
        m_opponentBullets->Remove(slot);
        FireDiagonals(from.x, from.y, m_splitShots);
        m_effectPhase = 3;
        break;
    }
    case 3: {
        // Only the kinds are looked at: after a round reset the old slots still tell where
        // their bullets were.
        const CBulletPool& pool = *m_opponentBullets;
        const int* s = m_splitShots;
        bool splits[SPLIT_SHOTS];
        for (int e = 0; e < SPLIT_SHOTS; ++e) {
            splits[e] = SlotHasKind(s[e], KIND_SPLIT);
        }
        const bool nearSide =
            (splits[0] && pool.m_pos[s[0]].x <= 60) || (splits[1] && pool.m_pos[s[1]].x >= 180) ||
            (splits[2] && pool.m_pos[s[2]].x <= 60) || (splits[3] && pool.m_pos[s[3]].x >= 180);
        if (!nearSide) {
            break;
        }
        // Which entries split is settled before any new bullet is fired: one may land in the
        // freed slot of an entry whose bullet was already gone, and must neither split again
        // nor be removed. Then each entry in turn is taken out and fires its four, so when all
        // four are still flying every new bullet takes the slot that order gives it.
        for (int e = 0; e < SPLIT_SHOTS; ++e) {
            if (splits[e]) {
                const host::Point from = pool.m_pos[s[e]];
                m_opponentBullets->Remove(s[e]);
                FireDiagonals(from.x, from.y, nullptr);
            }
        }
        EndEffect();
        break;
    }
    default:
        EndEffect();
        break;
    }
}
