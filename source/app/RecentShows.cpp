#include "app/RecentShows.h"

namespace RecentShows
{
juce::StringArray parse(const juce::String& stored)
{
    // The list is written with at most maxEntries lines: only those are read, whatever
    // else the settings file holds after them.
    juce::StringArray list;
    auto p = stored.getCharPointer();
    for (int line = 0; line < maxEntries && !p.isEmpty(); ++line)
    {
        auto end = p;
        while (!end.isEmpty() && *end != '\n')
            ++end;
        auto entry = juce::String(p, end);
        if (entry.endsWithChar('\r'))
            entry = entry.dropLastCharacters(1);
        if (entry.isNotEmpty() && entry.getNumBytesAsUTF8() <= maxPathBytes && !list.contains(entry))
            list.add(entry);
        p = end.isEmpty() ? end : end + 1;
    }
    return list;
}

juce::String withShowAtFront(const juce::String& stored, const juce::String& path)
{
    auto list = parse(stored);
    list.removeString(path, false);
    list.insert(0, path);
    while (list.size() > maxEntries)
        list.remove(list.size() - 1);
    return list.joinIntoString("\n");
}

void addToMenu(juce::PopupMenu& menu, const juce::String& stored)
{
    const auto list = parse(stored);
    for (int i = 0; i < list.size(); ++i)
        if (juce::File::isAbsolutePath(list[i]) && juce::File(list[i]).existsAsFile())
            menu.addItem(firstMenuItemId + i, list[i]);
}

juce::File fileForMenuItem(const juce::String& stored, int menuItemId)
{
    const auto list = parse(stored);
    const int index = menuItemId - firstMenuItemId;
    if (index < 0 || index >= list.size() || !juce::File::isAbsolutePath(list[index]))
        return {};
    return juce::File(list[index]);
}
} // namespace RecentShows
