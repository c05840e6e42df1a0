/*
 * Moves, arms and draws one type of enemy. Position, direction, frame, dodge memory and timers
 * belong to the caller and come in by reference, so one object can serve many enemies of its type.
 * Bind must come first, since Move picks the behaviour by the bound type: rocks and fragments fly
 * straight, fighters steer, dodge the bullets in the shared pool and fire into that same pool.
 * Draw then copies a picture from the sheet to the playfield.
 */
#include "enemies/CEnemy.h"

#include "enemies/CBulletPool.h"
#include "host/system/ProcessExit.h"
#include "platform/CRandom.h"
#include "platform/CSurface.h"
#include "platform/GameIds.h"
#include "ship/CPlayerShip.h"

namespace {
// An evasive enemy picks a new course after this many frames.
constexpr int TURN_FRAMES = 10;
// Dodge and firing bands, whatever the type's size.
constexpr int BAND = 30;
constexpr int TURN_UP_BELOW = 250;
constexpr int MAX_X = 200;
constexpr int MAX_Y = 280;
constexpr int FIRE_GAP = 5;

int RandomStep(CRandom& rand) {
    // 0 gives +1, 1 gives -1, 2 gives 0.
    switch (rand.Next() % 3) {
    case 0:
        return 1;
    case 1:
        return -1;
    default:
        return 0;
    }
}
} // namespace

CEnemy::CEnemy() = default;

CEnemy::~CEnemy() = default;

// Leaves m_speed, m_rand and m_frames alone, though Move and Draw depend on them.
void CEnemy::Bind(CSurface* playfield, CSurface* sheet, int typeIndex, CPlayerShip* ship,
                  CBulletPool* bullets) {
    m_playfield = playfield;
    m_sheet = sheet;
    m_typeIndex = typeIndex;
    m_ship = ship;
    m_bullets = bullets;
}

int CEnemy::Move(host::Point& pos, host::Point& dir, int& frame, int& state, int& fireTimer,
                 int& turnTimer) {
    switch (m_typeIndex) {
    case ENEMY_SMALL_ROCK:
    case ENEMY_MEDIUM_ROCK:
    case ENEMY_LARGE_ROCK:
    case ENEMY_FRAGMENT:
        MoveStraight(pos, dir);
        frame = 0;
        break;
    case ENEMY_FIGHTER_FROM_PLAYER1:
    case ENEMY_FIGHTER_FROM_PLAYER2:
        MoveEvasive(pos, dir, state, fireTimer, turnTimer);
        frame = 0;
        break;
    // Other types stay where they are, and the call still returns 1.
    default:
        break;
    }
    return 1;
}

// Nothing here stops the enemy at an edge, unlike the clamping in MoveEvasive.
void CEnemy::MoveStraight(host::Point& pos, const host::Point& dir) {
    pos.x += m_speed * dir.x;
    pos.y += m_speed * dir.y;
}

void CEnemy::MoveEvasive(host::Point& pos, host::Point& dir, int& memory, int& fireTimer,
                         int& turnTimer) {
    // Without a ship the chase and the firing test both aim at x = 0.
    const int shipX = m_ship != nullptr ? m_ship->m_posX : 0;

    // Choosing a course: the number is drawn every frame, used only when a turn is due.
    const int course = m_rand->Next();
    // A turning frame leaves the timer at 1, so the next turn comes 11 frames later.
    if (turnTimer > TURN_FRAMES) {
        if (course % 2 == 0) {
            // Chase the ship sideways.
            if (shipX > pos.x) {
                dir.x = 1;
                memory = 1;
            } else if (shipX < pos.x) {
                dir.x = -1;
                memory = 1;
            }
        } else {
            dir.x = RandomStep(*m_rand);
        }
        dir.y = RandomStep(*m_rand);
        turnTimer = 0;
    }
    turnTimer += 1;

    // Set before the dodge, which may still send the enemy down again; the clamp at MAX_Y then
    // holds it.
    if (pos.y > TURN_UP_BELOW) {
        dir.y = -1;
    }

    // Dodging: every active bullet counts, the enemies' own included.
    // Worked on in locals: as far as the compiler knows, the slot fields might alias the
    // pool's arrays.
    int mem = memory;
    int dx = dir.x;
    int dy = dir.y;
    const int x = pos.x;
    const int y = pos.y;
    if (m_bullets != nullptr) {
        const CBulletPool& pool = *m_bullets;
        for (int j = 0; j <= pool.m_lastIndex; ++j) {
            if (pool.m_active[j] == 0) {
                continue;
            }
            const int bx = pool.m_pos[j].x;
            const int by = pool.m_pos[j].y;
            const int bdx = pool.m_dir[j].x;
            const int bdy = pool.m_dir[j].y;

            if (x < bx && bx < x + BAND) {
                // Only a bullet closing in with a step of exactly 1 counts.
                if ((by > y && bdy == -1) || (by < y && bdy == 1)) {
                    const int side = mem % 10;
                    if (side == 1) {
                        dx = 1;
                    } else if (side == 2) {
                        // When this draw declines the dodge, the digit stays as it was and the
                        // next approaching bullet draws again.
                        dx = -1;
                    } else if (m_rand->Next() % 3 != 0) {
                        if (m_rand->Next() % 2 == 0) {
                            mem += 1;
                            dx = 1;
                        } else {
                            mem += 2;
                            dx = -1;
                        }
                    }
                }
            } else {
                // Any active bullet outside the column forgets the side (21 becomes 20), so slot
                // order matters; a dx already chosen stays.
                mem = mem - mem % 10;
            }

            if (y < by && by < y + BAND) {
                if ((bx > x && bdx == -1) || (bx < x && bdx == 1)) {
                    const int upDown = (mem / 10) % 10;
                    if (upDown == 1) {
                        dy = 1;
                    } else if (upDown == 2) {
                        dy = -1;
                    } else if (m_rand->Next() % 3 != 1) {
                        if (m_rand->Next() % 2 == 0) {
                            mem += 10;
                            dy = 1;
                        } else {
                            mem += 20;
                            dy = -1;
                        }
                    }
                }
            } else {
                // Clears the tens digit only: 121 becomes 100 + 1 = 101.
                mem = mem / 100 * 100 + mem % 10;
            }
        }
    }
    memory = mem;
    dir.x = dx;
    dir.y = dy;

    pos.x += dir.x * m_speed;
    pos.y += dir.y * m_speed;
    // Clamped before firing, so a shot starts from the corrected position.
    if (pos.x >= MAX_X) {
        pos.x = MAX_X;
    }
    if (pos.x <= 0) {
        pos.x = 0;
    }
    if (pos.y >= MAX_Y) {
        pos.y = MAX_Y;
    }
    if (pos.y <= 0) {
        pos.y = 0;
    }

    // Firing: likely when in line with the ship, rare otherwise; never two shots within six
    // frames.
    const int c = pos.x + 15;
    // With the ship at x = 100, enemies from x = 86 to 116 are in line.
    const bool inLine = shipX < c && c < shipX + 32;
    // Drawn even while the timer forbids a shot, so the timer does not change how many numbers are
    // used.
    const bool wantsToFire = inLine ? (m_rand->Next() % 4 != 0) : (m_rand->Next() % 50 == 0);
    if (wantsToFire && fireTimer > FIRE_GAP) {
        // Restarts even if the pool is full and Fire adds nothing.
        fireTimer = 0;
        if (m_bullets != nullptr) {
            m_bullets->Fire(pos.x, pos.y + 32, 0, 1, KIND_SHOT);
        }
    }
    fireTimer += 1;
}

int CEnemy::Draw(int x, int y, int frame) {
    // Only frame 0 is ever asked for; anything outside the table shows frame 0.
    if (frame < 0 || frame >= MAX_FRAMES) {
        frame = 0;
    }
    if (m_playfield == nullptr || m_sheet == nullptr) {
        host::FailedSpriteCopy();
    }
    m_playfield->BltFast(x, y, *m_sheet, m_frames[frame], true);
    return 1;
}
