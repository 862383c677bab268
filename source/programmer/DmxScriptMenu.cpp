/*
 * Fills a popup menu by walking a folder tree depth first, with one id sequence running through
 * all levels, and derives a display name from a script's path.
 */
#include "programmer/DmxScriptMenu.h"

void DmxScriptMenu::build(juce::PopupMenu* menu, const juce::String& folder,
                          std::map<int, juce::String>& paths, std::vector<juce::PopupMenu*>& submenus,
                          int& nextId)
{
    const juce::File root(folder);
    buildBelow(menu, root, root.getFullPathName(), paths, submenus, nextId);
}

// The root is passed down unchanged, so paths stay relative to the top folder: below /fx, the
// script /fx/wash/a.py is recorded as /wash/a.py.
void DmxScriptMenu::buildBelow(juce::PopupMenu* menu, const juce::File& folder, const juce::String& root,
                               std::map<int, juce::String>& paths, std::vector<juce::PopupMenu*>& submenus,
                               int& nextId)
{
    for (const auto& entry : juce::RangedDirectoryIterator(
             folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        const auto child = entry.getFile();
        const auto name = child.getFileName();
        if (child.isHidden())
            continue;
        if (child.isDirectory())
        {
            if (name == "Python" || name == "System")
                continue;
            const int before = nextId;
            auto submenu = std::make_unique<juce::PopupMenu>();
            buildBelow(submenu.get(), child, root, paths, submenus, nextId);
            // An unchanged id means no script was found at any depth below, so the empty submenu
            // is dropped and freed here.
            if (nextId == before)
                continue;
            menu->addSubMenu(name, *submenu, true);
            submenus.push_back(submenu.release());
        }
        // Kept wide on purpose: "Name.py.bak" is offered too.
        else if (name.contains(".py"))
        {
            menu->addItem(nextId, child.getFileNameWithoutExtension(), true);
            paths[nextId] = child.getFullPathName().substring(root.length());
            ++nextId;
        }
    }
}

// "/wash/Slow.Fade.py" gives "Slow.Fade". A last part without a dot is kept whole, as is ".py",
// whose stem is empty; a path ending in a slash comes back unchanged.
juce::String DmxScriptMenu::effectName(const juce::String& scriptPath)
{
    const auto last = scriptPath.fromLastOccurrenceOf("/", false, false);
    const auto stem = last.upToLastOccurrenceOf(".", false, false);
    if (stem.isNotEmpty() && last.contains("."))
        return stem;
    if (last.isNotEmpty())
        return last;
    return scriptPath;
}
