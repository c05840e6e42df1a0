/*
 * Writes a run as JSON Lines, built by hand with fprintf, with hashes by which two runs can be
 * compared. OpenOutput picks the stream, a StateWriter borrows it for the WriteTypes line and then
 * a WriteTick line per tick, and FinishOutput tells whether the text got out. The print calls
 * ignore their results; the stream's error flag keeps a failure until FinishOutput looks at it.
 */
#include "tools/sim/StateWriter.h"

#include "app/CGameState.h"
#include "app/CMainFrame.h"

#include <cinttypes>

std::uint64_t PlayfieldHash(CMainFrame& frame, int player) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const host::PixelSurface* surface = frame.Playfield(player).Surface();
    // Without a surface the result is the bare starting value, so the tick's line still carries a
    // well-formed hash.
    if (!surface) {
        return hash;
    }
    for (int y = 0; y < PLAYFIELD_HEIGHT; ++y) {
        const std::uint8_t* row = surface->Row(y);
        for (int x = 0; x < PLAYFIELD_WIDTH; ++x) {
            // The XOR must come before the multiply: the other order is FNV-1 and gives different
            // hashes. The product wraps modulo 2^64, as unsigned arithmetic does.
            hash ^= row[x];
            hash *= 0x100000001b3ULL;
        }
    }
    return hash;
}

void StateWriter::WriteTypes(const CMainFrame& frame) {
    const CEnemyManager& manager = frame.Battle().m_enemies[0];
    std::fputs("{\"types\":[", m_out);
    bool first = true;
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        const CEnemy& type = manager.m_types[k];
        const host::Rect& r = type.m_frames[0];
        // Every type the file held has a picture; the rest of the table is empty.
        if (r.right <= r.left || r.bottom <= r.top) {
            // Skipped types are why the comma depends on first and not on k: if type 0 is empty
            // and type 1 is held, testing k would put a comma straight after the opening bracket.
            continue;
        }
        std::fprintf(m_out,
                     "%s{\"type\":%d,\"w\":%d,\"h\":%d,\"speed\":%d,\"hp\":%d,\"explosion\":%d,"
                     "\"frame0\":[%d,%d,%d,%d]}",
                     first ? "" : ",", k, type.m_width, type.m_height, type.m_speed,
                     type.m_hitPoints, type.m_explosionSize, r.left, r.top, r.right, r.bottom);
        first = false;
    }
    std::fputs("]}\n", m_out);
}

void StateWriter::WriteTick(long tick, CMainFrame& frame) {
    const CBattle& battle = frame.Battle();
    std::fprintf(m_out, "{\"tick\":%ld,\"phase\":\"%s\",\"rand\":%" PRIu32 ",\"result\":%d", tick,
                 frame.TitleActive() ? "title" : "match", frame.RandState(), battle.m_roundResult);

    std::fputs(",\"ships\":[", m_out);
    for (int p = 0; p < PLAYERS; ++p) {
        const CPlayerShip& s = battle.m_ships[p];
        std::fprintf(m_out,
                     "%s{\"x\":%d,\"y\":%d,\"vx\":%d,\"vy\":%d,\"bank\":%d,\"damage\":%d,"
                     "\"gauge\":%d,\"laser\":%d,\"wins\":%d,\"destroyed\":%d,\"shield\":%d,"
                     "\"knock\":%d,\"reverse\":%d,\"level\":%d}",
                     p ? "," : "", s.m_posX, s.m_posY, s.m_velX, s.m_velY, s.m_bank, s.m_damage,
                     s.m_specialGauge, s.m_laserEnergy, s.m_wins, s.m_destroyed, s.m_shieldShown,
                     s.m_knockActive, s.m_reverseTimer, s.m_level);
    }

    std::fputs("],\"enemies\":[", m_out);
    for (int p = 0; p < PLAYERS; ++p) {
        const CEnemyManager& m = battle.m_enemies[p];
        // Each player gets an array even with no active enemy, so the position in the outer array
        // still tells the player.
        std::fputs(p ? ",[" : "[", m_out);
        bool first = true;
        for (int i = 0; i < MAX_ENEMIES; ++i) {
            if (!m.m_active[i]) {
                continue;
            }
            // Inactive slots are left out, so the slot number is written too: with slots 0 and 3
            // active, the second entry says 3.
            std::fprintf(m_out,
                         "%s{\"slot\":%d,\"type\":%d,\"x\":%d,\"y\":%d,\"dx\":%d,\"dy\":%d,"
                         "\"state\":%d,\"hp\":%d}",
                         first ? "" : ",", i, m.m_type[i], m.m_pos[i].x, m.m_pos[i].y, m.m_dir[i].x,
                         m.m_dir[i].y, m.m_state[i], m.m_hp[i]);
            first = false;
        }
        std::fputs("]", m_out);
    }

    std::fputs("],\"bullets\":[", m_out);
    for (int p = 0; p < PLAYERS; ++p) {
        const CBulletPool& b = battle.m_bullets[p];
        std::fputs(p ? ",[" : "[", m_out);
        bool first = true;
        for (int i = 0; i < MAX_BULLETS; ++i) {
            if (!b.m_active[i]) {
                continue;
            }
            std::fprintf(m_out, "%s{\"slot\":%d,\"kind\":%d,\"x\":%d,\"y\":%d,\"dx\":%d,\"dy\":%d}",
                         first ? "" : ",", i, b.m_kind[i], b.m_pos[i].x, b.m_pos[i].y, b.m_dir[i].x,
                         b.m_dir[i].y);
            first = false;
        }
        std::fputs("]", m_out);
    }

    std::fputs("],\"specials\":[", m_out);
    for (int p = 0; p < PLAYERS; ++p) {
        const CSpecialWeapon& w = battle.m_specials[p];
        std::fprintf(m_out, "%s{\"effect\":%d,\"phase\":%d,\"timer\":%d,\"caption\":%d}",
                     p ? "," : "", w.m_activeEffect, w.m_effectPhase, w.m_effectTimer, w.m_caption);
    }

    // The whole run's state (match, title, which of the two runs): what replays check.
    CGameState state;
    state.Save(frame);
    // Zero padding keeps each hash at 16 digits: 0xab is written as 00000000000000ab. They are
    // strings because many JSON readers hold numbers as doubles, which cannot keep 64 bits
    // exactly.
    std::fprintf(m_out,
                 "],\"hash\":[\"%016" PRIx64 "\",\"%016" PRIx64 "\"],\"statehash\":\"%016" PRIx64
                 "\"}\n",
                 PlayfieldHash(frame, 0), PlayfieldHash(frame, 1), state.Hash());
}

bool StateWriter::OpenOutput(const std::string& path, std::FILE** out, std::string* problem) {
    *out = nullptr;
    // An empty path succeeds with *out left null, so a caller must test the stream as well as the
    // result.
    if (path == "-") {
        *out = stdout;
    } else if (!path.empty()) {
        *out = std::fopen(path.c_str(), "w");
        if (!*out) {
            *problem = "--state: cannot create " + path;
            return false;
        }
    }
    return true;
}

void StateWriter::CloseOutput(std::FILE* out) {
    if (out && out != stdout) {
        std::fclose(out);
    }
}

bool StateWriter::FinishOutput(std::FILE** out, const std::string& path, std::string* problem) {
    if (!*out) {
        return true;
    }
    // Cleared before the outcome is known, so that a CloseOutput after a failure finds null and
    // does nothing.
    std::FILE* file = *out;
    *out = nullptr;
    // Text can sit in the buffer until the end, so a full disk may show only in fflush or fclose;
    // their result counts along with the error flag.
    const bool failed =
        std::ferror(file) != 0 || (file == stdout ? std::fflush(stdout) : std::fclose(file)) != 0;
    if (failed) {
        *problem = "cannot write the state to " + path;
        return false;
    }
    return true;
}
