#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

// The "add effect" menu: every script below the scripts folder, folders as
// submenus. "Python" (modules) and "System" (start-up) folders and hidden files
// are left out.
class DmxScriptMenu
{
public:
    // Fills `menu` from `folder`. Item ids start at `nextId`, which is left one past
    // the last; `paths` maps each id to the script's path below `folder`, starting
    // with "/". Submenus are added to `submenus`, which the caller deletes.
    static void build(juce::PopupMenu* menu, const juce::String& folder, std::map<int, juce::String>& paths,
                      std::vector<juce::PopupMenu*>& submenus, int& nextId);

    // The effect's name from its script path: the last part without its extension.
    static juce::String effectName(const juce::String& scriptPath);

private:
    static void buildBelow(juce::PopupMenu* menu, const juce::File& folder, const juce::String& root,
                           std::map<int, juce::String>& paths, std::vector<juce::PopupMenu*>& submenus,
                           int& nextId);
};
