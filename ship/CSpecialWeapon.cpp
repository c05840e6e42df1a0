/*
 * Spends a ship's special gauge on an effect in the opponent's playfield. Attack picks the effect
 * from the gauge's band of ten and empties the gauge; reinforcements, reversed controls and the
 * damage swap are done on the spot, while the others run over many calls of Update. A running
 * effect is held in m_activeEffect, m_effectPhase and m_effectTimer, one set for all effects, so
 * starting another takes the place of the first. Update fires the bullets and asks for a picture
 * through m_overlay, which DrawEffects draws and clears, so within a frame Update has to come
 * first. Bind must supply the ships, pool and surfaces before any of this runs.
 */
#include "ship/CSpecialWeapon.h"

#include "enemies/CBulletPool.h"
#include "enemies/CEnemyManager.h"
#include "platform/CSoundEffect.h"
#include "platform/CSurface.h"
#include "platform/Random.h"
#include "ship/CPlayerShip.h"

#include <cmath>

namespace {

// Bullet kinds the specials fire.
constexpr int KIND_DROP = 2;
constexpr int KIND_VOLLEY = 3;
constexpr int KIND_SPLIT = 4;
// Used for the first shot and for both generations of splits, so one kind check in SlotHolds fits
// every stage of the effect.
constexpr int KIND_SPIRAL = 5;
constexpr int KIND_RISING = 6;

// Sound constants are indexes into the array handed to Bind, which therefore needs at least eight
// entries.
constexpr int SOUND_DROP = 6;
constexpr int SOUND_FLASH = 7;

constexpr host::Rect FLASH_AREA = {0, 0, 239, 319};
constexpr host::Rect LAUNCHER_PICTURE = {115, 65, 146, 95};

// Enemy types sent as reinforcements by player 1 and by player 2.
constexpr int REINFORCEMENT_TYPE[2] = {3, 4};
constexpr int REINFORCEMENT_COUNT = 6;

// The four diagonal directions of a split, in the order the splits are fired and recorded.
constexpr int DIAGONAL[SPLIT_SHOTS][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// The eight directions of a ring, clockwise from the upper left.
constexpr int RING[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

// Lean of a volley bullet toward the opponent on one axis: straight when level with the ship.
int Lean(int bullet, int opponent) {
    // The band is open at both ends. With the opponent at 100, bullets at 101 to 132 go straight,
    // one at 100 leans +1 and one at 133 leans -1.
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

// Truncation toward zero that stays defined however far a coordinate runs.
int TruncToInt(double value) {
    // The limits are tested before the cast because converting a double outside the range of int
    // is undefined in C++.
    if (value >= 2147483647.0) {
        return 2147483647;
    }
    if (value <= -2147483648.0) {
        // Written as a subtraction because 2147483648 does not fit in an int, so the lowest value
        // cannot be written as a negated int literal.
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

} // namespace

CSpecialWeapon::CSpecialWeapon() {
    // The index is the caption number that Attack stores in m_caption; DrawCaption uses it here
    // without a range check.
    m_captionRects[0] = {42, 310, 235, 339};
    // Caption 1 has no picture and is never shown.
    m_captionRects[2] = {1, 155, 164, 181};
    m_captionRects[3] = {1, 129, 223, 155};
    m_captionRects[4] = {1, 1, 238, 26};
    m_captionRects[5] = {1, 80, 234, 105};
    m_captionRects[6] = {1, 308, 235, 339};
    m_captionRects[7] = {1, 184, 238, 257};
    m_captionRects[8] = {1, 27, 234, 52};
    m_captionRects[9] = {1, 256, 238, 308};
    m_captionRects[10] = {1, 53, 235, 78};
    m_overlay = OVERLAY_NONE;
    m_effectTimer = 0;
    m_effectPhase = 0;
    m_activeEffect = EFFECT_NONE;
    // MAX_BULLETS is one past the last pool slot, so SlotHolds rejects these entries until a real
    // shot is recorded.
    for (int& slot : m_splitShots) {
        slot = MAX_BULLETS;
    }
    for (int& slot : m_spiralShots) {
        slot = MAX_BULLETS;
    }
    Reset();
}

CSpecialWeapon::~CSpecialWeapon() = default;

// Clears the caption only. An effect in progress keeps its phase and timer and goes on at the next
// Update.
void CSpecialWeapon::Reset() {
    m_caption = CAPTION_NONE;
    m_captionTimer = 0;
}

// Stores the pointers without taking ownership: the destructor frees nothing, so the objects must
// outlive their use here. Only soundSet may be null, as PlaySound tests it; the others are used
// unchecked.
void CSpecialWeapon::Bind(CEnemyManager* opponentEnemies, CPlayerShip* ownShip,
                          CPlayerShip* opponentShip, CBulletPool* opponentBullets,
                          CSurface* opponentPlayfield, CSurface* captionSheet,
                          CSurface* flashSurface, CSurface* effectSheet, CSoundEffect* soundSet,
                          int playerIndex) {
    m_opponentEnemies = opponentEnemies;
    m_ownShip = ownShip;
    m_opponentShip = opponentShip;
    m_opponentBullets = opponentBullets;
    m_opponentPlayfield = opponentPlayfield;
    m_captionSheet = captionSheet;
    m_flashSurface = flashSurface;
    m_effectSheet = effectSheet;
    m_sounds = soundSet;
    m_playerIndex = playerIndex;
}

void CSpecialWeapon::Update() {
    switch (m_activeEffect) {
    case EFFECT_AIMED_DROP:
        UpdateAimedDrop();
        break;
    case EFFECT_FOUR_SIDE_VOLLEY:
        UpdateFourSideVolley();
        break;
    case EFFECT_SPLITTING_SHOT:
        UpdateSplittingShot();
        break;
    case EFFECT_SPIRAL_BURST:
        UpdateSpiralBurst();
        break;
    case EFFECT_CROSSFIRE_DROP:
        UpdateCrossfireDrop();
        break;
    case EFFECT_EIGHT_WAY_BURST:
        UpdateEightWayBurst();
        break;
    case EFFECT_TWIN_TURRETS:
        UpdateTwinTurrets();
        break;
    default:
        break;
    }
}

// Below 10 nothing happens and the gauge is kept. From 10 up the whole gauge goes, whatever its
// place in the band: 40 and 49 both buy the splitting shot and both leave 0. The bands for 20, 80
// and 100 start no timed effect, so one already running carries on beside them.
void CSpecialWeapon::Attack() {
    const int g = m_ownShip->m_specialGauge;
    if (g < 10) {
        return;
    }
    // A new caption takes the place of one still showing but keeps its timer running.
    if (g <= 19) {
        m_caption = 0;
        StartAimedDrop();
    } else if (g <= 29) {
        m_caption = 2;
        SpawnReinforcements(REINFORCEMENT_COUNT);
    } else if (g <= 39) {
        m_caption = 3;
        StartFourSideVolley();
    } else if (g <= 49) {
        m_caption = 4;
        StartSplittingShot();
    } else if (g <= 59) {
        m_caption = 5;
        StartSpiralBurst();
    } else if (g <= 69) {
        m_caption = 6;
        StartCrossfireDrop();
    } else if (g <= 79) {
        m_caption = 7;
        StartEightWayBurst();
    } else if (g <= 89) {
        m_caption = 8;
        m_opponentShip->ReverseControls();
    } else if (g <= 99) {
        m_caption = 9;
        StartTwinTurrets();
    } else if (g == 100) {
        m_caption = 10;
        // The own damage is saved first, since the next line overwrites it; without the copy both
        // ships would end with the opponent's value.
        const int own = m_ownShip->m_damage;
        m_ownShip->m_damage = m_opponentShip->m_damage;
        m_opponentShip->m_damage = own;
    } else {
        return; // the gauge never holds more than 100
    }
    m_ownShip->m_specialGauge = 0;
}

// Each call costs one gauge point, so 30 points last for 30 calls. With an empty gauge the shield
// flag is left as it is, not cleared.
void CSpecialWeapon::Defend() {
    if (m_ownShip->m_specialGauge != 0) {
        m_ownShip->m_shieldActive = 1;
        m_ownShip->m_specialGauge -= 1;
    }
}

void CSpecialWeapon::SpawnReinforcements(int count) {
    for (int i = 0; i < count; ++i) {
        // While the opponent is at 100 or higher up the playfield, each enemy uses two random
        // numbers instead of one. Dropping the extra draw would change each later position taken
        // from the same sequence.
        if (m_opponentShip->m_posY <= 100) {
            GameRand(); // drawn and not used: the sequence depends on it
        }
        const int x = GameRand() % 207;
        // Index 0 sends type 3; any other player index sends type 4, so the table is never read
        // out of bounds.
        m_opponentEnemies->Spawn(x, 0, 0, 0, REINFORCEMENT_TYPE[m_playerIndex == 0 ? 0 : 1]);
    }
}

void CSpecialWeapon::DrawCaption() {
    if (m_caption == CAPTION_NONE) {
        return;
    }
    m_opponentPlayfield->BltFast(0, 150, *m_captionSheet, m_captionRects[m_caption], true);
    // The timer is compared before its increase, so a caption is drawn 52 times, with shown
    // running from 0 to 51. One that replaces another after 40 draws gets only the remaining 12.
    const int shown = m_captionTimer;
    m_captionTimer = shown + 1;
    if (shown > 50) {
        m_captionTimer = 0;
        m_caption = CAPTION_NONE;
    }
}

// A request lasts for one call, because m_overlay is cleared at the end. A launcher stays visible
// only while Update asks for it again each frame, and a flash that is asked for once shows and
// sounds once.
void CSpecialWeapon::DrawEffects() {
    switch (m_overlay) {
    case OVERLAY_FLASH:
        PlaySound(SOUND_FLASH);
        m_opponentPlayfield->BltFast(0, 0, *m_flashSurface, FLASH_AREA, false);
        break;
    case OVERLAY_LAUNCHER:
        m_opponentPlayfield->BltFast(m_launcherX, m_launcherY, *m_effectSheet, LAUNCHER_PICTURE,
                                     true);
        break;
    case OVERLAY_TWO_LAUNCHERS:
        m_opponentPlayfield->BltFast(m_launcherX, m_launcherY, *m_effectSheet, LAUNCHER_PICTURE,
                                     true);
        m_opponentPlayfield->BltFast(m_launcher2X, m_launcher2Y, *m_effectSheet, LAUNCHER_PICTURE,
                                     true);
        break;
    default:
        break;
    }
    m_overlay = OVERLAY_NONE;
}

// Sets the timer to 0, so a start method that wants a shorter first wait must set its own value
// after this call.
void CSpecialWeapon::BeginEffect(int effect) {
    m_activeEffect = effect;
    m_effectPhase = 0;
    m_effectTimer = 0;
}

void CSpecialWeapon::EndEffect() {
    m_activeEffect = EFFECT_NONE;
    m_effectPhase = 0;
    m_effectTimer = 0;
}

void CSpecialWeapon::PlaySound(int slot) {
    if (m_sounds) {
        m_sounds[slot].Play();
    }
}

// Hands back the pool slot of the new bullet. Callers that follow a bullet later keep this number
// and test it with SlotHolds first.
int CSpecialWeapon::Fire(int x, int y, int dx, int dy, int kind) {
    return m_opponentBullets->Fire(x, y, dx, dy, kind);
}

bool CSpecialWeapon::SlotHolds(int slot, int kind, bool mustBeActive) const {
    if (slot < 0 || slot >= MAX_BULLETS) {
        return false; // 80: the pool was full, there never was a bullet
    }
    if (mustBeActive && !m_opponentBullets->m_active[slot]) {
        return false;
    }
    // Slots are reused, so a recorded number may by now belong to another bullet; the kind check
    // turns away those of a different kind.
    return m_opponentBullets->m_kind[slot] == kind;
}

void CSpecialWeapon::BeginLauncherEffect(int effect, int launcherX) {
    BeginEffect(effect);
    m_launcherX = launcherX;
    m_launcherY = 0;
}

// Moves down one pixel per call but tests the old position. With a bottom of 50 the 51st call
// returns true and leaves the launcher at 51.
bool CSpecialWeapon::LowerLauncher(int bottom) {
    const int y = m_launcherY;
    m_launcherY = y + 1;
    return y >= bottom;
}

// The counterpart of LowerLauncher, also testing the old position: from 51 it takes 51 calls to
// reach 0, and the 52nd returns true.
bool CSpecialWeapon::RaiseLauncher() {
    const int y = m_launcherY;
    m_launcherY = y - 1;
    return y <= 0;
}

// True on the first call after the timer was 0 and on each fifth call after that. The timer is
// already increased on return, which matters to callers that read it next.
bool CSpecialWeapon::VolleyDue() {
    const int t = m_effectTimer;
    m_effectTimer = t + 1;
    return t % 5 == 0;
}

// With a record, the four slots are stored in the order of DIAGONAL, which the side tests of the
// splitting shot depend on. Null means the shots are not followed further.
void CSpecialWeapon::FireDiagonals(int x, int y, int* record) {
    for (int d = 0; d < SPLIT_SHOTS; ++d) {
        const int slot = Fire(x, y, DIAGONAL[d][0], DIAGONAL[d][1], KIND_SPLIT);
        if (record) {
            record[d] = slot;
        }
    }
}

// Aimed drop and crossfire drop -----------------------------------------------------------

void CSpecialWeapon::StartAimedDrop() {
    BeginEffect(EFFECT_AIMED_DROP);
    // A head start: the first action comes on the sixth update, where the later ones are eleven
    // updates apart.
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

// Shared by both drops. Phase 0 is the flash, and phases 1 to 11 fire one drop each, so an effect
// sends 11 drops, plus 22 rising bullets when crossfire is set.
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
    PlaySound(SOUND_DROP);
    Fire(m_opponentShip->m_posX + 10, 0, 0, 1, KIND_DROP);
    if (crossfire) {
        PlaySound(SOUND_DROP);
        // Each position is drawn just before its shot, which fixes the order in which random
        // numbers are used.
        const int x1 = GameRand() % 219;
        Fire(x1, 289, 0, -1, KIND_RISING);
        const int x2 = GameRand() % 219;
        Fire(x2, 289, 0, -1, KIND_RISING);
    }
    const int phase = m_effectPhase;
    m_effectPhase = phase + 1;
    if (phase >= 11) {
        EndEffect();
    }
}

// Four-side volley ------------------------------------------------------------------------

void CSpecialWeapon::StartFourSideVolley() {
    BeginEffect(EFFECT_FOUR_SIDE_VOLLEY);
    // Starts at 10 of the 15 to wait, so the first flash comes on the sixth update; after that the
    // steps are 16 updates apart.
    m_effectTimer = 10;
}

void CSpecialWeapon::UpdateFourSideVolley() {
    const int t = m_effectTimer;
    m_effectTimer = t + 1;
    if (t < 15) {
        return;
    }
    // Read anew at each step, so each side leans toward where the opponent is when that side
    // fires, not where it was at the start.
    const int ox = m_opponentShip->m_posX;
    const int oy = m_opponentShip->m_posY;
    switch (m_effectPhase) {
    case 0:
    case 1:
        m_overlay = OVERLAY_FLASH;
        break;
    case 2:
        // Ten bullets, from 45 to 180 in steps of 15. With the opponent at x 100, those at 45 to
        // 90 lean right, 105 and 120 go straight, and 135 to 180 lean left.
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
        // EndEffect has already cleared the phase and timer, so this must not fall through to the
        // step below that advances them.
        return;
    default:
        EndEffect();
        return;
    }
    m_effectPhase += 1;
    m_effectTimer = 0;
}

// Splitting shot --------------------------------------------------------------------------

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
        // Has to come before the position is read: after a full pool the slot number lies outside
        // the arrays.
        if (!SlotHolds(m_splitShots[0], KIND_SPLIT, true)) {
            EndEffect(); // it hit the opponent or the pool had no room for it
            break;
        }
        if (m_opponentBullets->m_pos[m_splitShots[0]].y > 155) {
            m_effectPhase = 2;
        }
        break;
    case 2: {
        // Slot and position are copied before anything changes: FireDiagonals overwrites
        // m_splitShots, and a new bullet may take the freed slot. Removing first also makes room
        // for a diagonal when the pool is full.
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
        // Entries 0 and 2 fly left and are tested against 60; 1 and 3 fly right and are tested
        // against 180. One arrival is enough to split all four.
        const bool nearSide = (SlotHolds(s[0], KIND_SPLIT, false) && pool.m_pos[s[0]].x <= 60) ||
                              (SlotHolds(s[1], KIND_SPLIT, false) && pool.m_pos[s[1]].x >= 180) ||
                              (SlotHolds(s[2], KIND_SPLIT, false) && pool.m_pos[s[2]].x <= 60) ||
                              (SlotHolds(s[3], KIND_SPLIT, false) && pool.m_pos[s[3]].x >= 180);
        if (!nearSide) {
            break;
        }
        // All four are taken out before any new bullet is fired: a new bullet may land in
        // the freed slot of a later entry, and must neither split again nor be removed.
        bool splits[SPLIT_SHOTS];
        host::Point from[SPLIT_SHOTS];
        for (int e = 0; e < SPLIT_SHOTS; ++e) {
            splits[e] = SlotHolds(s[e], KIND_SPLIT, false);
            if (splits[e]) {
                // Filled only for entries that split; the loop below reads it under the same
                // condition.
                from[e] = pool.m_pos[s[e]];
                m_opponentBullets->Remove(s[e]);
            }
        }
        for (int e = 0; e < SPLIT_SHOTS; ++e) {
            if (splits[e]) {
                FireDiagonals(from[e].x, from[e].y, nullptr);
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

// Spiral burst ----------------------------------------------------------------------------

void CSpecialWeapon::StartSpiralBurst() {
    BeginLauncherEffect(EFFECT_SPIRAL_BURST, 130);
}

// Lowers the launcher, then fires all the bullets at once and steers them by writing their pool
// positions. Here m_effectTimer is no plain counter: 0 means not yet fired, and afterwards it
// grows by 5 per update and sets how far out each bullet is. Phase 3 means the launcher has gone
// while bullets still fly.
void CSpecialWeapon::UpdateSpiralBurst() {
    if (m_effectPhase == 0) {
        if (LowerLauncher(70)) {
            m_effectPhase = 1;
        }
        m_overlay = OVERLAY_LAUNCHER;
    } else if (m_effectTimer == 0) {
        // All 72 wait in the top-left corner until their turn comes.
        for (int k = 1; k <= SPIRAL_SHOTS; ++k) {
            m_spiralShots[k - 1] = Fire(0, 0, 0, 0, KIND_SPIRAL);
        }
        // Any value but 0 keeps the shots from being fired again and lets the movement below begin
        // in this same update.
        m_effectTimer = 5;
    }
    if (m_effectPhase == 1) {
        if (RaiseLauncher()) {
            m_effectPhase = 3;
        } else {
            m_overlay = OVERLAY_LAUNCHER;
        }
    }
    if (m_effectTimer != 0) {
        const double h = 3.14159 * 0.5;
        bool alive = false;
        for (int k = 1; k <= SPIRAL_SHOTS; ++k) {
            const int slot = m_spiralShots[k - 1];
            if (!SlotHolds(slot, KIND_SPIRAL, true)) {
                continue;
            }
            alive = true;
            // Bullet k leaves once the timer reaches k. At 5 the first five are out, with r from 4
            // down to 0, and five more follow per update, so the last leaves at 75. Those with a
            // negative r stay put but still count as alive.
            const int r = m_effectTimer - k;
            if (r >= 0) {
                // Neighbouring bullets are turned by about 56.6 degrees, and r pushes each one
                // outward from about (130, 100). For k = 1 and a timer of 5, r is 4 and the
                // position is (133, 96).
                const double a = k * 3.14159 * 0.31446540880503143;
                host::Point& pos = m_opponentBullets->m_pos[slot];
                pos.x = TruncToInt(r * std::cos(h - a) + std::cos(a) + 130);
                pos.y = TruncToInt(100 - std::sin(a) - r * std::sin(h - a));
            }
        }
        m_effectTimer += 5;
        // Also ends the effect straight away if the pool had no room for a single bullet.
        if (!alive) {
            EndEffect();
        }
    }
}

// Eight-way burst -------------------------------------------------------------------------

void CSpecialWeapon::StartEightWayBurst() {
    BeginLauncherEffect(EFFECT_EIGHT_WAY_BURST, 110);
}

void CSpecialWeapon::UpdateEightWayBurst() {
    // The phases follow on within one frame: the first ring leaves as the launcher arrives.
    if (m_effectPhase == 0) {
        if (LowerLauncher(120)) {
            m_effectPhase = 1;
        }
    }
    if (m_effectPhase == 1) {
        // The timer has stayed at 0 during the descent, so the first ring is due at once. Rings
        // leave at timer values 0, 5 and so on up to 50: eleven in all, before the launcher turns
        // back.
        if (VolleyDue()) {
            for (const auto& d : RING) {
                Fire(120, 135, d[0], d[1], KIND_VOLLEY);
            }
        }
        if (m_effectTimer > 50) {
            m_effectPhase = 2;
        }
    }
    if (m_effectPhase == 2) {
        if (RaiseLauncher()) {
            EndEffect();
            // Returns before the overlay is asked for, so the launcher is not drawn again once it
            // is back at the top.
            return;
        }
    }
    m_overlay = OVERLAY_LAUNCHER;
}

// Twin turrets ----------------------------------------------------------------------------

void CSpecialWeapon::StartTwinTurrets() {
    BeginLauncherEffect(EFFECT_TWIN_TURRETS, 0);
    m_launcher2X = 200;
    m_launcher2Y = 288;
}

void CSpecialWeapon::UpdateTwinTurrets() {
    if (m_effectPhase == 0) {
        if (LowerLauncher(50)) {
            m_effectPhase = 1;
        }
        // Both launchers move diagonally in step over 51 updates: the first from (0, 0) to (51,
        // 51), the second from (200, 288) to (149, 237). Only the first one's height decides when
        // they stop.
        m_launcherX += 1;
        m_launcher2X -= 1;
        m_launcher2Y -= 1;
    }
    if (m_effectPhase == 1) {
        if (VolleyDue()) {
            Fire(60, 60, -1, 0, KIND_VOLLEY);
            Fire(60, 60, 0, -1, KIND_VOLLEY);
            Fire(60, 60, 1, 0, KIND_VOLLEY);
            Fire(60, 60, 0, 1, KIND_VOLLEY);
            Fire(160, 238, -1, -1, KIND_VOLLEY);
            Fire(160, 238, 1, -1, KIND_VOLLEY);
            Fire(160, 238, 1, 1, KIND_VOLLEY);
            Fire(160, 238, -1, 1, KIND_VOLLEY);
        }
        // VolleyDue has already raised the timer, so this fires ten times, at 10 to 100, each one
        // update before a regular volley. The two launchers swap their straight and diagonal
        // patterns here.
        if (m_effectTimer % 10 == 0) {
            Fire(60, 60, -1, -1, KIND_VOLLEY);
            Fire(60, 60, 1, -1, KIND_VOLLEY);
            Fire(60, 60, 1, 1, KIND_VOLLEY);
            Fire(60, 60, -1, 1, KIND_VOLLEY);
            Fire(160, 238, 0, -1, KIND_VOLLEY);
            Fire(160, 238, -1, 0, KIND_VOLLEY);
            Fire(160, 238, 0, 1, KIND_VOLLEY);
            Fire(160, 238, 1, 0, KIND_VOLLEY);
        }
        if (m_effectTimer > 100) {
            m_effectPhase = 2;
        }
    }
    if (m_effectPhase == 2) {
        if (RaiseLauncher()) {
            EndEffect();
            return;
        }
        // Undoes the steps of the descent one by one, so both launchers leave along the paths they
        // came by.
        m_launcherX -= 1;
        m_launcher2X += 1;
        m_launcher2Y += 1;
    }
    m_overlay = OVERLAY_TWO_LAUNCHERS;
}
