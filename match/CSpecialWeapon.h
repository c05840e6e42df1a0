#pragma once

#include "host/video/Geometry.h"
#include "platform/CaptionLayout.h"

class CRandom;
class CSurface;
class CSoundEffect;
class CPlayerShip;
class CEnemyManager;
class CBulletPool;

constexpr int CAPTION_NONE = 100;
constexpr int SPLIT_SHOTS = 4;
constexpr int SPIRAL_SHOTS = 72;

// Timed effects (m_activeEffect).
constexpr int EFFECT_NONE = 0;
constexpr int EFFECT_AIMED_DROP = 1;
constexpr int EFFECT_FOUR_SIDE_VOLLEY = 2;
constexpr int EFFECT_SPLITTING_SHOT = 3;
constexpr int EFFECT_SPIRAL_BURST = 4;
constexpr int EFFECT_CROSSFIRE_DROP = 6;
constexpr int EFFECT_EIGHT_WAY_BURST = 7;
constexpr int EFFECT_TWIN_TURRETS = 9;

// What DrawEffects draws this frame (m_overlay).
constexpr int OVERLAY_NONE = 0;
constexpr int OVERLAY_FLASH = 1;
constexpr int OVERLAY_LAUNCHER = 2;
constexpr int OVERLAY_TWO_LAUNCHERS = 9;

// One player's special attack and defence. The attack spends the whole gauge on one of ten
// specials chosen by the gauge's band of ten; the defence shields the own ship while the gauge
// lasts. Everything an attack does happens on the opponent's side: its bullets go into the
// opponent's pool, its enemies into the opponent's manager, its pictures into the opponent's
// playfield. Only one timed effect runs at a time, and it keeps running across a round reset.
// The specials and the steps the effects share are in CSpecialWeapon.cpp; each effect (or
// family of effects) has a source of its own, CSpecialWeapon<Effect>.cpp.
class CSpecialWeapon {
public:
    CSpecialWeapon();
    virtual ~CSpecialWeapon();

    // Takes away the caption only; a running effect goes on.
    // The match's generator, which the specials draw from.
    void UseRandom(CRandom* rand) { m_rand = rand; }
    void Reset();
    void Bind(CEnemyManager* opponentEnemies, CPlayerShip* ownShip, CPlayerShip* opponentShip,
              CBulletPool* opponentBullets, CSurface* opponentPlayfield, CSurface* captionSheet,
              CSurface* flashSurface, CSurface* effectSheet, CSoundEffect* soundSet,
              int playerIndex);
    void Update();
    void Attack();
    void Defend();
    void DrawCaption();
    void DrawEffects();
    void SpawnReinforcements(int count);

    void StartAimedDrop();
    void UpdateAimedDrop();
    void StartFourSideVolley();
    void UpdateFourSideVolley();
    void StartSplittingShot();
    void UpdateSplittingShot();
    void StartSpiralBurst();
    void UpdateSpiralBurst();
    void StartCrossfireDrop();
    void UpdateCrossfireDrop();
    void StartEightWayBurst();
    void UpdateEightWayBurst();
    void StartTwinTurrets();
    void UpdateTwinTurrets();

    CEnemyManager* m_opponentEnemies = nullptr;
    CPlayerShip* m_ownShip = nullptr;
    CPlayerShip* m_opponentShip = nullptr;
    CBulletPool* m_opponentBullets = nullptr;
    CSurface* m_opponentPlayfield = nullptr;
    CSurface* m_flashSurface = nullptr;
    CSurface* m_captionSheet = nullptr;
    CSurface* m_effectSheet = nullptr;
    CSoundEffect* m_sounds = nullptr; // the ten sound-effect slots
    CRandom* m_rand = nullptr;        // the match's (UseRandom)
    int m_caption = CAPTION_NONE;
    int m_captionTimer = 0;
    int m_playerIndex = 0;
    int m_overlay = OVERLAY_NONE;
    int m_effectTimer = 0;
    int m_effectPhase = 0;
    int m_activeEffect = EFFECT_NONE;
    int m_splitShots[SPLIT_SHOTS] = {};
    int m_launcherX = 0;
    int m_launcherY = 0;
    int m_launcher2X = 0;
    int m_launcher2Y = 0;
    int m_spiralShots[SPIRAL_SHOTS] = {}; // bullet k (1 to 72) is entry k - 1

private:
    void BeginEffect(int effect);
    void EndEffect();
    void PlaySound(int slot);
    int Fire(int x, int y, int dx, int dy, int kind);
    // A recorded slot whose kind is still the given one (80, from a full pool, never is). A
    // removed bullet's slot loses its kind; a pool reset frees the slots but keeps the kinds.
    bool SlotHasKind(int slot, int kind) const;
    // A recorded slot in use by a bullet of the kind.
    bool SlotHoldsBullet(int slot, int kind) const;
    void UpdateDrop(bool crossfire);
    // A launcher effect starts with its launcher at the top of the playfield, at launcherX.
    void BeginLauncherEffect(int effect, int launcherX);
    // One pixel down; true when it already stood at bottom (or lower) before the step.
    bool LowerLauncher(int bottom);
    // One pixel up; true when it already stood at the top (or higher) before the step.
    bool RaiseLauncher();
    // Counts a frame of a volley; true when the count before it is a multiple of five.
    bool VolleyDue();
    // Four splitting shots from (x, y) on the diagonals; their slots go to record if given.
    void FireDiagonals(int x, int y, int* record);
    // Four volley shots from one point, in the ring directions the cross lists.
    void FireCross(host::Point from, const int (&cross)[4]);
};
