// resgen --out DIR
// Draws every picture, synthesizes every sound, composes every song and writes the game's
// data files. Deterministic: two runs give identical bytes.
#include "host/resources/ResourceTable.h"
#include "tools/resgen/ResourceSink.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: resgen --out DIR\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: resgen --out DIR\n");
        return 2;
    }
    ResourceSink sink(out);
    GeneratePictures(sink);
    GenerateSounds(sink);
    GenerateSongs(sink);
    GenerateDocuments(sink);
    GenerateDesktopIcons(sink);
    // The game carries these, so that it can start its data folder from nothing.
    sink.Embed("DATA", host::DATA_ENEMY_FILE, "Enemy.dat");
    sink.Embed("DATA", host::DATA_HELP_PAGE, "Zanbit.html");
    sink.Embed("DATA", host::DATA_HELP_PAGE_EN, "Zanbit-en.html");
    if (!sink.WriteManifest() || !sink.Ok()) {
        return 1;
    }
    return 0;
}
