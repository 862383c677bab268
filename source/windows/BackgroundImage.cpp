#include "windows/BackgroundImage.h"

#include <sys/stat.h>

namespace BackgroundImage
{
bool isLoadableFile(const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && info.st_size > 0 && (juce::int64)info.st_size <= maxBytes;
}

juce::Image load(const juce::String& path)
{
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return {};
    const juce::File file(path);
    if (!isLoadableFile(file))
        return {};
    return juce::ImageCache::getFromFile(file);
}
} // namespace BackgroundImage
