/*
 * Copies a match's changing values into a plain block of numbers and back, so that a match can be
 * rewound, stored as bytes or compared by hash. Save and Restore mirror each other through a pair
 * of helpers per component; a value added to one side has to be added to the other, or a restored
 * match will drift from the saved one. Hash, Serialize and Deserialize work on the block as a
 * whole. Key bindings, surfaces, devices and music stay outside it.
 */
#include "match/CMatchState.h"

#include "host/bytes/LittleEndian.h"
#include "match/CBattle.h"

#include <cstring>
#include <type_traits>

// Serialize and Deserialize copy the object with memcpy, which is only defined for such a type.
static_assert(std::is_trivially_copyable_v<CMatchState>);
static_assert(sizeof(CMatchState) % 8 == 0, "the hash takes the state as whole 64-bit words");

namespace {

void CopyRect(const host::Rect& from, CMatchState::Rect& to) {
    to = {from.left, from.top, from.right, from.bottom};
}

void CopyRect(const CMatchState::Rect& from, host::Rect& to) {
    to = {from.left, from.top, from.right, from.bottom};
}

// The list is positional: it has to follow the order in which Ship declares its fields. Two values
// swapped here could still compile and come back in the wrong members.
void SaveShip(const CPlayerShip& s, CMatchState::Ship& o) {
    o = {s.m_velX,        s.m_velY,         s.m_bank,         s.m_wins,         s.m_laserEnergy,
         s.m_energyTimer, s.m_animTimer,    s.m_animFrame,    s.m_reverseTimer, s.m_knockActive,
         s.m_knockDx,     s.m_knockTimer,   s.m_destroyed,    s.m_posX,         s.m_posY,
         s.m_damage,      s.m_specialGauge, s.m_shieldActive, s.m_level};
}

// Assigns by name and touches only the saved fields, so what Bind gave the ship is left alone.
void RestoreShip(const CMatchState::Ship& o, CPlayerShip& s) {
    s.m_velX = o.velX;
    s.m_velY = o.velY;
    s.m_bank = o.bank;
    s.m_wins = o.wins;
    s.m_laserEnergy = o.laserEnergy;
    s.m_energyTimer = o.energyTimer;
    s.m_animTimer = o.animTimer;
    s.m_animFrame = o.animFrame;
    s.m_reverseTimer = o.reverseTimer;
    s.m_knockActive = o.knockActive;
    s.m_knockDx = o.knockDx;
    s.m_knockTimer = o.knockTimer;
    s.m_destroyed = o.destroyed;
    s.m_posX = o.posX;
    s.m_posY = o.posY;
    s.m_damage = o.damage;
    s.m_specialGauge = o.specialGauge;
    s.m_shieldActive = o.shieldActive;
    s.m_level = o.level;
}

// The array sizes come from the state's side, here and in RestoreEnemies, so each array needs the
// same element type and length in both classes.
void SaveEnemies(const CEnemyManager& m, CMatchState::Enemies& o) {
    o.level = m.m_level;
    o.spawnTimer = m.m_spawnTimer;
    o.spawnChance = m.m_spawnChance;
    o.spawnChecks = m.m_spawnChecks;
    o.killPoints = m.m_killPoints;
    o.laserX = m.m_laserX;
    o.laserY = m.m_laserY;
    o.laserTop = m.m_laserTop;
    o.laserFired = m.m_laserFired;
    o.lastIndex = m.m_lastIndex;
    std::memcpy(o.active, m.m_active, sizeof o.active);
    std::memcpy(o.type, m.m_type, sizeof o.type);
    std::memcpy(o.state, m.m_state, sizeof o.state);
    std::memcpy(o.turnTimer, m.m_turnTimer, sizeof o.turnTimer);
    std::memcpy(o.hp, m.m_hp, sizeof o.hp);
    std::memcpy(o.fireTimer, m.m_fireTimer, sizeof o.fireTimer);
    std::memcpy(o.frame, m.m_frame, sizeof o.frame);
    // Points are split into one array per coordinate; RestoreEnemies puts them together again.
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        o.posX[i] = m.m_pos[i].x;
        o.posY[i] = m.m_pos[i].y;
        o.dirX[i] = m.m_dir[i].x;
        o.dirY[i] = m.m_dir[i].y;
        CopyRect(m.m_explosionArea[i], o.explosionArea[i]);
        CopyRect(m.m_explosionDest[i], o.explosionDest[i]);
        CopyRect(m.m_explosionSource[i], o.explosionSource[i]);
    }
}

void RestoreEnemies(const CMatchState::Enemies& o, CEnemyManager& m) {
    m.m_level = o.level;
    m.m_spawnTimer = o.spawnTimer;
    m.m_spawnChance = o.spawnChance;
    m.m_spawnChecks = o.spawnChecks;
    m.m_killPoints = o.killPoints;
    m.m_laserX = o.laserX;
    m.m_laserY = o.laserY;
    m.m_laserTop = o.laserTop;
    m.m_laserFired = o.laserFired;
    m.m_lastIndex = o.lastIndex;
    std::memcpy(m.m_active, o.active, sizeof o.active);
    std::memcpy(m.m_type, o.type, sizeof o.type);
    std::memcpy(m.m_state, o.state, sizeof o.state);
    std::memcpy(m.m_turnTimer, o.turnTimer, sizeof o.turnTimer);
    std::memcpy(m.m_hp, o.hp, sizeof o.hp);
    std::memcpy(m.m_fireTimer, o.fireTimer, sizeof o.fireTimer);
    std::memcpy(m.m_frame, o.frame, sizeof o.frame);
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        m.m_pos[i] = {o.posX[i], o.posY[i]};
        m.m_dir[i] = {o.dirX[i], o.dirY[i]};
        CopyRect(o.explosionArea[i], m.m_explosionArea[i]);
        CopyRect(o.explosionDest[i], m.m_explosionDest[i]);
        CopyRect(o.explosionSource[i], m.m_explosionSource[i]);
    }
}

// Every slot is copied, active or not, so leftovers in unused slots are part of the state and of
// its hash.
void SaveBullets(const CBulletPool& b, CMatchState::Bullets& o) {
    o.lastIndex = b.m_lastIndex;
    std::memcpy(o.kind, b.m_kind, sizeof o.kind);
    std::memcpy(o.active, b.m_active, sizeof o.active);
    for (int i = 0; i < MAX_BULLETS; ++i) {
        o.posX[i] = b.m_pos[i].x;
        o.posY[i] = b.m_pos[i].y;
        o.dirX[i] = b.m_dir[i].x;
        o.dirY[i] = b.m_dir[i].y;
    }
}

void RestoreBullets(const CMatchState::Bullets& o, CBulletPool& b) {
    b.m_lastIndex = o.lastIndex;
    std::memcpy(b.m_kind, o.kind, sizeof o.kind);
    std::memcpy(b.m_active, o.active, sizeof o.active);
    for (int i = 0; i < MAX_BULLETS; ++i) {
        b.m_pos[i] = {o.posX[i], o.posY[i]};
        b.m_dir[i] = {o.dirX[i], o.dirY[i]};
    }
}

// An effect in progress is kept with its timer, phase and shots, so it goes on from the same point
// after a restore.
void SaveSpecial(const CSpecialWeapon& w, CMatchState::Special& o) {
    o.caption = w.m_caption;
    o.captionTimer = w.m_captionTimer;
    o.overlay = w.m_overlay;
    o.effectTimer = w.m_effectTimer;
    o.effectPhase = w.m_effectPhase;
    o.activeEffect = w.m_activeEffect;
    std::memcpy(o.splitShots, w.m_splitShots, sizeof o.splitShots);
    o.launcherX = w.m_launcherX;
    o.launcherY = w.m_launcherY;
    o.launcher2X = w.m_launcher2X;
    o.launcher2Y = w.m_launcher2Y;
    std::memcpy(o.spiralShots, w.m_spiralShots, sizeof o.spiralShots);
}

void RestoreSpecial(const CMatchState::Special& o, CSpecialWeapon& w) {
    w.m_caption = o.caption;
    w.m_captionTimer = o.captionTimer;
    w.m_overlay = o.overlay;
    w.m_effectTimer = o.effectTimer;
    w.m_effectPhase = o.effectPhase;
    w.m_activeEffect = o.activeEffect;
    std::memcpy(w.m_splitShots, o.splitShots, sizeof o.splitShots);
    w.m_launcherX = o.launcherX;
    w.m_launcherY = o.launcherY;
    w.m_launcher2X = o.launcher2X;
    w.m_launcher2Y = o.launcher2Y;
    std::memcpy(w.m_spiralShots, o.spiralShots, sizeof o.spiralShots);
}

// All three are odd, so multiplying by them modulo 2^64 loses nothing. Hashes can be compared only
// where these values are the same.
constexpr std::uint64_t PRIME1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t PRIME2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t PRIME3 = 0x165667B19E3779F9ULL;

// bits must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
std::uint64_t RotateLeft(std::uint64_t v, int bits) {
    return (v << bits) | (v >> (64 - bits));
}

// The number 1 has its set byte first in memory only on a little-endian machine.
bool LittleEndianHost() {
    const std::uint32_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

} // namespace

// Leaves the battle untouched, so it can be called between any two frames, even before the first,
// when started is 0.
void CMatchState::Save(const CBattle& battle) {
    started = battle.m_started;
    roundResult = battle.m_roundResult;
    endFrame = battle.m_endFrame;
    resultSlide = battle.m_resultSlide;
    jingleStarted = battle.m_jingleStarted;
    frames = battle.m_frames;
    for (int i = 0; i < 2; ++i) {
        vulcanDelay[i] = battle.m_vulcanDelay[i];
        farStarX[i] = battle.m_farStarX[i];
        farStarY[i] = battle.m_farStarY[i];
        nearStarX[i] = battle.m_nearStarX[i];
        nearStarY[i] = battle.m_nearStarY[i];
        SaveShip(battle.m_ships[i], ships[i]);
        SaveEnemies(battle.m_enemies[i], enemies[i]);
        SaveBullets(battle.m_bullets[i], bullets[i]);
        SaveSpecial(battle.m_specials[i], specials[i]);
    }
    starSeed = battle.m_starSeed;
    rand = battle.m_rand.State();
    explosionToggle = battle.m_explosion.toggle;
    explosionCounter = battle.m_explosion.counter;
}

// Works on a battle that has not run yet as well as on one in mid-match. Music is not touched, and
// sounds need ExpectSoundsAgain afterwards. A state saved before the first frame makes the next
// StepFrame start the match anew.
void CMatchState::Restore(CBattle& battle) const {
    if (started != 0 && battle.m_started == 0) {
        // The sheets and the binding come first; the generator is set below in any case.
        battle.PrepareComponents();
    }
    // Only dots from another seed need redrawing, so going back within one match skips this. After
    // PrepareComponents the dots come from the battle's own generator and usually do not fit the
    // state.
    if (started != 0 && battle.m_starSeed != starSeed) {
        battle.m_starSheet.Clear();
        battle.DrawStarDots(starSeed);
    }
    battle.m_started = started;
    battle.m_roundResult = roundResult;
    battle.m_endFrame = endFrame;
    battle.m_resultSlide = resultSlide;
    battle.m_jingleStarted = jingleStarted;
    battle.m_frames = frames;
    for (int i = 0; i < 2; ++i) {
        battle.m_vulcanDelay[i] = vulcanDelay[i];
        battle.m_farStarX[i] = farStarX[i];
        battle.m_farStarY[i] = farStarY[i];
        battle.m_nearStarX[i] = nearStarX[i];
        battle.m_nearStarY[i] = nearStarY[i];
        RestoreShip(ships[i], battle.m_ships[i]);
        RestoreEnemies(enemies[i], battle.m_enemies[i]);
        RestoreBullets(bullets[i], battle.m_bullets[i]);
        RestoreSpecial(specials[i], battle.m_specials[i]);
    }
    battle.m_starSeed = starSeed;
    // Has to follow PrepareComponents, whose star dots use up 150 draws; set before it, the
    // generator would be that far ahead.
    battle.m_rand.SetState(rand);
    battle.m_explosion.toggle = explosionToggle;
    battle.m_explosion.counter = explosionCounter;
}

// The count goes into the start value, so the same words with a zero added begin from a different
// one. With count 0 no word is read and the mixed seed comes back.
std::uint64_t StateHash64(const std::uint32_t* words, std::size_t count, std::uint64_t seed) {
    std::uint64_t h = seed ^ PRIME3 ^ (static_cast<std::uint64_t>(count) * PRIME1);
    std::size_t i = 0;
    // Written as i + 1 < count because count - 1 would wrap around for a count of 0.
    for (; i + 1 < count; i += 2) {
        // The first word is the low half: words 1 and 2 give 0x0000000200000001.
        const std::uint64_t w =
            static_cast<std::uint64_t>(words[i]) | (static_cast<std::uint64_t>(words[i + 1]) << 32);
        h ^= RotateLeft(w * PRIME2, 31) * PRIME1;
        h = RotateLeft(h, 27) * PRIME1 + PRIME3;
    }
    // An odd count leaves one word, taken as if a zero followed it.
    if (i < count) {
        h ^= RotateLeft(static_cast<std::uint64_t>(words[i]) * PRIME2, 31) * PRIME1;
        h = RotateLeft(h, 27) * PRIME1 + PRIME3;
    }
    // Multiplying carries bits only upwards, so the right shifts bring the high ones back down
    // into the low half.
    h ^= h >> 33;
    h *= PRIME2;
    h ^= h >> 29;
    h *= PRIME3;
    h ^= h >> 32;
    return h;
}

// Answers as the battle itself would, without the state having to be restored first.
int CMatchState::WantedSong(bool* loop) const {
    return CBattle::SongFor(started, roundResult, endFrame, loop);
}

std::uint64_t CMatchState::Hash() const {
    // The words as numbers, so the hash does not depend on the machine's byte order.
    static_assert(alignof(CMatchState) >= alignof(std::uint32_t));
    return StateHash64(reinterpret_cast<const std::uint32_t*>(this),
                       sizeof(CMatchState) / sizeof(std::uint32_t));
}

// out needs room for sizeof(CMatchState) bytes. Both branches give the same bytes, a word of 1
// becoming 01 00 00 00. The second converts four bytes at a time and so relies on the state being
// made of 32-bit fields.
void CMatchState::Serialize(std::uint8_t* out) const {
    if (LittleEndianHost()) {
        std::memcpy(out, this, sizeof(CMatchState));
        return;
    }
    const auto* words = reinterpret_cast<const std::uint32_t*>(this);
    for (std::size_t i = 0; i < sizeof(CMatchState) / 4; ++i) {
        host::PutLe32(out + i * 4, words[i]);
    }
}

// Reads exactly sizeof(CMatchState) bytes. The memory layout is the format, so writer and reader
// need the same declaration of the state.
void CMatchState::Deserialize(const std::uint8_t* in) {
    if (LittleEndianHost()) {
        std::memcpy(this, in, sizeof(CMatchState));
        return;
    }
    auto* words = reinterpret_cast<std::uint32_t*>(this);
    for (std::size_t i = 0; i < sizeof(CMatchState) / 4; ++i) {
        words[i] = host::ReadLe32(in + i * 4);
    }
}
