#include "cpu/CCpuPlayer.h"

#include "match/CBattle.h"

namespace {

// The ship's room and movement, as the player learns them by flying it.
constexpr int SHIP_MIN_X = 16;
constexpr int SHIP_MAX_X = 189;
constexpr int SHIP_MIN_Y = 16;
constexpr int SHIP_MAX_Y = 255;
constexpr int SHIP_STEP = 4;
constexpr int SHIP_MAX_DRIFT = 5;
constexpr int SHIP_DRIFT_LEVEL = 3;
// A bullet hits when its corner point lies in this box at the ship's corner.
constexpr int SHIP_BOX_W = 32;
constexpr int SHIP_BOX_H = 35;
// An enemy hits when it covers one of the ship's corners.
constexpr int SHIP_CORNER_W = 30;
constexpr int SHIP_CORNER_H = 35;
constexpr int KNOCK_MOVING_FRAMES = 4;
constexpr int KNOCK_LAST_FRAME = 10;
constexpr int KNOCK_DROP = 5;
// The laser leaves 20 pixels right of the ship's corner and strikes 15 pixels further right.
constexpr int LASER_COLUMN = 35;
constexpr int VULCAN_SPEED = 5;
// Where a slot's object can be from one frame to the next and still be the same one.
constexpr int SAME_OBJECT_STEP = 16;
constexpr int HOME_Y = 225;
// Holding frames of the plans tried by the look-ahead (the last is the whole horizon).
constexpr int PLAN_HOLDS[] = {2, 6, 0};

int Clamp(int v, int low, int high) {
    return v < low ? low : (v > high ? high : v);
}

int Sign(int v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int Abs(int v) {
    return v < 0 ? -v : v;
}

std::uint8_t MoveKeys(int dx, int dy) {
    std::uint8_t keys = 0;
    if (dx > 0) {
        keys |= INPUT_KEY_RIGHT;
    } else if (dx < 0) {
        keys |= INPUT_KEY_LEFT;
    }
    if (dy > 0) {
        keys |= INPUT_KEY_DOWN;
    } else if (dy < 0) {
        keys |= INPUT_KEY_UP;
    }
    return keys;
}

// Things in the opponent's playfield, as its screen shows them.
int BusyCount(const CBattle& battle, int side) {
    int count = 0;
    const CBulletPool& pool = battle.m_bullets[side];
    const int lastBullet = Clamp(pool.m_lastIndex, -1, MAX_BULLETS - 1);
    for (int i = 0; i <= lastBullet; ++i) {
        count += pool.m_active[i] != 0 ? 1 : 0;
    }
    const CEnemyManager& enemies = battle.m_enemies[side];
    const int lastEnemy = Clamp(enemies.m_lastIndex, -1, MAX_ENEMIES - 1);
    for (int i = 0; i <= lastEnemy; ++i) {
        count += enemies.m_active[i] == 1 ? 1 : 0;
    }
    return count;
}

} // namespace

void CCpuPlayer::Start(int side, int level, std::uint32_t seed) {
    m_side = side == 1 ? 1 : 0;
    m_random.Seed(seed);
    for (Seen& seen : m_bullets) {
        seen = Seen();
    }
    for (Seen& seen : m_enemies) {
        seen = Seen();
    }
    m_thingCount = 0;
    m_lastDx = m_lastDy = 0;
    m_lastKeys = 0;
    m_overshoot = 0;
    m_aimOffset = 0;
    m_aimTimer = 0;
    m_wanderFrames = 0;
    m_pressedDx = m_pressedDy = 0;
    m_reversed = false;
    m_seenShip = false;
    SetLevel(level);
    m_gaugeMark = 30;
}

void CCpuPlayer::SetLevel(int level) {
    m_level = Clamp(level, CPU_LEVEL_RANDOM_MOVER, CPU_LEVEL_MAX);
    m_traits = CPU_LEVELS[m_level];
}

void CCpuPlayer::Track(Seen& seen, bool active, int kind, int x, int y) {
    if (!active) {
        seen = Seen();
        return;
    }
    const bool same = seen.kind == kind && Abs(x - seen.x) <= SAME_OBJECT_STEP &&
                      Abs(y - seen.y) <= SAME_OBJECT_STEP;
    if (same) {
        seen.vx = x - seen.x;
        seen.vy = y - seen.y;
        seen.age += 1;
    } else {
        seen.vx = 0;
        seen.vy = 0;
        seen.age = 1;
    }
    seen.kind = kind;
    seen.x = x;
    seen.y = y;
}

void CCpuPlayer::Observe(const CBattle& battle) {
    m_thingCount = 0;
    const int reaction = m_traits.reactionFrames;

    const CBulletPool& pool = battle.m_bullets[m_side];
    const int lastBullet = Clamp(pool.m_lastIndex, -1, MAX_BULLETS - 1);
    for (int i = 0; i < MAX_BULLETS; ++i) {
        const bool active = i <= lastBullet && pool.m_active[i] != 0;
        Seen& seen = m_bullets[i];
        Track(seen, active, pool.m_kind[i], pool.m_pos[i].x, pool.m_pos[i].y);
        if (!active || seen.age < reaction) {
            continue;
        }
        // The own vulcan shots fly up, away from the ship.
        if (seen.kind == 0 && seen.vy < 0) {
            continue;
        }
        m_things[m_thingCount++] = {seen.x, seen.y, 0, 0, seen.vx, seen.vy, THING_BULLET};
    }

    const CEnemyManager& enemies = battle.m_enemies[m_side];
    const int lastEnemy = Clamp(enemies.m_lastIndex, -1, MAX_ENEMIES - 1);
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        const bool active = i <= lastEnemy && enemies.m_active[i] == 1;
        const int type = Clamp(enemies.m_type[i], 0, ENEMY_TYPES - 1);
        const bool blast = enemies.m_state[i] >= EXPLODING;
        Seen& seen = m_enemies[i];
        if (blast) {
            const host::Rect& area = enemies.m_explosionArea[i];
            Track(seen, active, 100 + type, area.left, area.top);
        } else {
            Track(seen, active, type, enemies.m_pos[i].x, enemies.m_pos[i].y);
        }
        if (!active || seen.age < reaction) {
            continue;
        }
        if (blast) {
            // A blast stands still and grows by two pixels a side every five frames.
            const host::Rect& area = enemies.m_explosionArea[i];
            m_things[m_thingCount++] = {area.left - 2,
                                        area.top - 2,
                                        area.right - area.left + 4,
                                        area.bottom - area.top + 4,
                                        0,
                                        0,
                                        THING_BLAST};
        } else {
            const CEnemy& record = enemies.m_types[type];
            m_things[m_thingCount++] = {seen.x,  seen.y,  record.m_width, record.m_height,
                                        seen.vx, seen.vy, THING_ENEMY};
        }
    }
}

CCpuPlayer::ShipModel CCpuPlayer::OwnShip(const CBattle& battle) const {
    const CPlayerShip& ship = battle.m_ships[m_side];
    ShipModel model;
    model.x = ship.m_posX;
    model.y = ship.m_posY;
    model.drift = ship.m_level >= SHIP_DRIFT_LEVEL;
    model.vx = model.drift ? ship.m_velX : 0;
    model.vy = model.drift ? ship.m_velY : 0;
    model.knockFrames = ship.m_knockActive != 0 ? 1 : 0;
    model.knockDx = ship.m_knockDx;
    model.knockTimer = ship.m_knockTimer;
    return model;
}

void CCpuPlayer::StepShip(ShipModel& ship, int dx, int dy) {
    if (ship.drift) {
        ship.vx = Clamp(ship.vx + dx, -SHIP_MAX_DRIFT, SHIP_MAX_DRIFT);
        ship.vy = Clamp(ship.vy + dy, -SHIP_MAX_DRIFT, SHIP_MAX_DRIFT);
    } else {
        ship.vx = dx * SHIP_STEP;
        ship.vy = dy * SHIP_STEP;
    }
    if (ship.knockFrames != 0) {
        const int t = ship.knockTimer;
        if (t <= KNOCK_MOVING_FRAMES) {
            ship.x += ship.knockDx;
            ship.y += KNOCK_DROP;
        }
        ship.knockTimer = t + 1;
        if (t >= KNOCK_LAST_FRAME) {
            ship.knockFrames = 0;
        }
    } else {
        ship.x += ship.vx;
        ship.y += ship.vy;
    }
    ship.x = Clamp(ship.x, SHIP_MIN_X, SHIP_MAX_X);
    ship.y = Clamp(ship.y, SHIP_MIN_Y, SHIP_MAX_Y);
    if (!ship.drift) {
        ship.vx = 0;
        ship.vy = 0;
    }
}

bool CCpuPlayer::Hits(const Thing& t, int k, int sx, int sy) const {
    const int m = m_traits.margin;
    const int x = t.x + t.vx * k;
    const int y = t.y + t.vy * k;
    if (t.what == THING_BULLET) {
        return x >= sx - m && x < sx + SHIP_BOX_W + m && y >= sy - m && y < sy + SHIP_BOX_H + m;
    }
    // The ship's corner box against the thing's box: touching one corner is enough.
    return sx + SHIP_CORNER_W + m > x && sx - m < x + t.w && sy + SHIP_CORNER_H + m > y &&
           sy - m < y + t.h;
}

int CCpuPlayer::FirstHit(const ShipModel& start, int dx, int dy, int holdFrames, int horizon,
                         int only, int* which, ShipModel* end) const {
    ShipModel ship = start;
    int hit = 0;
    for (int k = 1; k <= horizon && hit == 0; ++k) {
        // The frame's hits are tested before the ship moves in it; a knocked ship takes none.
        if (ship.knockFrames == 0) {
            const int first = only >= 0 ? only : 0;
            const int last = only >= 0 ? only : m_thingCount - 1;
            for (int i = first; i <= last; ++i) {
                if (Hits(m_things[i], k, ship.x, ship.y)) {
                    hit = k;
                    if (which) {
                        *which = i;
                    }
                    break;
                }
            }
        }
        if (k <= holdFrames || holdFrames == 0) {
            StepShip(ship, dx, dy);
        } else {
            // Past the plan it lets go (and, drifting, brakes).
            StepShip(ship, ship.drift ? -Sign(ship.vx) : 0, ship.drift ? -Sign(ship.vy) : 0);
        }
    }
    if (end) {
        *end = ship;
    }
    return hit;
}

int CCpuPlayer::SteerAxis(int pos, int vel, int goal, bool drift) const {
    const int diff = goal - pos;
    if (!drift) {
        return Abs(diff) < SHIP_STEP / 2 + 1 ? 0 : Sign(diff);
    }
    // Drifting: aim for a speed that brakes in time.
    const int wanted = Clamp(diff / 4, -SHIP_MAX_DRIFT, SHIP_MAX_DRIFT);
    return Sign(wanted - vel);
}

void CCpuPlayer::Goal(const CBattle& battle, int* gx, int* gy) {
    const CPlayerShip& ship = battle.m_ships[m_side];
    const int sx = ship.m_posX;
    const int sy = ship.m_posY;
    // The target: the lowest enemy still above the ship.
    int best = -1;
    int bestBottom = -1000;
    for (int i = 0; i < m_thingCount; ++i) {
        const Thing& t = m_things[i];
        if (t.what != THING_ENEMY || t.y + t.h > sy - 10 || t.y < 0) {
            continue;
        }
        if (t.y + t.h > bestBottom) {
            bestBottom = t.y + t.h;
            best = i;
        }
    }
    if (m_aimTimer <= 0) {
        m_aimOffset = m_traits.aimError > 0
                          ? m_random.Below(2 * m_traits.aimError + 1) - m_traits.aimError
                          : 0;
        m_aimTimer = 20 + m_random.Below(40);
    }
    m_aimTimer -= 1;
    *gy = HOME_Y;
    if (best < 0) {
        *gx = 100;
        return;
    }
    const Thing& t = m_things[best];
    int x = t.x + t.w / 2;
    if (m_level >= 3) {
        // Lead a moving target by the time the shot takes to get there.
        const int frames = (sy - (t.y + t.h)) / (VULCAN_SPEED + (t.vy > 0 ? t.vy : 0));
        x += t.vx * frames;
    }
    *gx = Clamp(x + m_aimOffset, SHIP_MIN_X, SHIP_MAX_X);
    (void)sx;
}

void CCpuPlayer::Dodge(const ShipModel& ship, int gx, int gy, int* dx, int* dy,
                       bool* sureHit) const {
    const int horizon = m_traits.horizon;
    *sureHit = false;
    if (m_traits.dodge == DODGE_NEAREST) {
        int which = -1;
        const int hit = FirstHit(ship, *dx, *dy, 0, horizon, -1, &which, nullptr);
        if (hit == 0) {
            return;
        }
        // Step aside from that one thing, as near the goal as it allows.
        int bestCost = 1 << 30;
        int bestDx = *dx;
        int bestDy = *dy;
        for (int ddy = -1; ddy <= 1; ++ddy) {
            for (int ddx = -1; ddx <= 1; ++ddx) {
                ShipModel end;
                const int h = FirstHit(ship, ddx, ddy, 0, horizon, which, nullptr, &end);
                int cost = Abs(end.x - gx) + Abs(end.y - gy);
                if (h != 0) {
                    cost += 10000 * (horizon + 1 - h);
                }
                if (cost < bestCost) {
                    bestCost = cost;
                    bestDx = ddx;
                    bestDy = ddy;
                }
            }
        }
        *dx = bestDx;
        *dy = bestDy;
        *sureHit = hit == 1;
        return;
    }
    // Look-ahead: every direction, held for a short while or the whole horizon.
    int bestCost = 1 << 30;
    int bestHit = 0;
    int bestDx = *dx;
    int bestDy = *dy;
    for (int hold : PLAN_HOLDS) {
        for (int ddy = -1; ddy <= 1; ++ddy) {
            for (int ddx = -1; ddx <= 1; ++ddx) {
                ShipModel end;
                const int h = FirstHit(ship, ddx, ddy, hold, horizon, -1, nullptr, &end);
                int cost = Abs(end.x - gx) + Abs(end.y - gy);
                if (h != 0) {
                    cost += 10000 * (horizon + 1 - h);
                }
                // The way it was going anyway wins a tie.
                if (ddx != *dx || ddy != *dy) {
                    cost += 2;
                }
                if (cost < bestCost) {
                    bestCost = cost;
                    bestHit = h;
                    bestDx = ddx;
                    bestDy = ddy;
                }
            }
        }
    }
    *dx = bestDx;
    *dy = bestDy;
    *sureHit = bestHit != 0 && bestHit <= 2;
}

PlayerInput CCpuPlayer::RandomMover() {
    if (m_wanderFrames <= 0) {
        m_lastDx = m_random.Below(3) - 1;
        m_lastDy = m_random.Below(3) - 1;
        m_wanderFrames = 15 + m_random.Below(45);
    }
    m_wanderFrames -= 1;
    PlayerInput input;
    input.keys = MoveKeys(m_lastDx, m_lastDy);
    return input;
}

bool CCpuPlayer::WantAttack(const CBattle& battle, bool* drainOne) {
    *drainOne = false;
    const int other = 1 - m_side;
    const CPlayerShip& own = battle.m_ships[m_side];
    const CPlayerShip& opponent = battle.m_ships[other];
    const int g = own.m_specialGauge;
    if (g < 10) {
        return false;
    }
    // On the hard level, where the ship drifts, the chosen bands measured no better than
    // spending at a mark of its own: it does that there.
    const bool drift = own.m_level >= SHIP_DRIFT_LEVEL;
    switch (m_traits.gauge == GAUGE_CHOOSE && drift ? GAUGE_THRESHOLD : m_traits.gauge) {
    case GAUGE_RANDOM:
        return m_random.Chance(2);
    case GAUGE_THRESHOLD:
        if (g >= m_gaugeMark && opponent.m_knockActive == 0) {
            m_gaugeMark = m_level <= 3 ? 30 + m_random.Below(40) : 50 + m_random.Below(45);
            return true;
        }
        return false;
    default:
        break;
    }
    // Chosen: the band that suits the opponent, at a moment when it can hurt. The drops (60s)
    // and the twin turrets (90s) are the ones that pay against a ship that dodges; the gauge
    // passes the 60s on its way, and the 90s must be spent before a kill wraps the gauge.
    if (g == 100) {
        if (own.m_damage > opponent.m_damage) {
            return true; // the damage swap
        }
        // One frame of shield takes it down to the twin turrets.
        *drainOne = true;
        return false;
    }
    if (g >= 90) {
        return true;
    }
    // A knocked-back ship takes no hits, and a new attack would cut the running one short.
    const bool effectRunning = battle.m_specials[m_side].m_activeEffect != EFFECT_NONE;
    if (effectRunning || opponent.m_knockActive != 0) {
        return false;
    }
    const int band = g / 10;
    if (band == 6) {
        return true;
    }
    if (band == 3 || band == 4) {
        // The volley and the splitting shot, only when the field is already crowded for it
        // and it is close to the end.
        return opponent.m_damage >= 70 && BusyCount(battle, other) >= 8;
    }
    return false;
}

PlayerInput CCpuPlayer::Decide(const CBattle& battle) {
    Observe(battle);
    PlayerInput input;
    if (!battle.m_started || battle.m_roundResult != RESULT_NONE) {
        m_seenShip = false;
        m_lastKeys = 0;
        return input;
    }
    const CPlayerShip& ship = battle.m_ships[m_side];

    // Reversed controls show in how the ship answers the keys.
    if (m_seenShip && m_traits.seesReversal && ship.m_knockActive == 0) {
        const int mx = ship.m_posX - m_lastX;
        const int my = ship.m_posY - m_lastY;
        const bool drift = ship.m_level >= SHIP_DRIFT_LEVEL;
        if (!drift) {
            if (m_pressedDx != 0 && mx != 0) {
                m_reversed = Sign(mx) != m_pressedDx;
            } else if (m_pressedDy != 0 && my != 0) {
                m_reversed = Sign(my) != m_pressedDy;
            }
        }
    }
    m_lastX = ship.m_posX;
    m_lastY = ship.m_posY;
    m_seenShip = true;

    if (m_level == CPU_LEVEL_RANDOM_MOVER) {
        input = RandomMover();
        m_pressedDx = m_lastDx;
        m_pressedDy = m_lastDy;
        return input;
    }

    int gx = 0;
    int gy = 0;
    Goal(battle, &gx, &gy);
    const ShipModel model = OwnShip(battle);
    int dx = SteerAxis(model.x, model.vx, gx, model.drift);
    int dy = SteerAxis(model.y, model.vy, gy, model.drift);

    // Overshoot: having got there it sometimes runs on a little.
    if (dx == 0 && m_lastDx != 0 && m_overshoot == 0 && m_traits.overshootFrames > 0 &&
        m_random.Chance(50)) {
        m_overshoot = 1 + m_random.Below(m_traits.overshootFrames);
    }
    if (m_overshoot > 0) {
        m_overshoot -= 1;
        dx = m_lastDx;
    }

    bool sureHit = false;
    if (m_traits.dodge != DODGE_NONE) {
        Dodge(model, gx, gy, &dx, &dy, &sureHit);
    }

    // Hesitation: now and then it keeps doing what it did.
    if (m_traits.hesitatePercent > 0 && m_random.Chance(m_traits.hesitatePercent)) {
        dx = m_lastDx;
        dy = m_lastDy;
    }
    m_lastDx = dx;
    m_lastDy = dy;

    const int keyDx = m_reversed ? -dx : dx;
    const int keyDy = m_reversed ? -dy : dy;
    m_pressedDx = keyDx;
    m_pressedDy = keyDy;
    std::uint8_t keys = MoveKeys(keyDx, keyDy);

    // Shield or special attack: both need the activation key, which holds the guns.
    bool drainOne = false;
    const bool attack = WantAttack(battle, &drainOne);
    const bool shield = (m_traits.shield && sureHit && ship.m_specialGauge > 0) || drainOne;
    if (shield) {
        keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_DEFEND;
    } else if (attack) {
        keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
    } else {
        // The guns: the vulcan under an enemy, the laser when its column holds one.
        const int sx = ship.m_posX;
        const int sy = ship.m_posY;
        bool vulcan = false;
        bool laser = false;
        for (int i = 0; i < m_thingCount; ++i) {
            const Thing& t = m_things[i];
            if (t.what != THING_ENEMY || t.y + t.h > sy + 4) {
                continue;
            }
            if (sx > t.x - 4 && sx < t.x + t.w + 4) {
                vulcan = true;
            }
            const int column = sx + LASER_COLUMN;
            const bool close = t.y + t.h > sy - 140;
            if (column > t.x && column < t.x + t.w && (close || ship.m_laserEnergy > 30)) {
                laser = true;
            }
        }
        if (vulcan && m_random.Chance(m_traits.triggerPercent)) {
            keys |= INPUT_KEY_DEFEND;
        }
        if (laser && m_random.Chance(m_traits.triggerPercent)) {
            keys |= INPUT_KEY_ATTACK;
        }
    }
    m_lastKeys = keys;
    input.keys = keys;
    return input;
}
