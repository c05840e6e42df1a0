// Writes the SoundFont fuzzer's seed: the trimmer tests' own tiny SoundFont, so the seed is
// made again by every fuzz build from the code that describes it.
//
//   make_soundfont_seed OUT.sf2

#include "audio/TinySoundFont.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_soundfont_seed OUT.sf2\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes = audiotest::TinySoundFont().Bytes();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "make_soundfont_seed: cannot create %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "make_soundfont_seed: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
