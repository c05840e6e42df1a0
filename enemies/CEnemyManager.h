#pragma once

#include "enemies/CDataFile.h"
#include "enemies/CEnemy.h"
#include "enemies/EnemyDataFormat.h"
#include "host/video/Geometry.h"
#include "platform/CDataFileReporter.h"

#include <cstddef>
#include <cstdint>

class CRandom;
class CSurface;
class CSoundEffect;
class CPlayerShip;
class CBulletPool;

constexpr int MAX_ENEMIES = 40;
// m_state of a slot below EXPLODING: the enemy flies (an evasive one keeps its dodge memory
// there, see CEnemy::MoveEvasive). From EXPLODING up it explodes: EXPLODING * c + 2 * f after
// f frames of an explosion of size c, which ends once 2 * f reaches 40 * c (20 * c frames).
constexpr int EXPLODING = 1000;

// The enemies of one playfield: the type table from "Enemy.dat", 40 slots of live and
// exploding enemies, the spawn schedule, explosions, the laser and the kill points.
class CEnemyManager {
public:
    CEnemyManager();
    virtual ~CEnemyManager();
    CEnemyManager(const CEnemyManager&) = delete;
    CEnemyManager& operator=(const CEnemyManager&) = delete;

    // The match's generator, which spawns and the types' movement draw from.
    void UseRandom(CRandom* rand);
    void Reset();
    int Bind(CSurface* sheet, CSurface* playfield, CSoundEffect* sounds, CPlayerShip* ship,
             CBulletPool* bullets);
    int Spawn(int x, int y, int dx, int dy, int type);
    int Remove(int slot);
    void Update();
    int Draw();
    void Damage(int amount, int slot);
    void ChargeGauge(CPlayerShip& ship);
    void FireLaser(int x, int y);
    // Reads "Enemy.dat" from the current directory into a copy of the table and takes it only
    // when it holds what the game needs. A bad file at the first load is fatal (message box,
    // exit status 1); later the table in use is kept and the problem goes to standard error.
    // Returns true when the new table was taken.
    bool LoadEnemyData();
    // Every manager reads this block instead of "Enemy.dat" until it is set back to null
    // (a replay carries the data it was played with). The bytes must outlive their use.
    static void UseEnemyData(const std::uint8_t* data, std::size_t size);
    // The block set by UseEnemyData (null when the managers read the file).
    static void EnemyDataInUse(const std::uint8_t** data, std::size_t* size);
    void CheckShots(CBulletPool& bullets);
    void CheckShip(CPlayerShip& ship);

    void UpdateExplosion(int slot);
    // Point in the enemy of slot i: the rounded test for rocks (types 0 to 2), else its box.
    bool PointInEnemy(int slot, int px, int py) const;
    // The slot holds an enemy in play that is not exploding.
    bool IsFlying(int slot) const;

    int m_level = 2;
    int m_spawnTimer = 0;
    int m_spawnChance = 10;
    int m_spawnChecks = 0;
    int m_killPoints = 0;
    CBulletPool* m_bullets = nullptr;
    int m_laserX = 0;
    int m_laserY = 0;
    int m_laserTop = 0;
    int m_laserFired = 0;
    CDataFile m_dataFile;
    CDataFileReporter m_dataReporter; // tells the player about a file that cannot be used
    host::Rect m_field = {0, 0, 239, 319};
    host::Rect m_explosionPicture = {0, 63, 50, 113};
    host::Rect m_explosionDest[MAX_ENEMIES] = {};
    host::Rect m_explosionSource[MAX_ENEMIES] = {};
    CSurface* m_playfield = nullptr;
    CSurface* m_sheet = nullptr;
    CSoundEffect* m_sounds = nullptr; // the ten sound-effect slots
    CRandom* m_rand = nullptr;        // the match's (UseRandom)
    int m_lastIndex = 0;
    CEnemy m_types[ENEMY_TYPES];

    int m_active[MAX_ENEMIES] = {};
    int m_type[MAX_ENEMIES] = {};
    int m_state[MAX_ENEMIES] = {};
    int m_turnTimer[MAX_ENEMIES] = {};
    int m_hp[MAX_ENEMIES] = {};
    int m_fireTimer[MAX_ENEMIES] = {};
    int m_frame[MAX_ENEMIES] = {};
    host::Point m_pos[MAX_ENEMIES] = {};
    host::Point m_dir[MAX_ENEMIES] = {};
    host::Rect m_explosionArea[MAX_ENEMIES] = {};

private:
    static const std::uint8_t* s_dataBlock;
    static std::size_t s_dataBlockSize;
    void PlaySound(int slot);
    // Fragments first to first + count - 1 of the burst table around the centre.
    void SpawnFragments(int centreX, int centreY, int first, int count);
    // A corner of the box x..x + w, y..y + h lies in what the slot covers: its explosion area
    // while it explodes, else the enemy itself.
    bool CornerTouches(int slot, int x, int y, int w, int h) const;
    bool m_tableLoaded = false; // a table that passed the checks is in use
    CEnemy m_loadTable[ENEMY_TYPES];
    char m_loadProblem[256] = {};
};
