#include "cuelists/CueEditParsing.h"

#include "database/CueModel.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// A decimal integer at p (after blanks, with an optional sign), as scanf's %d reads it.
std::optional<int> readInt(const char*& p)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    p = end;
    return (int)v;
}
} // namespace

std::optional<std::pair<int, int>> CueEditParsing::cueNumber(const juce::String& text)
{
    const std::string s = text.toStdString();
    const char* p = s.c_str();
    const auto major = readInt(p);
    if (!major)
        return std::nullopt;
    if (*p == '.')
    {
        ++p;
        if (const auto minor = readInt(p))
            return std::pair{*major, *minor};
    }
    return std::pair{*major, 0};
}

std::optional<float> CueEditParsing::time(const juce::String& text)
{
    const std::string s = text.toStdString();
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(v) || v < 0.0f || v > CueModel::maxTimeSeconds)
        return std::nullopt;
    return v;
}

bool CueEditParsing::startsWithNumber(const juce::String& text)
{
    const std::string s = text.toStdString();
    char* end = nullptr;
    (void)std::strtof(s.c_str(), &end);
    return end != s.c_str();
}

std::optional<int> CueEditParsing::cuelistNumber(const juce::String& text)
{
    if (text.isEmpty())
        return -1;
    const std::string s = text.toStdString();
    const char* p = s.c_str();
    return readInt(p);
}
