#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// A SoundFont 2 file of a few hundred bytes, made here for the trimmer's tests: a piano
// (program 0, two zones split at key 64) and the standard drum kit (key 35 to 40), both on one
// instrument whose two zones play two short samples. Every table is kept as its bytes, so a
// test can spoil any field before the file is put together.
class TinySoundFont {
public:
    TinySoundFont();

    std::vector<std::uint8_t> Bytes() const;

    std::vector<std::uint8_t> info; // the INFO list's chunks
    std::vector<std::uint8_t> smpl, sm24;
    std::vector<std::uint8_t> phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
};

} // namespace audiotest
