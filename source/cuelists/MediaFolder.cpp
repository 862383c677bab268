#include "cuelists/MediaFolder.h"

#include "database/TalvoDatabase.h"

MediaFolder::MediaFolder(const juce::File& showFile)
{
    if (showFile != juce::File())
        folder = juce::File(showFile.getFullPathName() + ".MEDIA");
}

MediaFolder MediaFolder::ofOpenShow()
{
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    if (db == nullptr)
        return MediaFolder(juce::File());
    // The file of the connection's main database is the show file.
    juce::String path;
    const auto rows = db->readRows<std::pair<juce::String, juce::String>>(
        "PRAGMA database_list", {},
        [](const CppSQLite3Query& q) {
            return std::pair{q.getTextField(1), q.getTextField(2)};
        });
    for (const auto& [name, file] : rows)
        if (name == "main")
            path = file;
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return MediaFolder(juce::File());
    return MediaFolder(juce::File(path));
}

std::optional<juce::File> MediaFolder::resolve(const juce::String& storedName) const
{
    if (!isValid() || storedName.isEmpty() || storedName == "." || storedName == ".." ||
        storedName.containsAnyOf("/\\") || storedName.containsChar(0))
        return std::nullopt;
    const auto file = folder.getChildFile(storedName);
    if (file.getParentDirectory() != folder)
        return std::nullopt;
    return file;
}

MediaFolder::CopyResult MediaFolder::copyIn(const juce::File& source, juce::File& destination) const
{
    const auto target = resolve(source.getFileName());
    if (!target)
        return CopyResult::copyFailed;
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return CopyResult::folderFailed;
    destination = *target;
    if (destination.exists())
        return CopyResult::alreadyThere;
    return source.copyFileTo(destination) ? CopyResult::copied : CopyResult::copyFailed;
}
