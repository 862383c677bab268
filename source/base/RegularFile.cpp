#include "base/RegularFile.h"

#include "base/Utf8Text.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

bool RegularFile::isReadable(const juce::File& file, juce::int64 maxBytes)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && info.st_size > 0 && (juce::int64)info.st_size <= maxBytes;
}

juce::File RegularFile::resolvedInside(const juce::File& folder, const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto base = fs::canonical(fs::path(folder.getFullPathName().toStdString()), error);
    if (error)
        return {};
    const auto resolved = fs::canonical(fs::path(file.getFullPathName().toStdString()), error);
    if (error)
        return {};
    const auto [baseEnd, resolvedEnd] =
        std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    if (baseEnd != base.end() || resolvedEnd == resolved.end())
        return {};
    return juce::File(textFromUtf8(resolved.string()));
}

bool RegularFile::isRegular(const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}
