/*
 * Runs the generated enemy data file through the loader's read and check, then starts a manager on
 * a copy of it.
 */
#include "enemies/ActorTestKit.h"
#include "enemies/CDataFile.h"
#include "enemies/CEnemyManager.h"
#include "enemies/CEnemyTableLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace actors_test;

namespace {

TEST(GeneratedEnemyData, TheShippedFilePassesTheGamesChecks) {
    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    ASSERT_EQ(file.Open(ZANBIT_GENERATED_ENEMY_DATA, CDataFile::MODE_READ), 1);
    CEnemy table[ENEMY_TYPES];
    char problem[256] = {};
    const int loaded = CEnemyTableLoader::Read(file, table, problem, sizeof problem);
    file.Close();
    // A refused or short read must stop the test here, because Check relies on the count in
    // loaded.
    ASSERT_GE(loaded, CEnemyTableLoader::REQUIRED_TYPES) << problem;
    EXPECT_TRUE(CEnemyTableLoader::Check(table, loaded, problem, sizeof problem)) << problem;
}

TEST(GeneratedEnemyData, TheManagerStartsWithTheShippedFile) {
    ScratchFolder dir{true};
    ScopedExitHook exitHook;
    RecordingMessageBox box;
    // The manager takes no path, so the copy must be in place under this name before it is
    // constructed.
    std::filesystem::copy_file(ZANBIT_GENERATED_ENEMY_DATA, "Enemy.dat");
    CEnemyManager manager;
    EXPECT_TRUE(box.shown.empty());
    EXPECT_GT(manager.m_types[0].m_width, 0);
}

} // namespace
