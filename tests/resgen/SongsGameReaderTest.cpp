// The generated songs loaded by the game's own music player, from a resource table as the
// game's executables install it: the player must take every song with its block count, time
// division and block sizes.
#include "GeneratedFolder.h"
#include "host/resources/ResourceTable.h"
#include "platform/CMidiPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Expected {
    int id;
    std::uint32_t blocks;
    std::uint32_t division;
};

const Expected kSongs[] = {
    {162, 2, 480}, {148, 6, 384}, {171, 69, 480}, {169, 2, 384}, {172, 1, 384}};

TEST(SongsGameReaderTest, TheMusicPlayerLoadsEverySongWithItsBlocks) {
    GeneratedFolder generated(GenerateSongs);
    ASSERT_TRUE(generated.Ok());

    std::vector<std::vector<std::uint8_t>> files;
    std::vector<host::ResourceEntry> table;
    for (const Expected& e : kSongs) {
        files.push_back(generated.Read("mids-" + std::to_string(e.id) + ".mids"));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        table.push_back({host::ResourceType::Mids, kSongs[i].id, files[i].data(), files[i].size()});
    }
    host::SetResourceTable(table.data(), static_cast<int>(table.size()));

    for (const Expected& e : kSongs) {
        SCOPED_TRACE(e.id);
        CMidiPlayer player;
        ASSERT_TRUE(player.Load(e.id));
        EXPECT_EQ(player.m_timeDivision, e.division);
        EXPECT_EQ(player.m_maxBufferSize, 4096u);
        EXPECT_EQ(player.m_formatFlags, 0u);
        ASSERT_EQ(player.m_blockCount, e.blocks);
        for (std::uint32_t b = 0; b < e.blocks; ++b) {
            const host::MIDIHDR* header = player.Block(b);
            EXPECT_EQ(header->bufferLength, 4096u);
            EXPECT_GT(header->bytesRecorded, 0u) << "block " << b;
            EXPECT_LE(header->bytesRecorded, 4096u) << "block " << b;
            EXPECT_EQ(header->bytesRecorded % 12, 0u) << "block " << b;
        }
    }
    host::SetResourceTable(nullptr, 0);
}

} // namespace
