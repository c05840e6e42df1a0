/*
 * Turns a player's special gauge into attacks on the opponent or a shield for the own ship. Attack
 * picks a special by the gauge's size; three act at once, the others arm a timed effect that
 * Update then advances call by call. An effect asks for its picture through m_overlay, which
 * DrawEffects serves once and clears, so an effect has to ask again at each update. Bind and
 * UseRandom must both come before the first attack.
 */
#include "match/CSpecialWeapon.h"

#include "enemies/CBulletPool.h"
#include "enemies/CEnemyManager.h"
#include "platform/CRandom.h"
#include "platform/CSoundEffect.h"
#include "platform/CSurface.h"
#include "platform/GameIds.h"
#include "ship/CPlayerShip.h"

namespace {

constexpr host::Rect FLASH_AREA = {0, 0, 239, 319};
constexpr host::Rect LAUNCHER_PICTURE = {115, 65, 146, 95};

// Enemy types sent as reinforcements by player 1 and by player 2.
constexpr int REINFORCEMENT_TYPE[2] = {ENEMY_FIGHTER_FROM_PLAYER1, ENEMY_FIGHTER_FROM_PLAYER2};
constexpr int REINFORCEMENT_COUNT = 6;

} // namespace

// MAX_BULLETS lies outside the pool, so SlotHasKind rejects an entry until a shot is recorded
// there.
CSpecialWeapon::CSpecialWeapon() {
    for (int& slot : m_splitShots) {
        slot = MAX_BULLETS;
    }
    for (int& slot : m_spiralShots) {
        slot = MAX_BULLETS;
    }
    Reset();
}

CSpecialWeapon::~CSpecialWeapon() = default;

void CSpecialWeapon::Reset() {
    m_caption = CAPTION_NONE;
    m_captionTimer = 0;
}

// The pointers are borrowed: the destructor frees none, so the objects must outlive their use
// here. Only soundSet is tested for null.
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

// The whole gauge goes whatever the band: 40 and 49 both buy the splitting shot and leave 0, while
// below 10 nothing is spent. The instant specials (reinforcements, reversed controls, damage swap)
// leave a running timed effect alone.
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
        const int own = m_ownShip->m_damage;
        m_ownShip->m_damage = m_opponentShip->m_damage;
        m_opponentShip->m_damage = own;
    } else {
        return; // the gauge never holds more than 100
    }
    m_ownShip->m_specialGauge = 0;
}

// Each call costs one point, so a gauge of 30 lasts 30 calls. An empty gauge does not lower the
// flag here.
void CSpecialWeapon::Defend() {
    if (m_ownShip->m_specialGauge != 0) {
        m_ownShip->m_shieldActive = 1;
        m_ownShip->m_specialGauge -= 1;
    }
}

void CSpecialWeapon::SpawnReinforcements(int count) {
    for (int i = 0; i < count; ++i) {
        // Six enemies take 12 draws with the opponent at m_posY 100 but 6 at 101; changing that
        // shifts the match's later random numbers.
        if (m_opponentShip->m_posY <= 100) {
            m_rand->Next(); // drawn and not used: the sequence depends on it
        }
        const int x = m_rand->Next() % 207;
        m_opponentEnemies->Spawn(x, 0, 0, 0, REINFORCEMENT_TYPE[m_playerIndex == 0 ? 0 : 1]);
    }
}

// The count advances per draw and is tested after drawing: from 0 a caption shows for 52 calls,
// and one inheriting a count of 30 for 22. The timer is saved match state, so skipped or repeated
// draws alter it.
void CSpecialWeapon::DrawCaption() {
    if (m_caption == CAPTION_NONE) {
        return;
    }
    m_opponentPlayfield->BltFast(0, 150, *m_captionSheet, CAPTION_RECTS[m_caption], true);
    const int shown = m_captionTimer;
    m_captionTimer = shown + 1;
    if (shown > 50) {
        m_captionTimer = 0;
        m_caption = CAPTION_NONE;
    }
}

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

// Zeroes the timer, so a start needing another value, as the drops do with 5, must set it
// afterwards.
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

int CSpecialWeapon::Fire(int x, int y, int dx, int dy, int kind) {
    return m_opponentBullets->Fire(x, y, dx, dy, kind);
}

bool CSpecialWeapon::SlotHasKind(int slot, int kind) const {
    if (slot < 0 || slot >= MAX_BULLETS) {
        return false; // 80: the pool was full, there never was a bullet
    }
    return m_opponentBullets->m_kind[slot] == kind;
}

bool CSpecialWeapon::SlotHoldsBullet(int slot, int kind) const {
    return SlotHasKind(slot, kind) && m_opponentBullets->m_active[slot] != 0;
}

void CSpecialWeapon::BeginLauncherEffect(int effect, int launcherX) {
    BeginEffect(effect);
    m_launcherX = launcherX;
    m_launcherY = 0;
}

// The step is taken even when it returns true: from 0 with bottom 120, the 121st call reports
// arrival and leaves 121.
bool CSpecialWeapon::LowerLauncher(int bottom) {
    const int y = m_launcherY;
    m_launcherY = y + 1;
    return y >= bottom;
}

// The call that finds 0 returns true and leaves -1; the callers draw no launcher then.
bool CSpecialWeapon::RaiseLauncher() {
    const int y = m_launcherY;
    m_launcherY = y - 1;
    return y <= 0;
}

// Due at counts 0, 5, 10 and so on. Callers reading m_effectTimer afterwards see the count already
// raised by one.
bool CSpecialWeapon::VolleyDue() {
    const int t = m_effectTimer;
    m_effectTimer = t + 1;
    return t % 5 == 0;
}
