/*
 * Makes and checks the short codes that name a room. MakeRoomCode turns random bytes into
 * characters, and NewRoomCode feeds it fresh bytes until it succeeds. ParseRoomCode and IsRoomCode
 * judge text from outside, the first forgivingly and the second strictly.
 */
#include "lobby/RoomCode.h"

#include <cstring>
#include <random>

namespace lobby {

namespace {

// Bytes at or above this would favour the first characters of the alphabet.
constexpr unsigned UNBIASED_LIMIT = 256 - 256 % ROOM_CODE_ALPHABET_SIZE;

bool InAlphabet(char c) {
    return c != '\0' && std::memchr(ROOM_CODE_ALPHABET, c, ROOM_CODE_ALPHABET_SIZE) != nullptr;
}

} // namespace

bool MakeRoomCode(const std::uint8_t* random, std::size_t size, RoomCode* code) {
    std::size_t made = 0;
    for (std::size_t i = 0; i < size && made < ROOM_CODE_CHARS; ++i) {
        // 256 % 29 is 24, so bytes from 232 up are dropped and each character keeps exactly 8 byte
        // values.
        if (random[i] >= UNBIASED_LIMIT) {
            continue;
        }
        code->text[made++] = ROOM_CODE_ALPHABET[random[i] % ROOM_CODE_ALPHABET_SIZE];
    }
    code->text[made] = '\0';
    return made == ROOM_CODE_CHARS;
}

RoomCode NewRoomCode() {
    std::random_device source;
    RoomCode code;
    for (;;) {
        // Six of the 32 bytes must pass, so another round is needed only when 27 or more are
        // rejected.
        std::uint8_t bytes[32];
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(source());
        }
        if (MakeRoomCode(bytes, sizeof(bytes), &code)) {
            return code;
        }
    }
}

bool ParseRoomCode(const char* typed, RoomCode* code) {
    std::size_t made = 0;
    for (const char* p = typed; *p; ++p) {
        char c = *p;
        if (c == ' ' || c == '-' || c == '\t') {
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        // A seventh character fails too. On false the text may already be partly overwritten.
        if (!InAlphabet(c) || made == ROOM_CODE_CHARS) {
            return false;
        }
        code->text[made++] = c;
    }
    code->text[made] = '\0';
    return made == ROOM_CODE_CHARS;
}

bool IsRoomCode(const char* text, std::size_t size) {
    if (size != ROOM_CODE_CHARS) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (!InAlphabet(text[i])) {
            return false;
        }
    }
    return true;
}

} // namespace lobby
