#pragma once

#include "host/video/Geometry.h"
#include "ship/ShipExplosionCycle.h"

class CRandom;
class CSurface;
class CSoundEffect;

// One player's ship: position and velocity, laser energy, special gauge, damage, wins, and the
// short-lived states other parts switch on (knock-back, shield, reversed controls, destroyed).
// Each frame it moves itself and draws itself, its gauges and its win count into its playfield.
class CPlayerShip {
public:
    CPlayerShip();
    virtual ~CPlayerShip();

    void Share(CRandom* rand, ShipExplosionCycle* explosion);
    void Reset();
    int Bind(CSurface* shipSheet, CSurface* hudSheet, CSurface* playfield, CSoundEffect* soundSet,
             int playerIndex);
    int Update();
    void Move(int dx, int dy);
    int CheckDefeated();
    void GetScrollShift(int* dx, int* dy);
    int TryFireLaser();
    void ReverseControls();
    void Hit(int damage);
    void AddWin();
    void DrawLaserGauge();
    void DrawSpecialGauge();
    void DrawDamageGauge();
    void DrawWins();

    CSurface* m_shipSheet = nullptr;
    CSurface* m_hudSheet = nullptr;
    CSurface* m_playfield = nullptr;
    CSoundEffect* m_sounds = nullptr; // the ten sound-effect slots
    host::Rect m_frames[6] = {};
    host::Rect m_winDigits[10] = {};
    host::Rect m_laserDigits[10] = {};
    host::Rect m_specialDigits[10] = {};
    host::Rect m_damageDigits[10] = {};
    host::Rect m_shieldRect = {};
    host::Rect m_largeExplosionRect = {};
    host::Rect m_smallExplosionRect = {};
    int m_playerIndex = 0;
    int m_velX = 0;
    int m_velY = 0;
    int m_bank = 0;
    int m_wins = 0;
    int m_laserEnergy = 0;
    int m_energyTimer = 0;
    int m_animTimer = 0;
    int m_animFrame = 0;
    int m_reverseTimer = 0;
    int m_knockActive = 0;
    int m_knockDx = 4;
    int m_knockTimer = 0;
    int m_destroyed = 0;
    int m_posX = 0;
    int m_posY = 0;
    int m_damage = 0;
    int m_specialGauge = 0;
    int m_shieldActive = 0;
    int m_level = 2;
    // Whether the last frame drew the shield: m_shieldActive is raised and lowered within a
    // frame, so between frames only this says the player saw it. Not part of the match's state.
    int m_shieldShown = 0;

    // The match's generator and the explosion cycle both ships share (CBattle's, set by
    // Share).
    CRandom* m_rand = nullptr;
    ShipExplosionCycle* m_explosion = nullptr;

private:
    void DrawSprite(CSurface* sheet, int x, int y, const host::Rect& rect);
    void DrawNumber(const host::Rect (&digits)[10], int value, int x0, int y);
    void DrawBar(int value, int x, int top, int bottom);
};
