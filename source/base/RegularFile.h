#pragma once

#include <juce_core/juce_core.h>

// Files named by a show, a setting or a drop are outside input: before one is
// read it must be a regular file (never a device, a fifo or a folder, even behind
// a link) of at most `maxBytes` bytes; an empty file is refused too.
namespace RegularFile
{
bool isReadable(const juce::File& file, juce::int64 maxBytes);

// The file with every link resolved, when that lies below the folder (itself
// resolved); else a default File. A link inside the folder may not lead out of it.
juce::File resolvedInside(const juce::File& folder, const juce::File& file);

// A regular file (behind any links) of any size, empty included; looked at without
// opening it, so a fifo never blocks the caller.
bool isRegular(const juce::File& file);

// The file a chain of links leads to (the folders' links resolved too); the file
// itself when that can't be found.
juce::File resolved(const juce::File& file);

// A regular file that is not itself a link (looked at without following one).
bool isUnlinkedRegular(const juce::File& file);

// The file the program keeps beside `file` (a part being written, a backup, a cache),
// named `prefix` + the file's name + `suffix`. Where that is longer than `maxBytes`
// (a folder's entry holds 255; a database's name leaves room for its journal's), the
// file's name is cut at a whole character and a sign of the whole name put after it:
// the same file always has the same file beside it, and two names that differ only
// past the cut have different ones.
juce::File besideNamed(const juce::File& file, const juce::String& prefix, const juce::String& suffix,
                       size_t maxBytes = 255);

// Puts the bytes at `target` through a new file beside it, renamed into place: a
// link or anything else already there is replaced, never written through.
bool replaceBeside(const juce::File& target, const juce::MemoryBlock& bytes);
// As replaceBeside where nothing stands at `target`: the new file is put there whole,
// and false (errno EEXIST) when something appeared there first, which is kept.
bool createBeside(const juce::File& target, const juce::MemoryBlock& bytes);
// Puts a file made whole beside `target` there where nothing stands at `target`; where
// something appeared first it is kept, the made file removed, and false (errno EEXIST).
bool moveWhereNothingIs(const juce::File& made, const juce::File& target);
} // namespace RegularFile
