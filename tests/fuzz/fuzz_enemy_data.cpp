// Feeds arbitrary bytes to the enemy data reader and its checks, from memory and from a file,
// over a table that already holds records, as a later round's load would.

#include "enemies/CDataFile.h"
#include "enemies/CEnemy.h"
#include "enemies/CEnemyTableLoader.h"
#include "enemies/EnemyDataFormat.h"
#include "support/ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void LoadAndCheck(CDataFile& file, CEnemy (&table)[ENEMY_TYPES]) {
    char problem[256] = {};
    const int loaded = CEnemyTableLoader::Read(file, table, problem, sizeof problem);
    if (loaded < -1 || loaded > ENEMY_TYPES || (loaded < 0 && problem[0] == '\0')) {
        std::abort(); // a refusal must say why
    }
    if (loaded < 0) {
        return;
    }
    if (!CEnemyTableLoader::Check(table, loaded, problem, sizeof problem)) {
        if (problem[0] == '\0') {
            std::abort();
        }
    } else {
        // A table that passes must be one the game can play with.
        for (int k = 0; k < CEnemyTableLoader::REQUIRED_TYPES; ++k) {
            const CEnemy& t = table[k];
            if (t.m_width <= 0 || t.m_height <= 0 || t.m_frames[0].right > ENEMY_SHEET_WIDTH ||
                t.m_frames[0].bottom > ENEMY_SHEET_HEIGHT || t.m_explosionSize < 1 ||
                t.m_explosionSize > 8) {
                std::abort();
            }
        }
    }
}

// A file of this process's own in the temporary folder: fuzzers run side by side (-jobs, two
// builds) must not write over each other's input.
const std::string& TempFileName() {
    static const std::string name = [] {
        const char* folder = std::getenv("TMPDIR");
        return ScratchFolder::UniqueName(folder && *folder ? folder : "/tmp", "fuzz_enemy_data");
    }();
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CEnemy table[ENEMY_TYPES];
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        table[k].m_frames[0] = {k, k, k + 5, k + 5};
    }

    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    if (file.OpenMemory(data, size, CDataFile::MODE_READ) == 1) {
        LoadAndCheck(file, table);
        file.Close();
    }

    // The same bytes through the file path and its buffer, every few inputs.
    if (size % 8 == 0) {
        const std::string& name = TempFileName();
        if (std::FILE* out = std::fopen(name.c_str(), "wb")) {
            std::fwrite(data, 1, size, out);
            std::fclose(out);
            if (file.Open(name, CDataFile::MODE_READ) == 1) {
                LoadAndCheck(file, table);
                file.Close();
            }
            std::remove(name.c_str());
        }
    }
    return 0;
}
