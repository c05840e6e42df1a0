#pragma once

// The match as one value: everything that decides its future frames, copied out of the
// match's objects and back, and hashed. Pictures, sounds, devices, the enemy type table (the
// "Enemy.dat" data, read again at every round) and the players' key bindings are not in it:
// after a restore the next frame draws and sounds as it would have (sounds of a frame that was
// already heard stay silent, see platform/FrameSounds.h).
//
//   CMatchState state;
//   state.Save(battle);           // no allocation, a few microseconds
//   state.Restore(battle);        // no allocation once the battle has run its first frame
//   state.Hash();                 // stable 64-bit hash, the same on every build and machine
//   state.Serialize(bytes);       // MATCH_STATE_BYTES, little-endian 32-bit words in order
//   state.Deserialize(bytes);
//
// Every field is a 32-bit integer and the struct has no padding, so it is also the canonical
// serialisation: field by field in declaration order, each little-endian. A change of fields
// is a change of MATCH_STATE_LAYOUT (replays store it).

#include "enemies/CBulletPool.h"
#include "enemies/CEnemyManager.h"
#include "match/CSpecialWeapon.h"

#include <cstddef>
#include <cstdint>

class CBattle;

constexpr std::uint32_t MATCH_STATE_LAYOUT = 1;

struct CMatchState {
    struct Ship {
        std::int32_t velX, velY, bank, wins, laserEnergy, energyTimer, animTimer, animFrame;
        std::int32_t reverseTimer, knockActive, knockDx, knockTimer, destroyed, posX, posY, damage;
        std::int32_t specialGauge, shieldActive, level;
    };

    struct Rect {
        std::int32_t left, top, right, bottom;
    };

    struct Enemies {
        std::int32_t level, spawnTimer, spawnChance, spawnChecks, killPoints;
        std::int32_t laserX, laserY, laserTop, laserFired, lastIndex;
        std::int32_t active[MAX_ENEMIES], type[MAX_ENEMIES], state[MAX_ENEMIES];
        std::int32_t turnTimer[MAX_ENEMIES], hp[MAX_ENEMIES], fireTimer[MAX_ENEMIES];
        std::int32_t frame[MAX_ENEMIES];
        std::int32_t posX[MAX_ENEMIES], posY[MAX_ENEMIES], dirX[MAX_ENEMIES], dirY[MAX_ENEMIES];
        Rect explosionArea[MAX_ENEMIES];
        Rect explosionDest[MAX_ENEMIES];
        Rect explosionSource[MAX_ENEMIES];
    };

    struct Bullets {
        std::int32_t lastIndex;
        std::int32_t kind[MAX_BULLETS], active[MAX_BULLETS];
        std::int32_t posX[MAX_BULLETS], posY[MAX_BULLETS], dirX[MAX_BULLETS], dirY[MAX_BULLETS];
    };

    struct Special {
        std::int32_t caption, captionTimer, overlay, effectTimer, effectPhase, activeEffect;
        std::int32_t splitShots[SPLIT_SHOTS];
        std::int32_t launcherX, launcherY, launcher2X, launcher2Y;
        std::int32_t spiralShots[SPIRAL_SHOTS];
    };

    // The round flow and the controls' counters.
    std::int32_t started, roundResult, endFrame, resultSlide, jingleStarted, frames;
    std::int32_t vulcanDelay[2];
    std::int32_t farStarX[2], farStarY[2], nearStarX[2], nearStarY[2];
    std::uint32_t starSeed; // the generator's state the star dots were drawn from
    std::uint32_t rand;     // the match's generator (CBattle::m_rand)
    std::int32_t explosionToggle, explosionCounter; // shared by both ships
    Ship ships[2];
    Enemies enemies[2];
    Bullets bullets[2];
    Special specials[2];

    void Save(const CBattle& battle);
    void Restore(CBattle& battle) const;
    std::uint64_t Hash() const;
    // The song the match asks for in this state (CBattle::WantedSong).
    int WantedSong(bool* loop) const;
    void Serialize(std::uint8_t* out) const;
    void Deserialize(const std::uint8_t* in);
};

constexpr std::size_t MATCH_STATE_BYTES = sizeof(CMatchState);

// The hash used for states: 64-bit words (two 32-bit words, the first in the low half) mixed
// one at a time, then avalanched. Written out in docs/replay-format.md.
std::uint64_t StateHash64(const std::uint32_t* words, std::size_t count, std::uint64_t seed = 0);
