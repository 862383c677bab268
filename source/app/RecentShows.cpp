#include "app/RecentShows.h"

#include "base/AppPaths.h"
#include "base/PathAlias.h"
#include "base/Utf8Text.h"
#include "ui/StoredSettings.h"

#include <cstring>

namespace
{
// A path with a line break in it (a folder may be named so) can't stand on a line of
// its own, nor can text hold a byte that is not UTF-8 (a folder named on a system of
// another encoding): such a path is stored as a file URL, its breaks, per cent signs
// and (when it is not UTF-8) bytes above ASCII escaped. No path the list holds
// otherwise starts so: each begins with "/".
constexpr const char* escapedStart = "file://";

int hexDigit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
}
} // namespace

namespace RecentShows
{
juce::String storedForm(const juce::String& path)
{
    // A show named through a link of our own is stored by the path it stands for.
    const auto bytes = PathAlias::pathOf(path.toStdString(), AppPaths::runtimeFolder());
    const bool text = isStrictUtf8(bytes.data(), bytes.size());
    if (text && !path.containsAnyOf("\r\n") && !path.startsWith(escapedStart) && bytes == path.toStdString())
        return path;
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string line = escapedStart;
    for (const unsigned char byte : bytes)
        if (byte == '%' || byte == '\n' || byte == '\r' || (!text && byte >= 0x80))
            line += {'%', hex[byte >> 4], hex[byte & 15]};
        else
            line += (char)byte;
    return textFromUtf8(line);
}

juce::String pathOf(const juce::String& line)
{
    if (!line.startsWith(escapedStart))
        return line;
    const auto escaped = line.substring((int)std::strlen(escapedStart)).toStdString();
    std::string bytes;
    for (size_t at = 0; at < escaped.size(); ++at)
    {
        if (escaped[at] == '%' && at + 2 < escaped.size() && hexDigit(escaped[at + 1]) >= 0 &&
            hexDigit(escaped[at + 2]) >= 0)
        {
            bytes += (char)(hexDigit(escaped[at + 1]) * 16 + hexDigit(escaped[at + 2]));
            at += 2;
        }
        else
            bytes += escaped[at];
    }
    if (isStrictUtf8(bytes.data(), bytes.size()))
        return textFromUtf8(bytes);
    // Text can't hold it: it is opened through a link, made again after the runtime
    // folder was cleared.
    return textFromUtf8(PathAlias::textFor(bytes, AppPaths::runtimeFolder()));
}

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
        // Escaped, a path takes three times its bytes at most.
        if (entry.getNumBytesAsUTF8() <= 3 * maxPathBytes + std::strlen(escapedStart))
            entry = pathOf(entry);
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
    juce::StringArray lines;
    for (const auto& entry : list)
        lines.add(storedForm(entry));
    // The settings file holds a value only up to a length as written: where long paths
    // (of accented names, each character written as a reference of several bytes) make
    // the list longer, the oldest shows go, not the whole list.
    while (lines.size() > 1 && !StoredSettings::fitsInFile("recentShows", lines.joinIntoString("\n")))
        lines.remove(lines.size() - 1);
    return lines.joinIntoString("\n");
}

void addToMenu(juce::PopupMenu& menu, const juce::String& stored)
{
    const auto list = parse(stored);
    for (int i = 0; i < list.size(); ++i)
        if (juce::File::isAbsolutePath(list[i]) && juce::File(list[i]).existsAsFile())
            menu.addItem(firstMenuItemId + i,
                         textFromUtf8(PathAlias::pathOf(list[i].toStdString(), AppPaths::runtimeFolder())));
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
