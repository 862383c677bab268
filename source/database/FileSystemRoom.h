#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// The room a file system says it has left, as statvfs reads it. A file system that
// keeps no count of something (tmpfs mounted without a bound, FAT and btrfs for
// inodes) gives 0 of 0 for it: that count is unknown, never "none left".
struct FileSystemRoom
{
    juce::uint64 blockSize = 0;
    juce::uint64 totalBlocks = 0, freeBlocks = 0; // free: what this process may use
    juce::uint64 totalFiles = 0, freeFiles = 0;

    // The room of the file system holding the path, with the share kept back for root
    // counted only for root; nothing when the file system can't be asked.
    static std::optional<FileSystemRoom> of(const juce::File& path);
    // When set, what `of` answers in place of the file system: tests make a file
    // system short of room without filling one.
    static std::function<std::optional<FileSystemRoom>(const juce::File& path)> reading;

    // Whether `bytes` more bytes in `files` new files fit, as far as the file system
    // counts them.
    bool fits(juce::int64 bytes, int files) const;
};
