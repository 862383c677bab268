#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The folder beside a show file that holds the audio files of its timelines: the
// show's full path with ".MEDIA" appended. Stored names are plain file names inside
// it; anything that would lead out of the folder is refused.
class MediaFolder
{
public:
    explicit MediaFolder(const juce::File& showFile);
    // The folder of the show the database has open; invalid without a show.
    static MediaFolder ofOpenShow();

    bool isValid() const { return folder != juce::File(); }
    juce::File getFolder() const { return folder; }

    // The file a stored name stands for: only a plain name (no separators, not "."
    // or "..") inside the folder; the file itself need not exist.
    std::optional<juce::File> resolve(const juce::String& storedName) const;

    enum class CopyResult
    {
        copied,
        alreadyThere, // a file of that name is used as it is
        folderFailed,
        copyFailed
    };
    // Puts the file into the folder under its own name (creating the folder).
    CopyResult copyIn(const juce::File& source, juce::File& destination) const;
    // The first step of that: creates the folder and names the destination; `copied`
    // when the file is still to be copied there.
    CopyResult prepareCopy(const juce::File& source, juce::File& destination) const;

private:
    juce::File folder;
};
