#include "base/RegularFile.h"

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

bool RegularFile::isRegular(const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}
