/*
 * Checks room codes from three sides: random ones stay within the alphabet and rarely repeat,
 * given bytes map evenly to characters, and typed text is tidied or refused.
 */
#include "lobby/RoomCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using lobby::RoomCode;

TEST(RoomCode, IsMadeOfTheAlphabetWithoutLookAlikes) {
    for (const char c : std::string("01OIL")) {
        EXPECT_EQ(std::strchr(lobby::ROOM_CODE_ALPHABET, c), nullptr) << c;
    }
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const RoomCode code = lobby::NewRoomCode();
        ASSERT_TRUE(lobby::IsRoomCode(code.text, std::strlen(code.text))) << code.text;
        seen.insert(code.text);
    }
    // Allows up to four repeats among the 200 codes.
    EXPECT_GT(seen.size(), 195u) << "codes repeat far more than chance would";
}

TEST(RoomCode, SkipsBytesThatWouldFavourTheFirstCharacters) {
    // 232 = 8 * 29 is the first biased byte: it and those above are passed over.
    const std::uint8_t bytes[] = {232, 255, 0, 28, 29, 231, 57, 58};
    RoomCode code;
    ASSERT_TRUE(lobby::MakeRoomCode(bytes, sizeof(bytes), &code));
    // 232 and 255 are skipped; the rest are taken modulo 29, so 0, 29 and 58 give the first
    // character, 2, while 28, 231 (7 * 29 + 28) and 57 give the last, Z.
    EXPECT_STREQ(code.text, "2Z2ZZ2");
    // Six bytes, but 255 is skipped, which leaves five for six characters.
    const std::uint8_t few[] = {1, 2, 255, 3, 4, 5};
    EXPECT_FALSE(lobby::MakeRoomCode(few, sizeof(few), &code));
}

TEST(RoomCode, TidiesWhatAPlayerTypes) {
    struct Case {
        const char* typed;
        const char* code; // nullptr: refused
    };
    // Case, spaces and dashes are forgiven; a wrong length or a character outside the alphabet is
    // not.
    const Case cases[] = {
        {"ABC234", "ABC234"}, {"abc234", "ABC234"}, {" ab-c2 34 ", "ABC234"},
        {"ABC23", nullptr},   {"ABC2345", nullptr}, {"ABC2O4", nullptr},
        {"ABC214", nullptr},  {"", nullptr},        {"ABC 23\xc3\xa9", nullptr},
    };
    for (const Case& c : cases) {
        RoomCode code;
        const bool ok = lobby::ParseRoomCode(c.typed, &code);
        EXPECT_EQ(ok, c.code != nullptr) << "'" << c.typed << "'";
        if (ok && c.code) {
            EXPECT_STREQ(code.text, c.code);
        }
    }
}

} // namespace
