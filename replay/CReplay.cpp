#include "replay/CReplay.h"

#include "enemies/CDataFile.h"
#include "enemies/CEnemyTableLoader.h"
#include "enemies/EnemyDataFormat.h"
#include "host/bytes/LittleEndian.h"
#include "host/system/FileAccess.h"
#include "match/CBattle.h"
#include "match/InputRules.h"
#include "platform/CSoundEffect.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr char MAGIC[8] = {'Z', 'A', 'N', 'B', 'I', 'T', 'R', 'P'};
constexpr std::size_t MAX_VERSION_TEXT = 32;
// Format 2's facts in the header: 22 bytes and their CRC-32.
constexpr std::size_t FACTS_BYTES = 22;
constexpr std::size_t FACTS_BLOCK = FACTS_BYTES + 4;
// The longest header before the payload's sizes: magic, format, version, facts.
constexpr std::size_t MAX_HEADER_BYTES = 8 + 4 + 2 + MAX_VERSION_TEXT + 2 + FACTS_BLOCK;
// The order is part of the file format: PlaneByte maps each number to its field for both Encode
// and Decode.
constexpr int INPUT_PLANES = 6; // p1 keys, p1 joystick, p2 keys, p2 joystick, Space, level

// Little-endian values into a growing block.
class Writer {
public:
    // Only the pointer is kept, so the vector must outlive the writer.
    explicit Writer(std::vector<std::uint8_t>* out) : m_out(out) {}
    void U8(std::uint8_t v) { m_out->push_back(v); }
    void U16(std::uint16_t v) { host::AppendLe16(*m_out, v); }
    void U32(std::uint32_t v) { host::AppendLe32(*m_out, v); }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void Bytes(const void* data, std::size_t size) {
        // An empty vector may give a null pointer, which memcpy must not be handed even for zero
        // bytes.
        if (size == 0) {
            return;
        }
        // The old size is the write position; data() is asked for only after resize, which may
        // move the block.
        const std::size_t at = m_out->size();
        m_out->resize(at + size);
        std::memcpy(m_out->data() + at, data, size);
    }

private:
    std::vector<std::uint8_t>* m_out;
};

// Little-endian values out of a block, never past its end: a read past it fails and every
// later read fails too.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // m_pos never passes m_size, so the subtraction cannot wrap, while m_pos + bytes could. At
    // position 10 of 12, Has(3) compares 2 with 3 and fails.
    bool Has(std::size_t bytes) const { return m_ok && m_size - m_pos >= bytes; }
    std::size_t Left() const { return m_size - m_pos; }
    bool Ok() const { return m_ok; }
    std::uint8_t U8() {
        if (!Has(1)) {
            m_ok = false;
            return 0;
        }
        return m_data[m_pos++];
    }
    std::uint16_t U16() {
        const std::uint8_t* p = Bytes(2);
        return p ? host::ReadLe16(p) : 0;
    }
    std::uint32_t U32() {
        const std::uint8_t* p = Bytes(4);
        return p ? host::ReadLe32(p) : 0;
    }
    std::uint64_t U64() {
        // The low half is read in a statement of its own because C++ does not fix which operand of
        // | is evaluated first.
        const std::uint64_t low = U32();
        return low | (static_cast<std::uint64_t>(U32()) << 32);
    }
    // Returns a pointer into the block, not a copy, so it is good only as long as the block is.
    // After a failure it is null, and m_ok stays false for every later read; callers can therefore
    // read several fields and test Ok once.
    const std::uint8_t* Bytes(std::size_t size) {
        if (!Has(size)) {
            m_ok = false;
            return nullptr;
        }
        const std::uint8_t* p = m_data + m_pos;
        m_pos += size;
        return p;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

std::uint8_t* PlaneByte(FrameInput& in, int plane) {
    switch (plane) {
    case 0:
        return &in.players[0].keys;
    case 1:
        return &in.players[0].joystick;
    case 2:
        return &in.players[1].keys;
    case 3:
        return &in.players[1].joystick;
    case 4:
        return &in.spaceDowns;
    default:
        return &in.level;
    }
}

// PlaneByte needs an input it may change, so it gets a copy; the byte is read before that copy
// goes away.
std::uint8_t PlaneValue(const FrameInput& in, int plane) {
    FrameInput copy = in;
    return *PlaneByte(copy, plane);
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // Called with Z_NULL, crc32 returns the value a new check sum starts from.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at a time; a replay is far smaller.
    crc = crc32(crc, data, static_cast<uInt>(size));
    return static_cast<std::uint32_t>(crc);
}

// The facts as format 2 stores them, with frames the replay's own count.
void WriteFacts(Writer& w, const CReplay::Facts& f, std::uint32_t frames) {
    std::vector<std::uint8_t> block;
    Writer b(&block);
    b.U64(static_cast<std::uint64_t>(f.began));
    b.U8(f.mode);
    b.U8(f.cpuLevel[0]);
    b.U8(f.cpuLevel[1]);
    b.U8(f.gameLevel);
    b.U16(f.wins[0]);
    b.U16(f.wins[1]);
    b.U8(CReplay::WinnerOf(f.wins));
    b.U8(0);
    b.U32(frames);
    w.U16(static_cast<std::uint16_t>(FACTS_BLOCK));
    w.Bytes(block.data(), block.size());
    w.U32(Crc32(block.data(), block.size()));
}

// The header up to the payload's sizes: its format, game version and (format 2) facts.
bool ReadHeader(Reader& r, std::uint32_t* format, std::string* version, CReplay::Facts* facts,
                std::string* problem) {
    const std::uint8_t* magic = r.Bytes(sizeof MAGIC);
    if (!magic || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) {
        *problem = "not a replay";
        return false;
    }
    *format = r.U32();
    if (!r.Ok()) {
        *problem = "cut short in its header";
        return false;
    }
    if (*format == 0 || *format > REPLAY_FORMAT_VERSION) {
        *problem = "made by a newer game (replay format " + std::to_string(*format) +
                   ", this game reads up to " + std::to_string(REPLAY_FORMAT_VERSION) + ")";
        return false;
    }
    const std::uint16_t versionSize = r.U16();
    if (r.Ok() && versionSize > MAX_VERSION_TEXT) {
        *problem = "damaged (its game version is too long)";
        return false;
    }
    const std::uint8_t* versionText = r.Bytes(versionSize);
    if (!r.Ok()) {
        *problem = "cut short in its header";
        return false;
    }
    version->assign(reinterpret_cast<const char*>(versionText), versionSize);
    *facts = CReplay::Facts();
    if (*format < 2) {
        return true; // format 1 says nothing of the match
    }
    const std::uint16_t blockSize = r.U16();
    const std::uint8_t* block = r.Bytes(FACTS_BLOCK);
    if (!r.Ok()) {
        *problem = "cut short in its header";
        return false;
    }
    if (blockSize != FACTS_BLOCK ||
        host::ReadLe32(block + FACTS_BYTES) != Crc32(block, FACTS_BYTES)) {
        *problem = "damaged (its facts)";
        return false;
    }
    Reader b(block, FACTS_BYTES);
    CReplay::Facts f;
    f.known = true;
    f.began = static_cast<std::int64_t>(b.U64());
    f.mode = b.U8();
    f.cpuLevel[0] = b.U8();
    f.cpuLevel[1] = b.U8();
    f.gameLevel = b.U8();
    f.wins[0] = b.U16();
    f.wins[1] = b.U16();
    const std::uint8_t winner = b.U8();
    const std::uint8_t reserved = b.U8();
    f.frames = b.U32();
    if (f.mode > REPLAY_MODE_LAST || f.cpuLevel[0] > REPLAY_MAX_CPU_LEVEL ||
        f.cpuLevel[1] > REPLAY_MAX_CPU_LEVEL || f.gameLevel > 3 || f.wins[0] > REPLAY_MAX_WINS ||
        f.wins[1] > REPLAY_MAX_WINS || winner != CReplay::WinnerOf(f.wins) || reserved != 0 ||
        f.frames > REPLAY_MAX_FRAMES) {
        *problem = "damaged (its facts say what no match is)";
        return false;
    }
    f.winner = winner;
    *facts = f;
    return true;
}

// The ranges play gives the numbers of a match state between two frames (when a recorder or
// a net match saves it), worked out from the game's code; a state outside them is refused, so
// that a replay plays only what the game itself could have played. Where a bound is exact the
// comment says what holds it; where it is hard to prove, a generous margin is named as such.
// Every bound is far from the ends of a 32-bit number, so a replay's frames cannot overflow
// what they add up.
constexpr int FIELD_WIDTH = 240;
constexpr int FIELD_HEIGHT = 320;

// The frame counter: a match longer than this (over a year at 60 frames a second) is beyond
// play, and a replay's own frames can still count on from it.
constexpr std::int64_t MAX_MATCH_FRAMES = 2147483647 - static_cast<std::int64_t>(REPLAY_MAX_FRAMES);

// Star offsets: DrawBackground wraps x to 1..238 and y to 1..317 after each step, and the
// ship's scroll (at most 6 a frame) never outruns the layers' own 2 and 7.
constexpr int STAR_MIN = 1;
constexpr int STAR_MAX_X = 238;
constexpr int STAR_MAX_Y = 317;

// The ship's clamps (CPlayerShip::Update), velocities (Move: 4 a step, or drift up to 5),
// gauges (held to 100) and timers (each reset at its period).
constexpr int SHIP_MIN_X = 16;
constexpr int SHIP_MAX_X = 189;
constexpr int SHIP_MIN_Y = 16;
constexpr int SHIP_MAX_Y = 255;
constexpr int SHIP_MAX_SPEED = 5;
constexpr int FULL = 100;
constexpr int MAX_WINS = 99;
constexpr int ENERGY_PERIOD = 20;
constexpr int ANIM_TIMER_MAX = 11;
constexpr int REVERSE_FRAMES = 1000;
constexpr int KNOCK_DX = 4;
constexpr int KNOCK_TIMER_MAX = 11;
constexpr int EXPLOSION_COUNTER_MAX = 10;
constexpr int VULCAN_DELAY_MAX = 6;

// Kills of one frame: each vulcan shot kills at most once (it is used up), each enemy falls to
// at most one explosion, and the laser strikes one; a rock is worth at most 3.
constexpr int MAX_KILL_POINTS = 3 * (MAX_BULLETS + MAX_ENEMIES + 1);
// The gauge takes a frame's kills (3 a point) and gives back 100 each frame it stands above
// 100. A full frame of kills is rare and rocks come one per eleven frames, so twice a full
// frame's charge above 100 is a generous margin.
constexpr int MAX_SPECIAL_GAUGE = FULL + 2 * 3 * MAX_KILL_POINTS;

// The spawn schedule's counters (CEnemyManager::Update).
constexpr int SPAWN_TIMER_MAX = 10;
constexpr int SPAWN_CHANCE_MIN = 2;
constexpr int SPAWN_CHANCE_MAX = 10;
constexpr int SPAWN_CHECKS_MAX = 100;
// Only these types are ever spawned: the rocks, the two fighters and the fragments.
constexpr int SPAWNED_TYPES = 6;
// A fighter picks a course after 10 frames.
constexpr int TURN_TIMER_MAX = 11;
// Enemy data values are 16 bits: the fastest type and the most hit points.
constexpr int ENEMY_VALUE_MAX = 65535;
// The largest explosion the enemy table takes (its sound slot is size + 1, of ten).
constexpr int MAX_EXPLOSION_SIZE = SOUND_SLOT_COUNT - 2;
// An enemy is killed when its hit points reach 0; more vulcan shots in the same pass still
// hit it, each used up.
constexpr int ENEMY_MIN_HP = -MAX_BULLETS;
// Where an enemy in play can stand: inside the field, or a fragment just born beside a
// bursting rock (at most 41 pixels right of it, 10 above or below). 64 is a generous margin.
constexpr int ENEMY_REACH = 64;
// A slot that was freed keeps where the enemy's last move took it: up to a type's speed past
// that.
constexpr int FREED_ENEMY_REACH = ENEMY_REACH + ENEMY_VALUE_MAX;
// An explosion's area grows 2 a side every fifth step of at most 161, from an enemy's box
// (at most 211 x 116); its picture's source is cut in proportion (at most ten times the
// overhang). 8192 is a generous margin for all three rectangles.
constexpr int EXPLOSION_REACH = 8192;
// A dodge memory of a flying fighter: two digits of 0 to 2 (CEnemy::MoveEvasive).
constexpr int DODGE_DIGIT_MAX = 2;

// A bullet in play has passed the pool's field test in the frame: its corner and the points
// 20 right and down, and 32 down, inside 240 x 320.
constexpr int BULLET_MAX_X = FIELD_WIDTH - 21;
constexpr int BULLET_MAX_Y = FIELD_HEIGHT - 33;
// A freed slot keeps its bullet's last place: a step (at most 10) past the field, or a spiral
// shot's (a radius of at most the spiral's timer around its centre). A generous margin.
constexpr int FREED_BULLET_REACH = 1024;

// The caption shows for 51 frames; the timed effects' timers and phases (CSpecialWeapon*).
constexpr int CAPTION_TIMER_MAX = 51;
// The last spiral shot leaves the field before its radius passes 230 (the farthest corner
// from the spiral's centre); then the timer stops. 400 is a generous margin.
constexpr int SPIRAL_TIMER_MAX = 400;

struct EffectLimits {
    int effect;
    int maxPhase;
    int maxTimer;
};
constexpr EffectLimits EFFECT_LIMITS[] = {
    {EFFECT_NONE, 0, 0},
    {EFFECT_AIMED_DROP, 11, 10},
    {EFFECT_FOUR_SIDE_VOLLEY, 5, 15},
    {EFFECT_SPLITTING_SHOT, 3, 0},
    {EFFECT_SPIRAL_BURST, 3, SPIRAL_TIMER_MAX},
    {EFFECT_CROSSFIRE_DROP, 11, 10},
    {EFFECT_EIGHT_WAY_BURST, 2, 51},
    {EFFECT_TWIN_TURRETS, 2, 101},
};

// The launchers: the burst's at x 110 down to 121, the spiral's at x 130 down to 71, the
// turrets' from the top-left and bottom-right corners 51 pixels inward; each ends one above
// the top.
constexpr int BURST_LAUNCHER_X = 110;
constexpr int BURST_LAUNCHER_MAX_Y = 121;
constexpr int SPIRAL_LAUNCHER_X = 130;
constexpr int SPIRAL_LAUNCHER_MAX_Y = 71;
constexpr int TURRET_TRAVEL = 51;
constexpr int TURRET2_START_X = 200;
constexpr int TURRET2_START_Y = 288;

// Checks numbers one after another and keeps the first that lies outside what play gives.
class StateCheck {
public:
    explicit StateCheck(std::string* problem) : m_problem(problem) {}
    bool Ok() const { return m_ok; }

    // player: 0 or 1, or -1 for the match's own numbers; slot: -1 for a number with none.
    void Range(const char* what, int player, int slot, std::int64_t value, std::int64_t low,
               std::int64_t high) {
        if (m_ok && (value < low || value > high)) {
            Fail(what, player, slot, value,
                 "outside " + std::to_string(low) + " to " + std::to_string(high));
        }
    }
    void Rule(bool holds, const char* what, int player, int slot, std::int64_t value,
              const char* rule) {
        if (m_ok && !holds) {
            Fail(what, player, slot, value, rule);
        }
    }

private:
    void Fail(const char* what, int player, int slot, std::int64_t value, const std::string& why) {
        std::string field = player >= 0 ? "player " + std::to_string(player + 1) + "'s " : "";
        field += what;
        if (slot >= 0) {
            field += " in slot " + std::to_string(slot);
        }
        *m_problem = "the match state is damaged (" + field + " is " + std::to_string(value) +
                     ", " + why + ")";
        m_ok = false;
    }
    std::string* m_problem;
    bool m_ok = true;
};

void CheckShip(StateCheck& c, int p, const CMatchState::Ship& s) {
    c.Range("ship x velocity", p, -1, s.velX, -SHIP_MAX_SPEED, SHIP_MAX_SPEED);
    c.Range("ship y velocity", p, -1, s.velY, -SHIP_MAX_SPEED, SHIP_MAX_SPEED);
    // Only player 1 has banking pictures: 2 left, 4 right.
    c.Rule(p == 0 ? (s.bank == 0 || s.bank == 2 || s.bank == 4) : s.bank == 0, "ship bank", p, -1,
           s.bank, p == 0 ? "not 0, 2 or 4" : "not 0");
    c.Range("win count", p, -1, s.wins, 0, MAX_WINS);
    c.Range("laser energy", p, -1, s.laserEnergy, 0, FULL);
    c.Range("energy timer", p, -1, s.energyTimer, 0, ENERGY_PERIOD);
    c.Range("animation timer", p, -1, s.animTimer, 0, ANIM_TIMER_MAX);
    c.Range("animation frame", p, -1, s.animFrame, 0, 1);
    c.Range("reversed-controls timer", p, -1, s.reverseTimer, 0, REVERSE_FRAMES);
    c.Range("knock-back flag", p, -1, s.knockActive, 0, 1);
    c.Rule(s.knockDx == KNOCK_DX || s.knockDx == -KNOCK_DX, "knock-back dx", p, -1, s.knockDx,
           "not 4 or -4");
    c.Range("knock-back timer", p, -1, s.knockTimer, 0, KNOCK_TIMER_MAX);
    c.Range("destroyed flag", p, -1, s.destroyed, 0, 1);
    c.Range("ship x", p, -1, s.posX, SHIP_MIN_X, SHIP_MAX_X);
    c.Range("ship y", p, -1, s.posY, SHIP_MIN_Y, SHIP_MAX_Y);
    c.Range("damage", p, -1, s.damage, 0, FULL);
    c.Range("special gauge", p, -1, s.specialGauge, 0, MAX_SPECIAL_GAUGE);
    // Raised by the controls and lowered when the ship is drawn, in the same frame.
    c.Range("shield flag", p, -1, s.shieldActive, 0, 0);
    // The level comes from the settings file, which may hold any number: it only chooses.
}

bool DodgeMemory(std::int32_t state) {
    return state >= 0 && state < 100 && state % 10 <= DODGE_DIGIT_MAX &&
           state / 10 <= DODGE_DIGIT_MAX;
}

// EXPLODING * size + 2 * steps, until 2 * steps reaches 40 * size.
bool ExplosionState(std::int32_t state) {
    const std::int32_t size = state / EXPLODING;
    const std::int32_t steps = state % EXPLODING;
    return size >= 1 && size <= MAX_EXPLOSION_SIZE && steps % 2 == 0 && steps <= 40 * size;
}

void CheckRect(StateCheck& c, const char* what, int p, int slot, const CMatchState::Rect& r) {
    for (std::int32_t v : {r.left, r.top, r.right, r.bottom}) {
        c.Range(what, p, slot, v, -EXPLOSION_REACH, EXPLOSION_REACH);
    }
}

void CheckEnemies(StateCheck& c, int p, const CMatchState::Enemies& e, std::int32_t frames) {
    c.Range("spawn timer", p, -1, e.spawnTimer, 0, SPAWN_TIMER_MAX);
    c.Range("spawn chance", p, -1, e.spawnChance, SPAWN_CHANCE_MIN, SPAWN_CHANCE_MAX);
    c.Range("spawn checks", p, -1, e.spawnChecks, 0, SPAWN_CHECKS_MAX);
    c.Range("kill points", p, -1, e.killPoints, 0, MAX_KILL_POINTS);
    // The laser is fired at the ship (20 right of its corner), struck and drawn in one frame.
    c.Range("laser x", p, -1, e.laserX, 0, SHIP_MAX_X + 20);
    c.Range("laser y", p, -1, e.laserY, 0, SHIP_MAX_Y);
    c.Range("laser top", p, -1, e.laserTop, 0, SHIP_MAX_Y - 1);
    c.Range("laser flag", p, -1, e.laserFired, 0, 0);
    c.Range("last enemy slot", p, -1, e.lastIndex, 0, MAX_ENEMIES - 1);
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        const bool active = e.active[i] != 0;
        c.Range("enemy flag", p, i, e.active[i], 0, 1);
        c.Range("enemy type", p, i, e.type[i], 0, SPAWNED_TYPES - 1);
        c.Rule(active ? DodgeMemory(e.state[i]) || ExplosionState(e.state[i]) : e.state[i] == 0,
               "enemy state", p, i, e.state[i],
               active ? "neither a dodge memory nor an explosion's step" : "not 0 in a free slot");
        c.Range("enemy turn timer", p, i, e.turnTimer[i], 0, TURN_TIMER_MAX);
        c.Range("enemy hit points", p, i, e.hp[i], ENEMY_MIN_HP, ENEMY_VALUE_MAX);
        // It counts the frames since the slot's fighter last fired: never more than the match's.
        c.Range("enemy fire timer", p, i, e.fireTimer[i], 0, frames);
        // Only picture 0 is ever set.
        c.Range("enemy picture", p, i, e.frame[i], 0, 0);
        const int reach = active ? ENEMY_REACH : FREED_ENEMY_REACH;
        c.Range("enemy x", p, i, e.posX[i], -reach, FIELD_WIDTH + reach);
        c.Range("enemy y", p, i, e.posY[i], -reach, FIELD_HEIGHT + reach);
        c.Range("enemy x direction", p, i, e.dirX[i], -1, 1);
        c.Range("enemy y direction", p, i, e.dirY[i], -1, 1);
        CheckRect(c, "explosion area", p, i, e.explosionArea[i]);
        CheckRect(c, "explosion destination", p, i, e.explosionDest[i]);
        CheckRect(c, "explosion source", p, i, e.explosionSource[i]);
    }
}

void CheckBullets(StateCheck& c, int p, const CMatchState::Bullets& b) {
    c.Range("last bullet slot", p, -1, b.lastIndex, -1, MAX_BULLETS - 1);
    for (int i = 0; i < MAX_BULLETS; ++i) {
        const bool active = b.active[i] != 0;
        c.Range("bullet flag", p, i, b.active[i], 0, 1);
        // Kind 1 has a picture, but nothing fires it.
        c.Rule(b.kind[i] >= 0 && b.kind[i] < DEFINED_BULLET_KINDS && b.kind[i] != 1, "bullet kind",
               p, i, b.kind[i], "not a kind the game fires (0 or 2 to 6)");
        if (active) {
            c.Range("bullet x", p, i, b.posX[i], 0, BULLET_MAX_X);
            c.Range("bullet y", p, i, b.posY[i], 0, BULLET_MAX_Y);
        } else {
            c.Range("bullet x", p, i, b.posX[i], -FREED_BULLET_REACH,
                    FIELD_WIDTH + FREED_BULLET_REACH);
            c.Range("bullet y", p, i, b.posY[i], -FREED_BULLET_REACH,
                    FIELD_HEIGHT + FREED_BULLET_REACH);
        }
        c.Range("bullet x direction", p, i, b.dirX[i], -1, 1);
        c.Range("bullet y direction", p, i, b.dirY[i], -1, 1);
    }
}

void CheckSpecial(StateCheck& c, int p, const CMatchState::Special& w) {
    // Caption 1 has no picture and is never shown.
    c.Rule(w.caption == CAPTION_NONE ||
               (w.caption >= 0 && w.caption < CAPTION_COUNT && w.caption != 1),
           "caption", p, -1, w.caption, "not a caption the game shows");
    c.Range("caption timer", p, -1, w.captionTimer, 0,
            w.caption == CAPTION_NONE ? 0 : CAPTION_TIMER_MAX);
    // Set by an effect's step and taken away when it is drawn, in the same frame.
    c.Range("overlay", p, -1, w.overlay, 0, 0);
    const EffectLimits* limits = nullptr;
    for (const EffectLimits& l : EFFECT_LIMITS) {
        if (l.effect == w.activeEffect) {
            limits = &l;
        }
    }
    c.Rule(limits != nullptr, "effect", p, -1, w.activeEffect, "not an effect the game runs");
    if (limits != nullptr) {
        c.Range("effect phase", p, -1, w.effectPhase, 0, limits->maxPhase);
        c.Range("effect timer", p, -1, w.effectTimer, 0, limits->maxTimer);
    }
    for (int k = 0; k < SPLIT_SHOTS; ++k) {
        c.Range("splitting shot slot", p, k, w.splitShots[k], 0, MAX_BULLETS);
    }
    for (int k = 0; k < SPIRAL_SHOTS; ++k) {
        c.Range("spiral shot slot", p, k, w.spiralShots[k], 0, MAX_BULLETS);
    }
    // Where the running launcher effect has its launchers.
    switch (w.activeEffect) {
    case EFFECT_EIGHT_WAY_BURST:
        c.Range("launcher x", p, -1, w.launcherX, BURST_LAUNCHER_X, BURST_LAUNCHER_X);
        c.Range("launcher y", p, -1, w.launcherY, 0, BURST_LAUNCHER_MAX_Y);
        break;
    case EFFECT_SPIRAL_BURST:
        c.Range("launcher x", p, -1, w.launcherX, SPIRAL_LAUNCHER_X, SPIRAL_LAUNCHER_X);
        c.Range("launcher y", p, -1, w.launcherY, -1, SPIRAL_LAUNCHER_MAX_Y);
        break;
    case EFFECT_TWIN_TURRETS:
        // The turrets move together, one pixel a frame each way.
        c.Range("launcher y", p, -1, w.launcherY, 0, TURRET_TRAVEL);
        c.Rule(w.launcherX == w.launcherY, "launcher x", p, -1, w.launcherX,
               "not where the turret's y puts it");
        c.Rule(w.launcher2X == TURRET2_START_X - w.launcherY, "second launcher x", p, -1,
               w.launcher2X, "not where the turret's y puts it");
        c.Rule(w.launcher2Y == TURRET2_START_Y - w.launcherY, "second launcher y", p, -1,
               w.launcher2Y, "not where the turret's y puts it");
        break;
    default:
        break;
    }
    // What the last launcher effect left.
    c.Range("launcher x", p, -1, w.launcherX, 0, SPIRAL_LAUNCHER_X);
    c.Range("launcher y", p, -1, w.launcherY, -1, BURST_LAUNCHER_MAX_Y);
    c.Range("second launcher x", p, -1, w.launcher2X, 0, TURRET2_START_X);
    c.Range("second launcher y", p, -1, w.launcher2Y, 0, TURRET2_START_Y);
}

} // namespace

bool CReplay::StateUsable(const CMatchState& s, std::string* problem) {
    StateCheck c(problem);
    c.Range("started flag", -1, -1, s.started, 0, 1);
    c.Range("round result", -1, -1, s.roundResult, RESULT_NONE, RESULT_PLAYER2_BEATEN);
    c.Range("frames since the round's end", -1, -1, s.endFrame, 0, END_PICTURES_LAST_FRAME);
    c.Range("result pictures' slide", -1, -1, s.resultSlide, 0, RESULT_SLIDE_MAX);
    c.Range("end song flag", -1, -1, s.jingleStarted, 0, 1);
    c.Range("frame count", -1, -1, s.frames, 0, MAX_MATCH_FRAMES);
    c.Range("explosion toggle", -1, -1, s.explosionToggle, 0, 1);
    c.Range("explosion counter", -1, -1, s.explosionCounter, 0, EXPLOSION_COUNTER_MAX);
    // The generator and the star sheet's seed may hold any value.
    for (int p = 0; p < 2; ++p) {
        c.Range("vulcan delay", p, -1, s.vulcanDelay[p], 0, VULCAN_DELAY_MAX);
        c.Range("far stars x", p, -1, s.farStarX[p], STAR_MIN, STAR_MAX_X);
        c.Range("far stars y", p, -1, s.farStarY[p], STAR_MIN, STAR_MAX_Y);
        c.Range("near stars x", p, -1, s.nearStarX[p], STAR_MIN, STAR_MAX_X);
        c.Range("near stars y", p, -1, s.nearStarY[p], STAR_MIN, STAR_MAX_Y);
        CheckShip(c, p, s.ships[p]);
        CheckEnemies(c, p, s.enemies[p], s.frames);
        CheckBullets(c, p, s.bullets[p]);
        CheckSpecial(c, p, s.specials[p]);
    }
    return c.Ok();
}

const char* CReplay::GameVersion() {
    // The text is informative only: a reader takes any, so replays of "1.0" still play.
    return ZANBIT_VERSION;
}

void CReplay::BeginRecording(const std::int32_t (&settings)[SETTINGS_COUNT],
                             const std::uint8_t* enemyData, std::size_t enemyDataSize) {
    m_gameVersion = GameVersion();
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        m_settings[i] = settings[i];
    }
    m_enemyData.assign(enemyData, enemyData + enemyDataSize);
    m_frames.clear();
    m_hashes.clear();
    m_facts = Facts();
    m_facts.known = true;
}

bool CReplay::SettingsUsable(const std::int32_t (&settings)[SETTINGS_COUNT], std::string* problem) {
    // The game takes any value but a key code outside its 256-key table, which it never holds.
    for (int first : {SETTING_PLAYER1_KEYS, SETTING_PLAYER2_KEYS}) {
        for (int k = 0; k < SETTINGS_PER_PLAYER - 1; ++k) {
            const std::int32_t code = settings[first + k];
            if (code < 0 || code > 255) {
                *problem = "the settings hold a key code the game does not take (" +
                           std::to_string(code) + " on line " + std::to_string(first + k + 1) + ")";
                return false;
            }
        }
    }
    return true;
}

bool CReplay::EnemyDataUsable(const std::uint8_t* data, std::size_t size, std::string* problem) {
    if (size > static_cast<std::size_t>(ENEMY_DATA_MAX_BYTES)) {
        *problem = "the enemy data is longer than the game reads";
        return false;
    }
    // The data goes through the loader's own Read and Check rather than a second set of rules
    // here.
    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    file.OpenMemory(data, size, CDataFile::MODE_READ);
    static CEnemy table[ENEMY_TYPES]; // large; the reader runs on the one UI thread
    // The static table still holds what the previous call read, so each type is reset first.
    for (CEnemy& type : table) {
        type = CEnemy();
    }
    char reason[256] = {};
    const int loaded = CEnemyTableLoader::Read(file, table, reason, sizeof reason);
    // A negative count means Read failed and reason already says why; Check then must not run on
    // the half-read table.
    const bool good = loaded >= 0 && CEnemyTableLoader::Check(table, loaded, reason, sizeof reason);
    if (!good) {
        *problem = std::string("the game would not take its enemy data: ") + reason;
    }
    return good;
}

void CReplay::Encode(std::vector<std::uint8_t>* out) const {
    std::vector<std::uint8_t> payload;
    Writer p(&payload);
    for (std::int32_t v : m_settings) {
        p.U32(static_cast<std::uint32_t>(v));
    }
    p.U32(static_cast<std::uint32_t>(m_enemyData.size()));
    p.Bytes(m_enemyData.data(), m_enemyData.size());
    p.U32(MATCH_STATE_LAYOUT);
    p.U32(static_cast<std::uint32_t>(MATCH_STATE_BYTES));
    std::uint8_t state[MATCH_STATE_BYTES];
    m_start.Serialize(state);
    p.Bytes(state, sizeof state);
    p.U32(static_cast<std::uint32_t>(m_frames.size()));
    // Each control's byte frame after frame, as its change from the frame before: held keys
    // become long runs of zeros, which compress to almost nothing.
    for (int plane = 0; plane < INPUT_PLANES; ++plane) {
        std::uint8_t previous = 0;
        for (const FrameInput& in : m_frames) {
            const std::uint8_t value = PlaneValue(in, plane);
            p.U8(static_cast<std::uint8_t>(value ^ previous));
            previous = value;
        }
    }
    p.U32(static_cast<std::uint32_t>(m_hashes.size()));
    for (const Checkpoint& c : m_hashes) {
        p.U32(c.frame);
        p.U64(c.hash);
    }

    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, payload.data(), static_cast<uLong>(payload.size()),
              Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    out->clear();
    Writer w(out);
    w.Bytes(MAGIC, sizeof MAGIC);
    w.U32(REPLAY_FORMAT_VERSION);
    const std::string version = m_gameVersion.substr(0, MAX_VERSION_TEXT);
    w.U16(static_cast<std::uint16_t>(version.size()));
    w.Bytes(version.data(), version.size());
    WriteFacts(w, m_facts, static_cast<std::uint32_t>(m_frames.size()));
    w.U32(static_cast<std::uint32_t>(payload.size()));
    w.U32(static_cast<std::uint32_t>(packed.size()));
    w.U32(Crc32(payload.data(), payload.size()));
    w.Bytes(packed.data(), packed.size());
}

bool CReplay::Decode(const std::uint8_t* data, std::size_t size, std::string* problem) {
    Reader r(data, size);
    std::uint32_t format = 0;
    std::string versionText;
    Facts facts;
    if (!ReadHeader(r, &format, &versionText, &facts, problem)) {
        return false;
    }
    const std::uint32_t payloadSize = r.U32();
    const std::uint32_t packedSize = r.U32();
    const std::uint32_t crc = r.U32();
    if (!r.Ok()) {
        *problem = "cut short in its header";
        return false;
    }
    if (r.Left() < packedSize) {
        *problem = "cut short (" + std::to_string(r.Left()) + " of " + std::to_string(packedSize) +
                   " bytes of its frames)";
        return false;
    }
    if (r.Left() > packedSize) {
        *problem = "damaged (bytes after its end)";
        return false;
    }
    // The largest payload a replay of REPLAY_MAX_FRAMES can have, with room for the hashes.
    constexpr std::size_t maxPayload =
        4 * SETTINGS_COUNT + 4 + ENEMY_DATA_MAX_BYTES + 8 + MATCH_STATE_BYTES + 4 +
        static_cast<std::size_t>(REPLAY_MAX_FRAMES) * INPUT_PLANES + 4 +
        12 * (static_cast<std::size_t>(REPLAY_MAX_FRAMES) / REPLAY_HASH_PERIOD + 1);
    if (payloadSize > maxPayload) {
        *problem = "damaged (it claims more frames than a replay holds)";
        return false;
    }
    const std::uint8_t* packed = r.Bytes(packedSize);
    std::vector<std::uint8_t> payload(payloadSize);
    uLongf unpackedSize = payloadSize;
    const int z = uncompress(payload.data(), &unpackedSize, packed, packedSize);
    if (z != Z_OK || unpackedSize != payloadSize) {
        *problem = "damaged (its frames do not unpack)";
        return false;
    }
    if (Crc32(payload.data(), payload.size()) != crc) {
        *problem = "damaged (its check sum does not match)";
        return false;
    }

    Reader p(payload.data(), payload.size());
    CReplay read;
    read.m_gameVersion = versionText;
    read.m_facts = facts;
    for (std::int32_t& v : read.m_settings) {
        v = static_cast<std::int32_t>(p.U32());
    }
    const std::uint32_t enemySize = p.U32();
    if (!p.Ok() || enemySize > static_cast<std::uint32_t>(ENEMY_DATA_MAX_BYTES) ||
        !p.Has(enemySize)) {
        *problem = "damaged (its enemy data block)";
        return false;
    }
    const std::uint8_t* enemy = p.Bytes(enemySize);
    read.m_enemyData.assign(enemy, enemy + enemySize);
    const std::uint32_t layout = p.U32();
    const std::uint32_t stateSize = p.U32();
    if (!p.Ok() || layout != MATCH_STATE_LAYOUT || stateSize != MATCH_STATE_BYTES ||
        !p.Has(stateSize)) {
        *problem = "damaged (its match state block)";
        return false;
    }
    read.m_start.Deserialize(p.Bytes(stateSize));
    const std::uint32_t frames = p.U32();
    if (!p.Ok() || frames > REPLAY_MAX_FRAMES ||
        !p.Has(static_cast<std::size_t>(frames) * INPUT_PLANES)) {
        *problem = "damaged (its frame count)";
        return false;
    }
    if (facts.known && facts.frames != frames) {
        *problem = "damaged (its facts and its frames disagree)";
        return false;
    }
    read.m_frames.resize(frames);
    for (int plane = 0; plane < INPUT_PLANES; ++plane) {
        const std::uint8_t* bytes = p.Bytes(frames);
        std::uint8_t value = 0;
        for (std::uint32_t f = 0; f < frames; ++f) {
            value = static_cast<std::uint8_t>(value ^ bytes[f]);
            *PlaneByte(read.m_frames[f], plane) = value;
        }
    }
    for (const FrameInput& in : read.m_frames) {
        if (!KeysTheGameCanGive(in.players[0].keys) || !KeysTheGameCanGive(in.players[1].keys) ||
            in.level > 3) {
            *problem = "damaged (an input the game cannot give)";
            return false;
        }
    }
    const std::uint32_t hashes = p.U32();
    if (!p.Ok() || hashes > frames / REPLAY_HASH_PERIOD + 1 ||
        p.Left() != static_cast<std::size_t>(hashes) * 12) {
        *problem = "damaged (its state hashes)";
        return false;
    }
    read.m_hashes.resize(hashes);
    std::uint32_t last = 0;
    for (Checkpoint& c : read.m_hashes) {
        c.frame = p.U32();
        c.hash = p.U64();
        if (c.frame <= last || c.frame > frames) {
            *problem = "damaged (its state hashes are out of order)";
            return false;
        }
        last = c.frame;
    }
    if (frames > 0 && last != frames) {
        *problem = "damaged (no state hash at its last frame)";
        return false;
    }
    if (!SettingsUsable(read.m_settings, problem) ||
        !EnemyDataUsable(read.m_enemyData.data(), read.m_enemyData.size(), problem) ||
        !StateUsable(read.m_start, problem)) {
        return false;
    }
    *this = std::move(read);
    return true;
}

bool CReplay::SaveFile(const std::string& path, std::string* problem) const {
    std::vector<std::uint8_t> bytes;
    Encode(&bytes);
    host::FileError error;
    if (!host::WriteFileSafely(path.c_str(), bytes.data(), bytes.size(), &error)) {
        *problem = host::DescribeFileError(path.c_str(), error);
        return false;
    }
    return true;
}

std::uint8_t CReplay::WinnerOf(const std::uint16_t (&wins)[2]) {
    return wins[0] > wins[1] ? 1 : wins[1] > wins[0] ? 2 : 0;
}

bool CReplay::ReadFacts(const std::string& path, Facts* facts, std::string* problem) {
    std::uint8_t head[MAX_HEADER_BYTES];
    std::size_t size = 0;
    host::FileError error;
    if (!host::ReadFileBounded(path.c_str(), sizeof head, head, &size, &error)) {
        *problem = host::DescribeFileError(path.c_str(), error);
        return false;
    }
    Reader r(head, size);
    std::uint32_t format = 0;
    std::string version;
    std::string why;
    if (!ReadHeader(r, &format, &version, facts, &why)) {
        *problem = path + ": " + why;
        return false;
    }
    return true;
}

bool CReplay::LoadFile(const std::string& path, std::string* problem) {
    std::string bytes;
    host::FileError error;
    // Asking for one byte more than the limit lets the next check tell a file of exactly the
    // largest size from a longer one.
    if (!host::ReadFileBounded(path.c_str(), REPLAY_MAX_FILE_BYTES + 1, &bytes, &error)) {
        *problem = host::DescribeFileError(path.c_str(), error);
        return false;
    }
    if (bytes.size() > REPLAY_MAX_FILE_BYTES) {
        *problem = path + ": longer than any replay";
        return false;
    }
    // Decode knows nothing of files, so its reason is collected apart and the path put in front.
    std::string why;
    if (!Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &why)) {
        *problem = path + ": " + why;
        return false;
    }
    return true;
}
