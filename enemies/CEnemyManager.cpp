#include "enemies/CEnemyManager.h"

#include "enemies/CBulletPool.h"
#include "enemies/CEnemyTableLoader.h"
#include "host/system/ProcessExit.h"
#include "platform/CDataFileReporter.h"
#include "platform/CRandom.h"
#include "platform/CSoundEffect.h"
#include "platform/CSurface.h"
#include "platform/GameIds.h"
#include "ship/CPlayerShip.h"

namespace {
constexpr int SPAWN_PERIOD = 10;     // a spawn check every eleventh frame
constexpr int CHECKS_PER_STEP = 100; // the divisor falls every 101st check
constexpr int MIN_SPAWN_CHANCE = 2;
constexpr int START_SPAWN_CHANCE = 10;

constexpr int EXPLOSION_PICTURE_SIZE = 50;

constexpr int FIELD_WIDTH = 240;
constexpr int FIELD_HEIGHT = 320;

// The laser strikes 15 pixels right of where its beam is drawn.
constexpr int LASER_COLUMN_OFFSET = 15;
constexpr int SHIP_TOUCH_DAMAGE = 8;
// The four corners of the ship that touch enemies: its box is 30 wide and 35 high for this.
constexpr int SHIP_TEST_WIDTH = 30;
constexpr int SHIP_TEST_HEIGHT = 35;
constexpr int SHIP_ROCK_TEST_HEIGHT = 32;

// The fragments of a burst, each with its start beside the centre and its direction: first
// the four that fly straight, then the four that fly diagonally.
struct Fragment {
    host::Point offset;
    host::Point dir;
};
constexpr Fragment FRAGMENTS[8] = {
    {{0, -10}, {0, -1}},    {{15, 0}, {1, 0}},    {{0, 10}, {0, 1}},    {{-15, 0}, {-1, 0}},
    {{-15, -10}, {-1, -1}}, {{15, -10}, {1, -1}}, {{-15, 10}, {-1, 1}}, {{15, 10}, {1, 1}},
};
constexpr int STRAIGHT_FRAGMENTS = 0; // the first of the four straight ones
constexpr int DIAGONAL_FRAGMENTS = 4; // the first of the four diagonal ones
// The centres of the bursts from a rock's top-left corner.
constexpr host::Point MEDIUM_BURST_CENTRE = {18, 4};
constexpr host::Point LARGE_BURST_CENTRE = {26, 12};

bool ValidSlot(int slot) {
    return slot >= 0 && slot < MAX_ENEMIES;
}
bool IsRock(int type) {
    return type >= ENEMY_SMALL_ROCK && type <= ENEMY_LARGE_ROCK;
}

int KillPoints(int type) {
    switch (type) {
    case ENEMY_SMALL_ROCK:
        return 1;
    case ENEMY_MEDIUM_ROCK:
        return 2;
    case ENEMY_LARGE_ROCK:
        return 3;
    default:
        return 0;
    }
}
} // namespace

CEnemyManager::CEnemyManager() : m_dataReporter(ENEMY_DATA_FILE_NAME) {
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        m_types[k].m_typeIndex = k;
    }
    Reset();
}

CEnemyManager::~CEnemyManager() = default;

void CEnemyManager::Reset() {
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        m_active[i] = 0;
        m_state[i] = 0;
        m_turnTimer[i] = 0;
        m_fireTimer[i] = 0;
    }
    m_dataFile.SetKey(ENEMY_DATA_KEY);
    m_lastIndex = 0;
    m_spawnTimer = 0;
    m_spawnChance = START_SPAWN_CHANCE;
    m_spawnChecks = 0;
    m_laserFired = 0;
    LoadEnemyData();
}

void CEnemyManager::UseRandom(CRandom* rand) {
    m_rand = rand;
    for (CEnemy& type : m_types) {
        type.m_rand = rand;
    }
}

int CEnemyManager::Bind(CSurface* sheet, CSurface* playfield, CSoundEffect* sounds,
                        CPlayerShip* ship, CBulletPool* bullets) {
    m_sheet = sheet;
    m_playfield = playfield;
    m_sounds = sounds;
    m_bullets = bullets;
    m_killPoints = 0;
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        m_types[k].Bind(playfield, sheet, k, ship, bullets);
    }
    return 1;
}

const std::uint8_t* CEnemyManager::s_dataBlock = nullptr;
std::size_t CEnemyManager::s_dataBlockSize = 0;

void CEnemyManager::UseEnemyData(const std::uint8_t* data, std::size_t size) {
    s_dataBlock = data;
    s_dataBlockSize = data ? size : 0;
}

void CEnemyManager::EnemyDataInUse(const std::uint8_t** data, std::size_t* size) {
    *data = s_dataBlock;
    *size = s_dataBlockSize;
}

bool CEnemyManager::LoadEnemyData() {
    // Work on a copy: the table in use changes only when the whole file passes.
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        m_loadTable[k] = m_types[k];
    }
    m_loadProblem[0] = '\0';
    bool good = false;
    const int opened =
        s_dataBlock ? m_dataFile.OpenMemory(s_dataBlock, s_dataBlockSize, CDataFile::MODE_READ)
                    : m_dataFile.Open(ENEMY_DATA_FILE_NAME, CDataFile::MODE_READ);
    if (opened == 0) {
        CDataFileReporter::DescribeFileError(m_dataFile.OpenError(), m_loadProblem,
                                             sizeof m_loadProblem);
    } else {
        const int loaded =
            CEnemyTableLoader::Read(m_dataFile, m_loadTable, m_loadProblem, sizeof m_loadProblem);
        m_dataFile.Close();
        good = loaded >= 0 &&
               CEnemyTableLoader::Check(m_loadTable, loaded, m_loadProblem, sizeof m_loadProblem);
    }
    if (good) {
        for (int k = 0; k < ENEMY_TYPES; ++k) {
            m_types[k] = m_loadTable[k];
        }
        m_tableLoaded = true;
        return true;
    }
    if (!m_tableLoaded) {
        // The game cannot start without its enemies.
        m_dataReporter.ShowFatal(m_loadProblem);
    }
    m_dataReporter.ReportKept(m_loadProblem);
    return false;
}

int CEnemyManager::Spawn(int x, int y, int dx, int dy, int type) {
    if (type < 0 || type >= ENEMY_TYPES) {
        return 1;
    }
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        if (m_active[i] == 0) {
            m_active[i] = 1;
            m_type[i] = type;
            m_hp[i] = m_types[type].m_hitPoints;
            m_pos[i] = {x, y};
            m_dir[i] = {dx, dy};
            m_state[i] = 0;
            m_frame[i] = 0;
            // The turn and fire counts stay as the slot's last enemy left them.
            if (i > m_lastIndex) {
                m_lastIndex = i;
            }
            return 1;
        }
    }
    return 1;
}

int CEnemyManager::Remove(int slot) {
    if (!ValidSlot(slot)) {
        return slot;
    }
    m_active[slot] = 0;
    m_state[slot] = 0;
    if (slot == m_lastIndex && m_lastIndex != 0) {
        --m_lastIndex;
    }
    return slot;
}

void CEnemyManager::Update() {
    const int n = m_spawnTimer;
    m_spawnTimer += 1;
    if (n >= SPAWN_PERIOD) {
        m_spawnTimer = 0;
        // Level 0 can come from a short settings file; it plays like level 1.
        const int divisor = m_level <= 1 ? m_spawnChance : m_spawnChance + 3;
        if (m_rand->Next() % divisor == 0) {
            const int t = m_rand->Next() % 10;
            int type = 0;
            int x = 0;
            if (t <= 5) {
                type = 0;
                x = m_rand->Next() % 180 + 10;
            } else if (t <= 8) {
                type = 1;
                x = m_rand->Next() % 170;
            } else {
                type = 2;
                x = m_rand->Next() % 140;
            }
            Spawn(x, 1, 0, 1, type);
        }
        const int m = m_spawnChecks;
        m_spawnChecks += 1;
        if (m >= CHECKS_PER_STEP) {
            m_spawnChecks = 0;
            if (m_spawnChance > MIN_SPAWN_CHANCE) {
                m_spawnChance -= 1;
            }
        }
    }

    // The bound is read again after every slot.
    for (int i = 0; i <= m_lastIndex; ++i) {
        if (m_active[i] != 1) {
            continue;
        }
        if (m_state[i] >= EXPLODING) {
            UpdateExplosion(i);
            continue;
        }
        CEnemy& type = m_types[m_type[i]];
        type.Move(m_pos[i], m_dir[i], m_frame[i], m_state[i], m_fireTimer[i], m_turnTimer[i]);
        const int x = m_pos[i].x;
        const int y = m_pos[i].y;
        if (!host::PointInRect(m_field, x, y)) {
            Remove(i);
        } else if (!host::PointInRect(m_field, x + type.m_width + 1, y + type.m_height + 1)) {
            Remove(i);
        }
    }
}

void CEnemyManager::UpdateExplosion(int i) {
    const int t = m_state[i];
    const int c = t / EXPLODING;
    const int k = t % EXPLODING;
    if (k >= 40 * c) {
        Remove(i);
        return;
    }
    if (t % 5 == 0) {
        host::Rect& area = m_explosionArea[i];
        host::Rect& source = m_explosionSource[i];
        host::Rect& dest = m_explosionDest[i];
        source = m_explosionPicture;
        area.left -= 2;
        area.top -= 2;
        area.right += 2;
        area.bottom += 2;
        dest = area;
        // Trim to the playfield and cut the picture in proportion.
        const double h = EXPLOSION_PICTURE_SIZE;
        const double w = EXPLOSION_PICTURE_SIZE;
        const int areaHeight = area.bottom - area.top;
        const int areaWidth = area.right - area.left;
        if (areaHeight > 0) {
            const double rowScale = h / areaHeight;
            if (area.top <= 0) {
                dest.top = 0;
                source.top -= static_cast<int>(rowScale * area.top);
            }
            if (area.bottom >= FIELD_HEIGHT) {
                dest.bottom = FIELD_HEIGHT - 1;
                source.bottom -= static_cast<int>(rowScale * (area.bottom - FIELD_HEIGHT));
            }
        }
        if (areaWidth > 0) {
            const double columnScale = w / areaWidth;
            if (area.left <= 0) {
                dest.left = 0;
                source.left -= static_cast<int>(columnScale * area.left);
            }
            if (area.right >= FIELD_WIDTH) {
                dest.right = FIELD_WIDTH - 1;
                source.right -= static_cast<int>(columnScale * (area.right - FIELD_WIDTH));
            }
        }
    }
    // A copy that cannot be made is simply not drawn.
    if (m_playfield != nullptr && m_sheet != nullptr) {
        m_playfield->Blt(m_explosionDest[i], *m_sheet, m_explosionSource[i], true);
    }
    m_state[i] += 2;
}

void CEnemyManager::PlaySound(int slot) {
    if (m_sounds != nullptr && slot >= 0 && slot < SOUND_SLOT_COUNT) {
        m_sounds[slot].Play();
    }
}

void CEnemyManager::Damage(int amount, int slot) {
    if (!ValidSlot(slot)) {
        return;
    }
    PlaySound(SOUND_ENEMY_HIT);
    m_hp[slot] -= amount;
    if (m_hp[slot] > 0) {
        return;
    }
    const int type = m_type[slot];
    const CEnemy& record = m_types[type];
    const int c = record.m_explosionSize;
    PlaySound(SOUND_EXPLOSION + c - 1);
    m_state[slot] = EXPLODING * c;
    const int x = m_pos[slot].x;
    const int y = m_pos[slot].y;
    m_explosionArea[slot] = {x, y, x + record.m_width, y + record.m_height};

    if (type == ENEMY_MEDIUM_ROCK) {
        // Four fragments, straight or diagonal as the draw falls.
        const int first = m_rand->Next() % 2 == 0 ? STRAIGHT_FRAGMENTS : DIAGONAL_FRAGMENTS;
        SpawnFragments(x + MEDIUM_BURST_CENTRE.x, y + MEDIUM_BURST_CENTRE.y, first, 4);
    } else if (type == ENEMY_LARGE_ROCK) {
        SpawnFragments(x + LARGE_BURST_CENTRE.x, y + LARGE_BURST_CENTRE.y, STRAIGHT_FRAGMENTS, 8);
    }
    m_killPoints += KillPoints(type);
}

void CEnemyManager::SpawnFragments(int centreX, int centreY, int first, int count) {
    for (int f = first; f < first + count; ++f) {
        const Fragment& fragment = FRAGMENTS[f];
        Spawn(centreX + fragment.offset.x, centreY + fragment.offset.y, fragment.dir.x,
              fragment.dir.y, ENEMY_FRAGMENT);
    }
}

void CEnemyManager::ChargeGauge(CPlayerShip& ship) {
    ship.m_specialGauge += 3 * m_killPoints;
    if (ship.m_specialGauge > 100) {
        ship.m_specialGauge -= 100;
    }
    m_killPoints = 0;
}

void CEnemyManager::FireLaser(int x, int y) {
    m_laserX = x;
    m_laserY = y;
    m_laserFired = 1;
}

int CEnemyManager::Draw() {
    if (m_laserFired == 1) {
        const int height = m_laserY - m_laserTop;
        // A beam with no height (a top left over from an earlier frame) is not drawn.
        if (height > 0) {
            CSurface* beamSheet = m_bullets != nullptr ? m_bullets->m_sheet : nullptr;
            if (m_playfield == nullptr || beamSheet == nullptr) {
                host::FailedSpriteCopy();
            }
            m_playfield->BltFast(m_laserX, m_laserTop, *beamSheet, {39, 0, 41, height}, false);
        }
        m_laserFired = 0;
    }
    for (int i = 0; i <= m_lastIndex; ++i) {
        if (!IsFlying(i)) {
            continue;
        }
        const CEnemy& type = m_types[m_type[i]];
        const int x = m_pos[i].x;
        const int y = m_pos[i].y;
        // A fragment born past the top edge in this frame is culled by the next move; it is
        // not drawn where no copy can reach.
        if (x < 0 || y < 0 || x + type.m_width > FIELD_WIDTH || y + type.m_height > FIELD_HEIGHT) {
            continue;
        }
        m_types[m_type[i]].Draw(x, y, m_frame[i]);
    }
    return 1;
}

namespace {
// An enemy's box and, for rocks, the radii of its ellipse, taken once per enemy of a scan.
struct EnemyShape {
    int x, y, w, h, hw, hh;
    bool round;
};

bool ShapeContains(const EnemyShape& e, int px, int py) {
    if (e.round) {
        // The ellipse lies within the closed rectangle x..x + 2hw, y..y + 2hh, so points
        // outside it need no division. Its edge counts as inside.
        if (px < e.x || px > e.x + 2 * e.hw || py < e.y || py > e.y + 2 * e.hh) {
            return false;
        }
        const double qx = static_cast<double>(px - e.x - e.hw) / e.hw;
        const double qy = static_cast<double>(py - e.y - e.hh) / e.hh;
        return qx * qx + qy * qy <= 1.0;
    }
    return e.x <= px && px < e.x + e.w && e.y <= py && py < e.y + e.h;
}

EnemyShape ShapeOf(const CEnemy& type, int typeIndex, const host::Point& pos) {
    EnemyShape e{pos.x, pos.y, type.m_width, type.m_height, type.m_width / 2, type.m_height / 2,
                 false};
    // Rocks too small for radii (never in a checked table) fall back to their box.
    e.round = IsRock(typeIndex) && e.hw != 0 && e.hh != 0;
    return e;
}
} // namespace

bool CEnemyManager::PointInEnemy(int slot, int px, int py) const {
    return ShapeContains(ShapeOf(m_types[m_type[slot]], m_type[slot], m_pos[slot]), px, py);
}

bool CEnemyManager::IsFlying(int slot) const {
    return m_active[slot] == 1 && m_state[slot] < EXPLODING;
}

bool CEnemyManager::CornerTouches(int slot, int x, int y, int w, int h) const {
    // In the order the collision rules take them.
    const host::Point corners[4] = {{x, y}, {x, y + h}, {x + w, y}, {x + w, y + h}};
    for (const host::Point& c : corners) {
        const bool inside = m_state[slot] >= EXPLODING
                                ? host::PointInRect(m_explosionArea[slot], c.x, c.y)
                                : PointInEnemy(slot, c.x, c.y);
        if (inside) {
            return true;
        }
    }
    return false;
}

void CEnemyManager::CheckShots(CBulletPool& bullets) {
    for (int i = 0; i <= m_lastIndex; ++i) {
        if (m_active[i] != 1) {
            continue;
        }
        if (m_state[i] < EXPLODING) {
            // The pass runs to the end even once enemy i is destroyed: a second bullet inside
            // destroys it again. Damage never moves enemy i, so its shape holds for the pass.
            const EnemyShape shape = ShapeOf(m_types[m_type[i]], m_type[i], m_pos[i]);
            for (int j = 0; j <= bullets.m_lastIndex; ++j) {
                if (bullets.m_active[j] != 0 && bullets.m_kind[j] == KIND_SHOT &&
                    ShapeContains(shape, bullets.m_pos[j].x, bullets.m_pos[j].y)) {
                    Damage(1, i);
                    bullets.Remove(j);
                }
            }
        } else {
            for (int j = 0; j <= m_lastIndex; ++j) {
                if (j == i || !IsFlying(j)) {
                    continue;
                }
                const CEnemy& type = m_types[m_type[j]];
                if (CornerTouches(i, m_pos[j].x, m_pos[j].y, type.m_width, type.m_height)) {
                    Damage(1, j);
                }
            }
        }
    }

    if (m_laserFired == 1) {
        const int column = m_laserX + LASER_COLUMN_OFFSET;
        m_laserTop = 0;
        int struck = -1;
        // Slot order: of two with the same bottom edge the lower slot is struck.
        for (int i = 0; i <= m_lastIndex; ++i) {
            if (!IsFlying(i)) {
                continue;
            }
            const CEnemy& type = m_types[m_type[i]];
            const int x = m_pos[i].x;
            if (!(x < column && column < x + type.m_width)) {
                continue;
            }
            const int bottom = m_pos[i].y + type.m_height;
            if (m_laserTop < bottom && bottom < m_laserY) {
                m_laserTop = bottom;
                struck = i;
            }
        }
        if (struck >= 0) {
            Damage(1, struck);
        }
    }
}

void CEnemyManager::CheckShip(CPlayerShip& ship) {
    if (ship.m_shieldActive == 1) {
        return;
    }
    const int sx = ship.m_posX;
    const int sy = ship.m_posY;
    for (int i = 0; i <= m_lastIndex; ++i) {
        if (m_active[i] != 1) {
            continue;
        }
        // Against a flying rock the ship's lower corners stand three rows higher.
        const int height =
            m_state[i] < EXPLODING && IsRock(m_type[i]) ? SHIP_ROCK_TEST_HEIGHT : SHIP_TEST_HEIGHT;
        if (CornerTouches(i, sx, sy, SHIP_TEST_WIDTH, height)) {
            ship.Hit(SHIP_TOUCH_DAMAGE);
        }
    }
}
