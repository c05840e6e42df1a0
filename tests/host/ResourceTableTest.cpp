/*
 * Checks that a resource is found by its type and id together, with the id given as a number or as
 * text such as "#131". The tests register small byte arrays and tell them apart by size and first
 * byte.
 */
#include "host/resources/ResourceTable.h"

#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

namespace {

using host::ResourceType;

TEST(ResourceTable, FindsByTypeAndIdAndByTheHashNameForm) {
    ScopedResourceTable table;
    table.Add(ResourceType::Bitmap, 131, {1, 2, 3});
    table.Add(ResourceType::Wave, 131, {4, 5});
    host::ResourceData found;
    ASSERT_TRUE(host::FindResource(ResourceType::Bitmap, 131, &found));
    EXPECT_EQ(found.size, 3u);
    EXPECT_EQ(found.data[0], 1);
    ASSERT_TRUE(host::FindResource(ResourceType::Wave, "#131", &found));
    EXPECT_EQ(found.size, 2u);
    EXPECT_EQ(found.data[0], 4);
    EXPECT_FALSE(host::FindResource(ResourceType::Mids, 131, &found));
    EXPECT_FALSE(host::FindResource(ResourceType::Bitmap, 135, &found));
}

TEST(ResourceTable, OnlyTheHashDecimalFormNamesAResource) {
    ScopedResourceTable table;
    table.Add(ResourceType::Bitmap, 131, {1});
    // Id 0 exists on purpose: a bad name wrongly parsed as 0 would then be found and fail the
    // test.
    table.Add(ResourceType::Bitmap, 0, {1});
    const char* const bad[] = {"131", "#", "#13a", "#-131", "# 131", "#99999999999", "", nullptr};
    for (const char* name : bad) {
        EXPECT_FALSE(host::FindResource(ResourceType::Bitmap, name, nullptr))
            << (name ? name : "null");
    }
    // Leading zeros are allowed, so "#0131" means 131.
    EXPECT_TRUE(host::FindResource(ResourceType::Bitmap, "#0131", nullptr));
    EXPECT_TRUE(host::FindResource(ResourceType::Bitmap, "#0", nullptr));
}

TEST(ResourceTable, AnEmptyTableFindsNothing) {
    // The count of 5 goes with a null table, so the lookup has to notice the null before it walks
    // the entries.
    host::SetResourceTable(nullptr, 5);
    EXPECT_FALSE(host::FindResource(ResourceType::Bitmap, 131, nullptr));
}

} // namespace
