#include "base/PathAlias.h"

#include "base/Utf8Text.h"

#include <unistd.h>

namespace
{
// The link at `link` leads to `target`, made again when it leads elsewhere (a link left
// by an earlier start); false when it can't be made.
bool linkTo(const std::string& target, const std::string& link)
{
    char found[4096];
    const auto length = ::readlink(link.c_str(), found, sizeof(found));
    if (length >= 0 && std::string(found, (size_t)length) == target)
        return true;
    ::unlink(link.c_str());
    return ::symlink(target.c_str(), link.c_str()) == 0;
}

// The same bytes give the same number on every start (FNV-1a), so that a running
// program takes a link for the show it has open.
juce::String numberOf(const std::string& bytes)
{
    juce::uint64 number = 14695981039346656037ull;
    for (const unsigned char byte : bytes)
        number = (number ^ byte) * 1099511628211ull;
    return juce::String::toHexString((juce::int64)number);
}
} // namespace

namespace PathAlias
{
std::string textFor(const std::string& given, const juce::File& folder)
{
    if (isStrictUtf8(given.data(), given.size()))
        return given;
    // The link lies elsewhere: it leads to the whole path.
    auto path = given;
    if (path.empty() || path[0] != '/')
    {
        char here[4096];
        if (::getcwd(here, sizeof(here)) == nullptr)
            return given;
        path = std::string(here) + "/" + path;
    }
    const auto name = path.substr(path.find_last_of('/') + 1);
    if (name.empty())
        return given;
    // A link to the folder where the name itself is text, so that what lies beside the
    // file (a backup, SQLite's journal) is beside it through the link too.
    if (isStrictUtf8(name.data(), name.size()))
    {
        const auto through = throughFolderLink(path, folder);
        return through.empty() ? given : through;
    }
    const auto links = folder.getChildFile("ombra-paths");
    if (!links.createDirectory())
        return given;
    const auto place = links.getChildFile(numberOf(path));
    if (!place.createDirectory())
        return given;
    const auto link = place.getChildFile(textFromUtf8(name)).getFullPathName().toStdString();
    return linkTo(path, link) ? link : given;
}

std::string throughFolderLink(const std::string& path, const juce::File& folder)
{
    const auto slash = path.find_last_of('/');
    if (path.empty() || path[0] != '/' || slash + 1 == path.size())
        return {};
    const auto parent = path.substr(0, slash == 0 ? 1 : slash);
    const auto links = folder.getChildFile("ombra-paths");
    if (!links.createDirectory())
        return {};
    const auto link = links.getChildFile(numberOf(parent)).getFullPathName().toStdString();
    return linkTo(parent, link) ? link + path.substr(slash) : std::string();
}

std::string pathOf(const std::string& text, const juce::File& folder)
{
    const auto links = folder.getChildFile("ombra-paths").getFullPathName().toStdString() + "/";
    if (text.rfind(links, 0) != 0)
        return text;
    const auto slash = text.find('/', links.size());
    if (slash == std::string::npos || slash + 1 == text.size() ||
        text.find('/', slash + 1) != std::string::npos)
        return text;
    char found[4096];
    // A link to the folder, else a folder that holds a link to the file.
    auto length = ::readlink(text.substr(0, slash).c_str(), found, sizeof(found));
    if (length > 0 && (size_t)length < sizeof(found))
        return std::string(found, (size_t)length) + text.substr(slash);
    length = ::readlink(text.c_str(), found, sizeof(found));
    return length > 0 && (size_t)length < sizeof(found) ? std::string(found, (size_t)length) : text;
}
} // namespace PathAlias
