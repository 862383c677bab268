/*
 * Reads the open show into the four sections of the library tree and supplies the names and labels
 * of its items. read fetches the rows of each family and passes them to readSection, where addRow
 * sorts each row into the loose items or its folder. Rows keep the order in which the database
 * returns them, while the folder map puts the folders in name order.
 */
#include "windows/LibraryContents.h"

#include "database/TalvoDatabase.h"

#include <map>

namespace
{
// Folders by name; juce::String's ordering is the code-point order.
using FolderMap = std::map<juce::String, std::vector<LibraryEntry>>;

void addRow(LibrarySection& section, FolderMap& folders, int itemKind, const DbModel& row,
            const juce::String& name)
{
    // The kind and row id identify the item later on; the label is only for display.
    const LibraryEntry entry{itemKind, row.id, LibraryContents::itemLabel(row.getIntField("Number"), name)};
    const auto folder = row.getStringField("Folder");
    // An empty Folder column means directly under the root. Otherwise the map makes the folder at
    // its first row, so folders without items don't appear.
    if (folder.isEmpty())
        section.loose.push_back(entry);
    else
        folders[folder].push_back(entry);
}

// The name reader is a parameter because cuelists and groups supply theirs through getName, cues
// and palettes through the Name column.
template <typename Model, typename Name>
LibrarySection readSection(int rootKind, const char* label, const std::vector<Model>& rows, Name name)
{
    LibrarySection section;
    section.root = {rootKind, 0, juce::translate(label)};
    FolderMap folders;
    // An item kind lies two above its root, as with libCueRoot 7 and libCue 9; the enum must keep
    // that spacing.
    for (const auto& row : rows)
        addRow(section, folders, rootKind + 2, row, name(row));
    for (auto& [folderName, items] : folders)
        section.folders.push_back({folderName, std::move(items)});
    return section;
}
} // namespace

namespace LibraryContents
{
std::vector<LibrarySection> read()
{
    auto* db = TalvoDatabase::getInstance();
    const auto nameColumn = [](const DbModel& row) { return row.getStringField("Name"); };
    std::vector<LibrarySection> sections;
    sections.push_back(readSection(libCuelistRoot, "Cue Lists", db->getCueLists(),
                                   [](const CuelistModel& c) { return c.getName(); }));
    sections.push_back(readSection(libCueRoot, "Cues", db->getLooks(), nameColumn));
    sections.push_back(readSection(libPaletteRoot, "Palettes", db->getPalettes(), nameColumn));
    sections.push_back(readSection(libGroupRoot, "Groups", db->getGroups(),
                                   [](const GroupModel& g) { return g.getName(); }));
    return sections;
}

juce::String itemLabel(int number, const juce::String& name)
{
    return juce::String(number) + " : " + name;
}

juce::String itemName(int kind, int id)
{
    // A cue and a palette are both rows of Looks, so one model reads either. Roots and folders
    // give an empty string.
    switch (kind)
    {
    case libCuelist:
        return CuelistModel(id).getName();
    case libGroup:
        return GroupModel(id).getName();
    case libCue:
    case libPalette:
        return LookModel(id).getStringField("Name");
    default:
        return {};
    }
}
} // namespace LibraryContents
