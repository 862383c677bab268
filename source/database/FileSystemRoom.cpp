/*
 * Asks the file system for its block and inode counts and judges from them whether a planned write
 * fits. A count whose total is 0 never refuses one.
 */
#include "database/FileSystemRoom.h"

#include <sys/statvfs.h>
#include <unistd.h>

std::function<std::optional<FileSystemRoom>(const juce::File&)> FileSystemRoom::reading;

std::optional<FileSystemRoom> FileSystemRoom::of(const juce::File& path)
{
    if (reading)
        return reading(path);
    struct statvfs info
    {
    };
    if (::statvfs(path.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    const bool root = geteuid() == 0;
    FileSystemRoom room;
    // statvfs gives its block counts in units of f_frsize, not f_bsize.
    room.blockSize = info.f_frsize;
    room.totalBlocks = info.f_blocks;
    room.freeBlocks = root ? info.f_bfree : info.f_bavail;
    room.totalFiles = info.f_files;
    room.freeFiles = root ? info.f_ffree : info.f_favail;
    return room;
}

bool FileSystemRoom::fits(juce::int64 bytes, int files) const
{
    // With 4096-byte blocks, 4097 bytes need (4097 + 4095) / 4096 = 2 blocks. An unknown block
    // size is replaced by 1, which avoids a division by zero.
    const bool bytesCounted = totalBlocks != 0 && blockSize != 0;
    const bool filesCounted = totalFiles != 0;
    // Compared in blocks, so that no product of two counts can overflow.
    const auto blocksNeeded = bytes <= 0 ? 0
                                         : ((juce::uint64)bytes + (bytesCounted ? blockSize : 1) - 1) /
                                               (bytesCounted ? blockSize : 1);
    // A negative file count becomes 0 first, since the cast would turn it into a huge number.
    return (!bytesCounted || freeBlocks >= blocksNeeded) &&
           (!filesCounted || freeFiles >= (juce::uint64)std::max(files, 0));
}
