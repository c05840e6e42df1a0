#pragma once

#include "arcade/CMatchScore.h"

#include <cstdint>
#include <string>

// "ZanbitEx.ini", beside "Zanbit.ini": the settings of what the game gained over its first
// edition (view, volumes, opponents, online play). "Zanbit.ini" stays as it always was, so an
// older copy of the game still reads it; these settings live here instead.
//
// The file is text, one "key=value" line per setting, written in the order of the fields
// below. Reading is as forgiving as for "Zanbit.ini": numbers are read like atoi, a key that
// is missing keeps its default, unknown keys and lines without "=" are skipped, blank lines
// and lines starting with '#' or ';' are comments, and a number outside its range is held at
// the nearest end of it. The last line of a key that appears twice counts.
constexpr const char* EXT_SETTINGS_FILE_NAME = "ZanbitEx.ini";

// Longest host name or address kept for online play (a DNS name's limit).
constexpr int EXT_NET_HOST_MAX = 253;

// The window's languages.
constexpr std::int32_t LANGUAGE_JAPANESE = 0;
constexpr std::int32_t LANGUAGE_ENGLISH = 1;

// Game modes.
constexpr std::int32_t MODE_TWO_PLAYERS = 0;
constexpr std::int32_t MODE_VERSUS_CPU = 1;
constexpr std::int32_t MODE_CPU_WATCH = 2;

class ExtSettings {
public:
    // Back to the defaults: what a missing file reads as.
    void Reset();
    // Holds every value inside its range.
    void Clamp();

    // Reads path over the defaults. False when there was no file to read (a missing file, or
    // one that is not a plain readable file: the reason is then on standard error); the
    // settings are the defaults then. Only the first 64 KiB are read; a longer file is said
    // to be so in one line on standard error.
    bool Load(const char* path);
    // Writes every setting. The old file stays whole until the new one is (host::WriteFileSafely);
    // false, with the reason on standard error and in reason (when given), when it could not
    // be written.
    bool Save(const char* path, std::string* reason = nullptr) const;

    // Reads one "key=value" line into its field; false when the line sets nothing.
    bool ParseLine(const char* line);

    // View.
    std::int32_t m_fullscreen = 0;   // 0 or 1
    std::int32_t m_keepAspect = 0;   // 0 or 1: scale by the largest factor that fits, centred
    std::int32_t m_integerScale = 0; // 0 or 1: whole multiples only
    // The window's language: LANGUAGE_JAPANESE, the game's own, or LANGUAGE_ENGLISH.
    std::int32_t m_language = 0;
    // Volumes in percent, 0 to 100.
    std::int32_t m_effectsVolume = 100;
    std::int32_t m_musicVolume = 100;
    // Who plays: MODE_TWO_PLAYERS, MODE_VERSUS_CPU or MODE_CPU_WATCH.
    std::int32_t m_mode = MODE_TWO_PLAYERS;
    // The CPU's strengths, CPU_LEVEL_MIN to CPU_LEVEL_MAX (cpu/CpuLevel.h): player 2's, which
    // the CPU match uses too, and player 1's when watching the CPU play itself.
    std::int32_t m_cpuLevel = 3;
    std::int32_t m_cpuLevel1 = 3;
    // Match lengths, one of MATCH_LENGTHS (arcade/CMatchScore.h), each mode its own: two
    // players at one keyboard, against the CPU, and watching the CPU play itself (endless,
    // as it always was). A length not listed is the mode's default.
    std::int32_t m_matchLength = MATCH_LENGTH_DEFAULT_TWO_PLAYERS;
    std::int32_t m_cpuMatchLength = MATCH_LENGTH_DEFAULT_CPU;
    std::int32_t m_watchMatchLength = MATCH_ENDLESS;
    // The length of a match in mode (MODE_*), and the field that holds it.
    std::int32_t MatchLengthOf(std::int32_t mode) const;
    std::int32_t* MatchLengthField(std::int32_t mode);
    // Online play.
    std::int32_t m_netDelay = -1;   // input delay in frames, 0 to NET_MAX_DELAY; -1 from the ping
    std::int32_t m_netPort = 47800; // 1 to 65535
    char m_netHost[EXT_NET_HOST_MAX + 1] = {}; // printable characters without spaces; "" when unset
    // Matches by room code: the lobby (HOST or HOST:PORT; "": codes are off, addresses work
    // alone), the STUN server and the TURN relay (HOST:PORT each, "" for none) and the relay's
    // user and password. Printable characters without spaces, as the host.
    char m_netLobby[EXT_NET_HOST_MAX + 1] = {};
    char m_netStun[EXT_NET_HOST_MAX + 1] = {};
    char m_netTurn[EXT_NET_HOST_MAX + 1] = {};
    char m_netTurnUser[EXT_NET_HOST_MAX + 1] = {};
    char m_netTurnPassword[EXT_NET_HOST_MAX + 1] = {};
};
