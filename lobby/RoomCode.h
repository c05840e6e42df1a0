#pragma once

// A room's code: six characters from an alphabet without look-alikes (no 0/O, 1/I/L, no U/V
// pair), easy to read out over a voice chat and to type. What a player types is tidied first:
// lower case is taken, spaces and dashes are dropped.

#include <cstddef>
#include <cstdint>

namespace lobby {

constexpr std::size_t ROOM_CODE_CHARS = 6;
// The characters a code is made of (29 of them: 29^6 is about 594 million codes).
constexpr char ROOM_CODE_ALPHABET[] = "23456789ABCDEFGHJKMNPQRSTWXYZ";
constexpr std::size_t ROOM_CODE_ALPHABET_SIZE = sizeof(ROOM_CODE_ALPHABET) - 1;

struct RoomCode {
    char text[ROOM_CODE_CHARS + 1] = {};
};

// A code from random bytes (one byte a character, taken modulo the alphabet's size after
// rejecting the bytes that would bias it); false when the bytes ran out first.
bool MakeRoomCode(const std::uint8_t* random, std::size_t size, RoomCode* code);
// A code from the system's random source.
RoomCode NewRoomCode();
// What a player typed, tidied into a code; false when it is not one.
bool ParseRoomCode(const char* typed, RoomCode* code);
// Whether six bytes are a code as the lobby sends it (already tidy).
bool IsRoomCode(const char* text, std::size_t size);

} // namespace lobby
