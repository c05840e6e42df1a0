#pragma once

#include "host/video/Geometry.h"

class CSurface;
class CPlayerShip;

constexpr int MAX_BULLETS = 80;
constexpr int BULLET_KINDS = 10;
// Kinds 0 to 6 have a speed and a picture; the rest of the table is room.
constexpr int DEFINED_BULLET_KINDS = 7;

// Every bullet flying in one playfield: the player's shots, the enemies' bullets and the ones
// the opponent's special attacks put in. Fixed slots with a flag each; scans stop at
// m_lastIndex, which can fall to -1.
class CBulletPool {
public:
    CBulletPool();
    virtual ~CBulletPool();

    void Reset();
    int Bind(CSurface* sheet, CSurface* playfield);
    // Returns the slot, or MAX_BULLETS when every slot is taken (nothing is added then).
    int Fire(int x, int y, int dx, int dy, int kind);
    int Remove(int slot);
    void Update();
    int Draw();
    // Bullets touching the ship are used up; without the shield each one hits it for 5.
    void CheckShip(CPlayerShip& ship);

    CSurface* m_sheet = nullptr;
    CSurface* m_playfield = nullptr;
    host::Rect m_bounds = {0, 0, 240, 320};
    host::Rect m_kindRects[BULLET_KINDS] = {};
    int m_lastIndex = 0;
    int m_kind[MAX_BULLETS] = {};
    int m_active[MAX_BULLETS] = {};
    host::Point m_pos[MAX_BULLETS] = {};
    host::Point m_dir[MAX_BULLETS] = {};
    int m_speed[BULLET_KINDS] = {};
};
