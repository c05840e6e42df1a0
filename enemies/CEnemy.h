#pragma once

#include "enemies/EnemyDataFormat.h"
#include "host/video/Geometry.h"

class CRandom;
class CSurface;
class CPlayerShip;
class CBulletPool;

// One enemy type: the record read from "Enemy.dat" and the movement and drawing shared by
// every enemy of the type. The live enemies themselves are slots of the enemy manager.
class CEnemy {
public:
    CEnemy();
    virtual ~CEnemy();
    CEnemy(const CEnemy&) = default;
    CEnemy& operator=(const CEnemy&) = default;

    void Bind(CSurface* playfield, CSurface* sheet, int typeIndex, CPlayerShip* ship,
              CBulletPool* bullets);
    // One frame of one live enemy; the references are its slot fields in the manager.
    int Move(host::Point& pos, host::Point& dir, int& frame, int& state, int& fireTimer,
             int& turnTimer);
    void MoveStraight(host::Point& pos, const host::Point& dir);
    // memory is the enemy's state: units digit the last sideways dodge (1 right, 2 left),
    // tens digit the last vertical one (1 down, 2 up).
    void MoveEvasive(host::Point& pos, host::Point& dir, int& memory, int& fireTimer,
                     int& turnTimer);
    int Draw(int x, int y, int frame);

    CPlayerShip* m_ship = nullptr;
    CRandom* m_rand = nullptr; // the match's generator (CEnemyManager::UseRandom)
    CSurface* m_playfield = nullptr;
    CSurface* m_sheet = nullptr;
    CBulletPool* m_bullets = nullptr;
    int m_typeIndex = 0;
    host::Rect m_frames[MAX_FRAMES] = {};
    int m_width = 0;
    int m_height = 0;
    int m_speed = 0;
    int m_reserved = 0;
    int m_explosionSize = 0;
    int m_hitPoints = 0;
};
