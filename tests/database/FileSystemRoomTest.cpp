/*
 * Checks the sums that decide whether a number of bytes and new files fits on a file system, and
 * the reading of real counts for a path. The first test feeds made-up counts to fits() and so
 * needs no particular disk. The second asks the machine it runs on, so it can just compare the
 * counts with each other.
 */
#include "database/FileSystemRoom.h"

#include <gtest/gtest.h>

// What statvfs says, and whether a backup of 10,000 bytes in 2 new files fits. Blocks
// of 4096 bytes: 10,000 bytes take 3 of them.
TEST(FileSystemRoom, ACountTheFileSystemDoesNotKeepIsUnknownNotNone)
{
    const struct
    {
        const char* what;
        // Filled in the order block size, total blocks, free blocks, total inodes, free inodes. A
        // total of 0 means the count is not kept, and its free count of 0 is then no shortage.
        FileSystemRoom room;
        bool fits;
    } cases[] = {
        {"room to spare", {4096, 1000, 500, 1000, 500}, true},
        {"exactly the blocks and inodes needed", {4096, 1000, 3, 1000, 2}, true},
        {"one block short", {4096, 1000, 2, 1000, 500}, false},
        {"one inode short", {4096, 1000, 500, 1000, 1}, false},
        {"a full inode table", {4096, 1000, 500, 1000, 0}, false},
        {"a full disk", {4096, 1000, 0, 1000, 500}, false},
        {"no inode count (tmpfs nr_inodes=0, FAT, btrfs)", {4096, 1000, 500, 0, 0}, true},
        {"no inode count on a full disk", {4096, 1000, 0, 0, 0}, false},
        {"no block count (tmpfs size=0)", {4096, 0, 0, 1000, 500}, true},
        {"no block count, no inodes left", {4096, 0, 0, 1000, 0}, false},
        {"no counts at all", {4096, 0, 0, 0, 0}, true},
        {"no block size", {0, 1000, 0, 1000, 500}, true},
        // Counts a product of which would overflow 64 bits.
        {"an enormous file system", {1ull << 40, 1ull << 40, 1ull << 40, 1ull << 62, 1ull << 62}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.room.fits(10000, 2), c.fits) << c.what;

    // Nothing needed fits anywhere.
    EXPECT_TRUE((FileSystemRoom{4096, 1000, 0, 1000, 0}).fits(0, 0));
}

TEST(FileSystemRoom, ReadsTheFileSystemOfAPath)
{
    const auto room = FileSystemRoom::of(juce::File::getSpecialLocation(juce::File::tempDirectory));
    ASSERT_TRUE(room.has_value());
    EXPECT_GT(room->blockSize, 0u);
    EXPECT_LE(room->freeBlocks, room->totalBlocks);
    // A path that does not exist gives no value at all, which differs from a value whose counts
    // are 0.
    EXPECT_FALSE(FileSystemRoom::of(juce::File("/no/such/folder")).has_value());
}
