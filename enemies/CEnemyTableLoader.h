#pragma once

#include "enemies/CDataFile.h"
#include "enemies/CEnemy.h"
#include "enemies/EnemyDataFormat.h"

#include <cstddef>

// Reads the type records of the enemy data file into a table and checks that the table holds
// what the game needs. Never writes outside the table's 20 records of 10 rectangles.
class CEnemyTableLoader {
public:
    // The types the game creates enemies of.
    static constexpr int REQUIRED_TYPES = 6;

    // Reads records from an open file into table[0], table[1], ... until the terminator.
    // Returns the number of records read, or -1 with a description in problem when the file
    // is unusable (too many records, a count above 10, no terminator, a cut value).
    static int Read(CDataFile& file, CEnemy (&table)[ENEMY_TYPES], char* problem,
                    std::size_t problemSize);
    // Checks the records that were read. Returns false with the first problem found.
    static bool Check(const CEnemy (&table)[ENEMY_TYPES], int loaded, char* problem,
                      std::size_t problemSize);
};
