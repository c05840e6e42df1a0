#include "enemies/CBulletPool.h"

#include "host/system/ProcessExit.h"
#include "platform/CSurface.h"
#include "ship/CPlayerShip.h"

namespace {
struct KindEntry {
    int speed;
    host::Rect picture;
};

// Speed and picture in the bullet sheet of each defined kind.
constexpr KindEntry KIND_TABLE[DEFINED_BULLET_KINDS] = {
    {5, {0, 0, 9, 9}},     // the player's shot; evasive enemies fire it too
    {7, {36, 0, 42, 32}},  // nothing fires it
    {10, {0, 33, 4, 49}},  // special attacks from here on
    {5, {7, 62, 13, 68}},  //
    {3, {10, 33, 29, 52}}, //
    {0, {17, 62, 23, 68}}, // never moved by the pool
    {10, {5, 38, 9, 55}},  //
};

// A bullet strikes the ship anywhere in this box from the ship's corner, and adds this much to
// its damage unless the shield is up.
constexpr int SHIP_HIT_WIDTH = 32;
constexpr int SHIP_HIT_HEIGHT = 35;
constexpr int BULLET_DAMAGE = 5;

bool ValidSlot(int slot) {
    return slot >= 0 && slot < MAX_BULLETS;
}
} // namespace

CBulletPool::CBulletPool() {
    for (int k = 0; k < DEFINED_BULLET_KINDS; ++k) {
        m_speed[k] = KIND_TABLE[k].speed;
        m_kindRects[k] = KIND_TABLE[k].picture;
    }
    Reset();
}

CBulletPool::~CBulletPool() = default;

void CBulletPool::Reset() {
    m_lastIndex = 0;
    for (int i = 0; i < MAX_BULLETS; ++i) {
        m_active[i] = 0;
    }
}

int CBulletPool::Bind(CSurface* sheet, CSurface* playfield) {
    m_sheet = sheet;
    m_playfield = playfield;
    return 1;
}

int CBulletPool::Fire(int x, int y, int dx, int dy, int kind) {
    // A kind without a picture could never be drawn; such a request adds nothing.
    if (kind < 0 || kind >= DEFINED_BULLET_KINDS) {
        return MAX_BULLETS;
    }
    for (int i = 0; i < MAX_BULLETS; ++i) {
        if (m_active[i] == 0) {
            m_active[i] = 1;
            m_kind[i] = kind;
            m_pos[i] = {x, y};
            m_dir[i] = {dx, dy};
            if (i > m_lastIndex) {
                m_lastIndex = i;
            }
            return i;
        }
    }
    return MAX_BULLETS;
}

int CBulletPool::Remove(int slot) {
    if (!ValidSlot(slot)) {
        return slot;
    }
    m_active[slot] = 0;
    m_kind[slot] = 0;
    // Only the top slot lowers the bound, one step at a time, even over free slots below.
    if (slot == m_lastIndex) {
        --m_lastIndex;
    }
    return slot;
}

void CBulletPool::Update() {
    // The bound is read again after every slot: a removal at the top shortens the scan.
    for (int i = 0; i <= m_lastIndex; ++i) {
        if (m_active[i] == 0) {
            continue;
        }
        const int kind = m_kind[i];
        const int speed = (kind >= 0 && kind < BULLET_KINDS) ? m_speed[kind] : 0;
        m_pos[i].x += speed * m_dir[i].x;
        m_pos[i].y += speed * m_dir[i].y;
        const int x = m_pos[i].x;
        const int y = m_pos[i].y;
        if (!host::PointInRect(m_bounds, x, y) || !host::PointInRect(m_bounds, x + 20, y + 20)) {
            Remove(i);
        }
        // Freeing a freed slot again changes nothing: the bound no longer equals it.
        if (!host::PointInRect(m_bounds, x, y + 32)) {
            Remove(i);
        }
    }
}

int CBulletPool::Draw() {
    for (int i = 0; i <= m_lastIndex; ++i) {
        if (m_active[i] != 1) {
            continue;
        }
        const int kind = m_kind[i];
        if (kind < 0 || kind >= BULLET_KINDS) {
            continue;
        }
        if (m_playfield == nullptr || m_sheet == nullptr) {
            host::FailedSpriteCopy();
        }
        m_playfield->BltFast(m_pos[i].x, m_pos[i].y, *m_sheet, m_kindRects[kind], true);
    }
    return 1;
}

void CBulletPool::CheckShip(CPlayerShip& ship) {
    const int sx = ship.m_posX;
    const int sy = ship.m_posY;
    const host::Rect box = {sx, sy, sx + SHIP_HIT_WIDTH, sy + SHIP_HIT_HEIGHT};
    for (int i = 0; i <= m_lastIndex; ++i) {
        if (m_active[i] != 0 && host::PointInRect(box, m_pos[i].x, m_pos[i].y)) {
            Remove(i);
            // A shielded ship still absorbs the bullet.
            if (ship.m_shieldActive == 0) {
                ship.Hit(BULLET_DAMAGE);
            }
        }
    }
}
