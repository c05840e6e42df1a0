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
constexpr int PLAN_HOLDS[] = {CPU_MIN_PRESS_FRAMES, 2 * CPU_MIN_PRESS_FRAMES, 0};
// Closer than this (pixels, across plus down) a watched threat puts the player under pressure.
constexpr int PRESSURE_DISTANCE = 90;
// The most a plan slips, however hard pressed.
constexpr int MAX_SLIP_PERCENT = 60;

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
    m_watchCount = 0;
    m_closeThreats = 0;
    m_newNotice = false;
    m_lastDx = m_lastDy = 0;
    m_lastKeys = 0;
    for (int& held : m_heldFrames) {
        held = 0;
    }
    m_planDx = m_planDy = 0;
    m_planLeft = 0;
    m_shielding = false;
    m_shieldLead = 1;
    m_attackGap = 0;
    m_sweep = 1;
    m_stuckFrames = 0;
    m_aimOffset = 0;
    m_hasTarget = false;
    m_wanderFrames = 0;
    m_pressedDx = m_pressedDy = 0;
    m_reversed = false;
    m_seenShip = false;
    SetLevel(level);
    m_gaugeMark = NextGaugeMark(0);
}

void CCpuPlayer::SetLevel(int level) {
    m_level = Clamp(level, CPU_LEVEL_RANDOM_MOVER, CPU_LEVEL_BEGINNER);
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
        // Each object takes its own time to be noticed, never less than the level's floor.
        seen.notice = m_traits.reactionFrames + m_random.Below(m_traits.reactionSpread + 1);
    }
    if (seen.age == seen.notice) {
        m_newNotice = true;
    }
    seen.kind = kind;
    seen.x = x;
    seen.y = y;
}

void CCpuPlayer::Observe(const CBattle& battle) {
    m_thingCount = 0;
    m_newNotice = false;

    const CBulletPool& pool = battle.m_bullets[m_side];
    const int lastBullet = Clamp(pool.m_lastIndex, -1, MAX_BULLETS - 1);
    for (int i = 0; i < MAX_BULLETS; ++i) {
        const bool active = i <= lastBullet && pool.m_active[i] != 0;
        Seen& seen = m_bullets[i];
        Track(seen, active, pool.m_kind[i], pool.m_pos[i].x, pool.m_pos[i].y);
        if (!active || seen.age < seen.notice) {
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
        if (!active || seen.age < seen.notice) {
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
            const int last = only >= 0 ? only : m_watchCount - 1;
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
        // At rest it lets the goal wander twice as far before it sets off again. The shortest
        // press moves the ship CPU_MIN_PRESS_FRAMES steps: within half that of the goal a press
        // would only overshoot it to the other side, back and forth.
        const int slack =
            m_planDx == 0 && m_planDy == 0 ? 2 * m_traits.goalSlack : m_traits.goalSlack;
        const int shortest = CPU_MIN_PRESS_FRAMES * SHIP_STEP / 2;
        return Abs(diff) <= (slack > shortest ? slack : shortest) ? 0 : Sign(diff);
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
    *gy = HOME_Y;
    if (best < 0) {
        *gx = 100;
        m_hasTarget = false;
        return;
    }
    // Each new target gets its own error of aim, kept while it is the target.
    const Thing& target = m_things[best];
    const bool same = m_hasTarget && Abs(target.x - m_targetX) <= SAME_OBJECT_STEP &&
                      Abs(target.y - m_targetY) <= SAME_OBJECT_STEP;
    if (!same) {
        m_aimOffset = m_traits.aimError > 0
                          ? m_random.Below(2 * m_traits.aimError + 1) - m_traits.aimError
                          : 0;
    }
    m_hasTarget = true;
    m_targetX = target.x;
    m_targetY = target.y;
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

void CCpuPlayer::WatchNearest(int sx, int sy) {
    // The nearest threats first (across plus down from the ship's middle); only those are
    // watched.
    const int cx = sx + SHIP_BOX_W / 2;
    const int cy = sy + SHIP_BOX_H / 2;
    const int watch = m_traits.watch < m_thingCount ? m_traits.watch : m_thingCount;
    m_closeThreats = 0;
    for (int i = 0; i < watch; ++i) {
        int best = i;
        int bestDistance = 1 << 30;
        for (int j = i; j < m_thingCount; ++j) {
            const Thing& t = m_things[j];
            const int d = Abs(t.x + t.w / 2 - cx) + Abs(t.y + t.h / 2 - cy);
            if (d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        const Thing nearest = m_things[best];
        m_things[best] = m_things[i];
        m_things[i] = nearest;
        m_closeThreats += bestDistance < PRESSURE_DISTANCE ? 1 : 0;
    }
    m_watchCount = watch;
}

bool CCpuPlayer::Dodge(const ShipModel& ship, int gx, int gy, int* dx, int* dy, int* frames) const {
    const int horizon = m_traits.horizon;
    const int hold = *frames;
    int which = -1;
    if (FirstHit(ship, *dx, *dy, hold, horizon, -1, &which, nullptr) == 0) {
        return false; // nothing it watches is in the way
    }
    if (m_traits.dodge == DODGE_NEAREST) {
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
        *frames = m_traits.planFrames;
        return true;
    }
    // Look-ahead: every direction, held for a short while or the whole horizon.
    int bestCost = 1 << 30;
    int bestDx = *dx;
    int bestDy = *dy;
    int bestHold = hold;
    for (int h0 : PLAN_HOLDS) {
        for (int ddy = -1; ddy <= 1; ++ddy) {
            for (int ddx = -1; ddx <= 1; ++ddx) {
                ShipModel end;
                const int h = FirstHit(ship, ddx, ddy, h0, horizon, -1, nullptr, &end);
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
                    bestDx = ddx;
                    bestDy = ddy;
                    bestHold = h0 == 0 ? m_traits.planFrames : h0;
                }
            }
        }
    }
    *dx = bestDx;
    *dy = bestDy;
    *frames = bestHold;
    return true;
}

void CCpuPlayer::Plan(const CBattle& battle, const ShipModel& ship, int gx, int gy) {
    (void)battle;
    int dx = SteerAxis(ship.x, ship.vx, gx, ship.drift);
    int dy = SteerAxis(ship.y, ship.vy, gy, ship.drift);
    // Towards the goal: long enough to get there, never a shorter press than a hand makes.
    int frames = m_traits.planFrames;
    if (!ship.drift && (dx != 0 || dy != 0)) {
        const int reachX = dx != 0 ? Abs(gx - ship.x) / SHIP_STEP : 0;
        const int reachY = dy != 0 ? Abs(gy - ship.y) / SHIP_STEP : 0;
        frames =
            Clamp(reachX > reachY ? reachX : reachY, CPU_MIN_PRESS_FRAMES, m_traits.planFrames);
    }
    bool threatened = m_closeThreats > 0;
    if (m_traits.dodge != DODGE_NONE && m_watchCount > 0) {
        threatened = Dodge(ship, gx, gy, &dx, &dy, &frames) || threatened;
    }
    // Under threat a plan may slip, the more likely the more is close: it keeps what it did,
    // or goes a wrong way.
    int slip = m_traits.slipPercent + m_traits.pressurePercent * m_closeThreats;
    slip = slip < MAX_SLIP_PERCENT ? slip : MAX_SLIP_PERCENT;
    if (threatened && slip > 0 && m_random.Chance(slip)) {
        if (m_random.Chance(50)) {
            dx = m_planDx;
            dy = m_planDy;
        } else {
            dx = m_random.Below(3) - 1;
            dy = m_random.Below(3) - 1;
        }
        frames = CPU_MIN_PRESS_FRAMES + m_random.Below(m_traits.planFrames / 2 + 1);
    }
    m_planDx = dx;
    m_planDy = dy;
    m_planLeft = frames > CPU_MIN_PRESS_FRAMES ? frames : CPU_MIN_PRESS_FRAMES;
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

std::uint8_t CCpuPlayer::Beginner(const CBattle& battle) {
    const CPlayerShip& ship = battle.m_ships[m_side];
    // From wall to wall; a ship that does not answer (reversed controls) is turned round.
    if (ship.m_posX <= SHIP_MIN_X + 2 && m_sweep < 0) {
        m_sweep = 1;
    } else if (ship.m_posX >= SHIP_MAX_X - 2 && m_sweep > 0) {
        m_sweep = -1;
    }
    m_stuckFrames = ship.m_posX == m_lastX ? m_stuckFrames + 1 : 0;
    if (m_stuckFrames > 20) {
        m_sweep = -m_sweep;
        m_stuckFrames = 0;
    }
    std::uint8_t keys = MoveKeys(m_sweep, 0) | INPUT_KEY_DEFEND;
    if (ship.m_specialGauge > 50) {
        keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
    }
    return keys;
}

int CCpuPlayer::NextGaugeMark(int opponentDamage) {
    (void)opponentDamage;
    switch (m_traits.gauge) {
    case GAUGE_RARE:
        return 10 + m_random.Below(90);
    case GAUGE_SAVE:
        // Mostly the first bands; now and then it saves for the drops or the twin turrets.
        if (m_random.Chance(35)) {
            return m_random.Chance(50) ? 60 + m_random.Below(10) : 90 + m_random.Below(10);
        }
        return 10 + m_random.Below(30);
    default:
        return m_level <= 3 ? 30 + m_random.Below(40) : 50 + m_random.Below(45);
    }
}

bool CCpuPlayer::WantAttack(const CBattle& battle, bool* drainOne) {
    *drainOne = false;
    const int other = 1 - m_side;
    const CPlayerShip& own = battle.m_ships[m_side];
    const CPlayerShip& opponent = battle.m_ships[other];
    const int g = own.m_specialGauge;
    if (g < 10 || m_attackGap > 0) {
        return false;
    }
    // A knocked-back ship takes no hits.
    const bool knocked = opponent.m_knockActive != 0;
    const int way = m_traits.gauge;
    if (way == GAUGE_RARE || way == GAUGE_SAVE) {
        return g >= m_gaugeMark && !knocked;
    }
    if (way == GAUGE_THRESHOLD) {
        if (knocked) {
            return false;
        }
        // The damage swap when it is behind, and anything that hurts a nearly beaten opponent.
        if (g == 100 && own.m_damage > opponent.m_damage) {
            return true;
        }
        return g >= m_gaugeMark || (opponent.m_damage >= 80 && g >= 30 && g < 100);
    }
    // Chosen: the band that suits the opponent, at a moment when it can hurt. The drops (60s)
    // and the twin turrets (90s) are the ones that pay against a ship that dodges; the gauge
    // passes the 60s on its way, and the 90s must be spent before a kill wraps the gauge.
    if (g == 100) {
        if (own.m_damage > opponent.m_damage) {
            return true; // the damage swap
        }
        // A press of the shield takes it down to the twin turrets.
        *drainOne = true;
        return false;
    }
    if (g >= 90) {
        return true;
    }
    // A new attack would cut the running one short.
    const bool effectRunning = battle.m_specials[m_side].m_activeEffect != EFFECT_NONE;
    if (effectRunning || knocked) {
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

std::uint8_t CCpuPlayer::Hand(std::uint8_t wanted) {
    std::uint8_t latched = 0;
    for (int b = 0; b < 7; ++b) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << b);
        if ((m_lastKeys & bit) != 0 && m_heldFrames[b] < CPU_MIN_PRESS_FRAMES) {
            latched |= bit;
        }
    }
    // The activation key and a gun pressed together are one action (a shield or a special
    // attack): while either is still latched, both stay down.
    const std::uint8_t guns[2] = {INPUT_KEY_DEFEND, INPUT_KEY_ATTACK};
    for (std::uint8_t gun : guns) {
        const std::uint8_t pair = INPUT_KEY_ACTIVATE | gun;
        if ((m_lastKeys & pair) == pair && (latched & pair) != 0) {
            latched |= pair;
        }
    }
    std::uint8_t keys = wanted | latched;
    // A direction still held keeps its opposite up.
    const std::uint8_t pairs[2][2] = {{INPUT_KEY_UP, INPUT_KEY_DOWN},
                                      {INPUT_KEY_LEFT, INPUT_KEY_RIGHT}};
    for (const auto& pair : pairs) {
        for (int k = 0; k < 2; ++k) {
            if ((latched & pair[k]) != 0 && (latched & pair[1 - k]) == 0) {
                keys &= static_cast<std::uint8_t>(~pair[1 - k]);
            }
        }
    }
    // The activation key with a held gun would make a shield or a special attack that was not
    // meant: it waits; and a gun waits for a held activation key that was not meant for it.
    const bool shieldWanted = (wanted & INPUT_KEY_ACTIVATE) != 0 && (wanted & INPUT_KEY_DEFEND);
    const bool attackWanted = (wanted & INPUT_KEY_ACTIVATE) != 0 && (wanted & INPUT_KEY_ATTACK);
    if ((latched & INPUT_KEY_ACTIVATE) == 0) {
        if (((latched & INPUT_KEY_DEFEND) != 0 && !shieldWanted) ||
            ((latched & INPUT_KEY_ATTACK) != 0 && !attackWanted)) {
            keys &= static_cast<std::uint8_t>(~INPUT_KEY_ACTIVATE);
        }
    } else {
        // Under a held activation key no gun is newly pressed: that would be another action.
        for (std::uint8_t gun : guns) {
            const bool keep = (m_lastKeys & gun) != 0 && ((wanted & gun) != 0 || (latched & gun));
            if (!keep) {
                keys &= static_cast<std::uint8_t>(~gun);
            }
        }
    }
    for (int b = 0; b < 7; ++b) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << b);
        if ((keys & bit) == 0) {
            m_heldFrames[b] = 0;
        } else {
            m_heldFrames[b] = (m_lastKeys & bit) != 0 ? m_heldFrames[b] + 1 : 1;
        }
    }
    m_lastKeys = keys;
    return keys;
}

PlayerInput CCpuPlayer::Decide(const CBattle& battle) {
    Observe(battle);
    PlayerInput input;
    if (!battle.m_started || battle.m_roundResult != RESULT_NONE) {
        // The game takes no keys now: the hand comes off them and the plan is given up.
        m_seenShip = false;
        m_lastKeys = 0;
        for (int& held : m_heldFrames) {
            held = 0;
        }
        m_planLeft = 0;
        m_shielding = false;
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
    if (m_level == CPU_LEVEL_BEGINNER) {
        input.keys = Hand(Beginner(battle));
        m_lastX = ship.m_posX;
        m_lastY = ship.m_posY;
        m_seenShip = true;
        return input;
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
    m_attackGap -= m_attackGap > 0 ? 1 : 0;

    WatchNearest(ship.m_posX, ship.m_posY);
    int gx = 0;
    int gy = 0;
    Goal(battle, &gx, &gy);
    const ShipModel model = OwnShip(battle);

    // The plan is kept until it ends, or until something newly noticed is in its way.
    const bool looks = m_traits.dodge != DODGE_NONE && m_watchCount > 0;
    const int horizon = m_traits.horizon;
    int hitIn =
        looks ? FirstHit(model, m_planDx, m_planDy, m_planLeft, horizon, -1, nullptr, nullptr) : 0;
    if (m_planLeft <= 0 || (hitIn != 0 && m_newNotice)) {
        Plan(battle, model, gx, gy);
        hitIn = looks
                    ? FirstHit(model, m_planDx, m_planDy, m_planLeft, horizon, -1, nullptr, nullptr)
                    : 0;
    }
    m_planLeft -= 1;
    const int dx = m_planDx;
    const int dy = m_planDy;
    m_lastDx = dx;
    m_lastDy = dy;

    const int keyDx = m_reversed ? -dx : dx;
    const int keyDy = m_reversed ? -dy : dy;
    m_pressedDx = keyDx;
    m_pressedDy = keyDy;
    std::uint8_t keys = MoveKeys(keyDx, keyDy);

    // The shield against a hit it cannot step out of: raised a little before it, if at all.
    if (hitIn == 0) {
        m_shielding = false;
        m_shieldLead = 0;
    } else if (m_shieldLead == 0) {
        // A new threat on its way: whether and how early it will shield this one.
        m_shieldLead = m_random.Chance(m_traits.shieldPercent)
                           ? 1 + m_random.Below(m_traits.shieldLead > 0 ? m_traits.shieldLead : 1)
                           : -1;
    }
    if (hitIn != 0 && m_shieldLead > 0 && hitIn <= m_shieldLead && ship.m_specialGauge > 0) {
        m_shielding = true;
    }

    // Shield or special attack: both need the activation key, which holds the guns.
    bool drainOne = false;
    const bool attack = WantAttack(battle, &drainOne);
    const bool shield = (m_shielding && ship.m_specialGauge > 0) || drainOne;
    if (shield) {
        keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_DEFEND;
    } else if (attack) {
        keys |= INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
    } else {
        // The guns: the vulcan under an enemy, the laser when its column holds one (not with a
        // hit on its way, when the shield may be wanted).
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
                laser = hitIn == 0 || hitIn > 2 * CPU_MIN_PRESS_FRAMES;
            }
        }
        const bool firing = (m_lastKeys & INPUT_KEY_DEFEND) != 0;
        if (vulcan && (firing || m_random.Chance(m_traits.triggerPercent))) {
            keys |= INPUT_KEY_DEFEND;
        }
        if (laser && m_random.Chance(m_traits.triggerPercent)) {
            keys |= INPUT_KEY_ATTACK;
        }
    }
    keys = Hand(keys);
    const std::uint8_t special = INPUT_KEY_ACTIVATE | INPUT_KEY_ATTACK;
    if ((keys & special) == special && ship.m_specialGauge >= 10) {
        // The attack goes out in this frame.
        m_attackGap = m_traits.attackGapFrames;
        m_gaugeMark = NextGaugeMark(battle.m_ships[1 - m_side].m_damage);
    }
    input.keys = keys;
    return input;
}
