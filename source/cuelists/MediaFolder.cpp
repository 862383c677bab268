/*
 * Maps a show file's path to its media folder and plain names to files directly inside it; copyIn
 * runs prepareCopy, which passes the source's name through resolve before anything is created on
 * disk.
 */
#include "cuelists/MediaFolder.h"

#include "database/TalvoDatabase.h"

MediaFolder::MediaFolder(const juce::File& showFile)
{
    // Without a show file the folder stays empty, which isValid() reports as false. The extension
    // is kept: "a.show" gives "a.show.MEDIA".
    if (showFile != juce::File())
        folder = juce::File(showFile.getFullPathName() + ".MEDIA");
}

MediaFolder MediaFolder::ofOpenShow()
{
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    if (db == nullptr)
        return MediaFolder(juce::File());
    // Beside the show file as it was opened: SQLite's own name for it may be one the
    // program can't write to (a folder named with bytes that are not UTF-8).
    return MediaFolder(db->db.file());
}

std::optional<juce::File> MediaFolder::resolve(const juce::String& storedName) const
{
    if (!isValid() || storedName.isEmpty() || storedName == "." || storedName == ".." ||
        storedName.containsAnyOf("/\\") || storedName.containsChar(0))
        return std::nullopt;
    const auto file = folder.getChildFile(storedName);
    // JUCE takes a name starting with "~" as a path of its own, which the checks above let
    // through; its parent then differs.
    if (file.getParentDirectory() != folder)
        return std::nullopt;
    return file;
}

MediaFolder::CopyResult MediaFolder::copyIn(const juce::File& source, juce::File& destination) const
{
    const auto result = prepareCopy(source, destination);
    // Here `copied` means only that the name is free. An existing file returns early, since
    // copyFileTo would replace it.
    if (result != CopyResult::copied)
        return result;
    return source.copyFileTo(destination) ? CopyResult::copied : CopyResult::copyFailed;
}

MediaFolder::CopyResult MediaFolder::prepareCopy(const juce::File& source, juce::File& destination) const
{
    const auto target = resolve(source.getFileName());
    if (!target)
        return CopyResult::copyFailed;
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return CopyResult::folderFailed;
    // Set for `alreadyThere` too; on either failure above, the caller's value stays untouched.
    destination = *target;
    return destination.exists() ? CopyResult::alreadyThere : CopyResult::copied;
}
