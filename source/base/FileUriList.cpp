/*
 * Turns a dropped URI list into local paths. pathsOf splits the text into lines and hands each one
 * that is neither empty nor a comment to pathOf, which checks scheme, host and leading slash and
 * only then decodes the escapes. An empty result marks a rejected line and is dropped, so one bad
 * line does not stop the rest.
 */
#include "base/FileUriList.h"

#include <cctype>

namespace
{
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `prefix` must be in lower case, as only the text is lowered. `at` must not lie past the end of
// the text, or the unsigned subtraction wraps.
bool startsWithIgnoringCase(const std::string& text, size_t at, const std::string& prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower((unsigned char)text[at + i]) != prefix[i])
            return false;
    return true;
}

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string decoded(const std::string& escaped)
{
    std::string bytes;
    for (size_t i = 0; i < escaped.size(); ++i)
    {
        // Both digits must lie inside the text, so a trailing "%4" is copied as it stands. In
        // "%20" the digits 2 and 0 give byte 32.
        const int high = escaped[i] == '%' && i + 2 < escaped.size() ? hexValue(escaped[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(escaped[i + 2]) : -1;
        if (low < 0)
        {
            bytes += escaped[i];
            continue;
        }
        bytes += (char)(high * 16 + low);
        i += 2;
    }
    return bytes;
}

// The path of a local file URI, "" when the line names none.
std::string pathOf(const std::string& uri)
{
    if (!startsWithIgnoringCase(uri, 0, "file:"))
        return {};
    size_t at = 5;
    if (uri.compare(at, 2, "//") == 0)
    {
        at += 2;
        const auto slash = uri.find('/', at);
        if (slash == std::string::npos)
            return {};
        const auto host = uri.substr(at, slash - at);
        // The length test makes this an exact match, so a longer host that merely begins with
        // "localhost" is refused.
        if (!host.empty() && !(host.size() == 9 && startsWithIgnoringCase(host, 0, "localhost")))
            return {};
        at = slash;
    }
    if (at >= uri.size() || uri[at] != '/')
        return {};
    auto path = decoded(uri.substr(at));
    return path.find('\0') == std::string::npos ? path : std::string();
}
} // namespace

namespace FileUriList
{
std::vector<std::string> pathsOf(const std::string& list)
{
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < list.size())
    {
        auto end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        auto line = list.substr(start, end - start);
        start = end + 1;
        // Lines may end in CR LF; a CR left on would become part of the file name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (auto path = pathOf(line); !path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}
} // namespace FileUriList
