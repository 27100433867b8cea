// The memory of the check's large tables: zeroed blocks in whole huge
// pages, and a list that grows a block at a time.
#include "LargeArray.h"
#include "HeapReserve.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace shp;

// With the heap tuning of the programs, a block from 256 KiB on is mapped
// on its own, aligned to a huge page; every block is zeroed and can be
// written to its last byte.
TEST(LargeArray, BlocksAreZeroedWritableAndLargeOnesAligned)
{
    HeapReserve::Enable();
    for (const size_t bytes :
        { size_t(1), size_t(100), size_t(300) << 10, (size_t(5) << 20) + 3 }) {
        LargeBlock block(bytes);
        ASSERT_GE(block.Size(), bytes);
        auto *data = static_cast<unsigned char *>(block.Data());
        for (size_t i = 0; i < bytes; i += 4093)
            ASSERT_EQ(data[i], 0) << bytes << " bytes, at " << i;
        ASSERT_EQ(data[bytes - 1], 0);
        data[0] = 1;
        data[bytes - 1] = 2;
        if (bytes >= (size_t(256) << 10)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % (size_t(2) << 20), 0u) << bytes;
        }
        LargeBlock moved(std::move(block));
        EXPECT_EQ(static_cast<unsigned char *>(moved.Data())[bytes - 1], 2);
    }
}

// The list keeps every value in order across its blocks.
TEST(LargeArray, ListKeepsItsValuesAcrossBlocks)
{
    TLargeList<int> list;
    const int n = 1'200'000; // three blocks of 2 MiB
    for (int i = 0; i < n; ++i)
        list.push_back(i * 3);
    ASSERT_EQ(list.size(), static_cast<size_t>(n));
    for (const int i : { 0, 1, 524'287, 524'288, 524'289, 1'048'576, n - 1 })
        EXPECT_EQ(list[static_cast<size_t>(i)], i * 3) << i;
}
