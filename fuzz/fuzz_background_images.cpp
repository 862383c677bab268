// The stage plan's background picture: the input is the file the show's path names.
// It is loaded as the Device Browser loads it (the file checks, the size its header
// declares, then the decoder); a picture that loads must be one the plan accepts.
#include "FuzzSupport.h"

#include "windows/BackgroundImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = FuzzSupport::tempFolder().getChildFile("Plan.png");
    if (!file.replaceWithData(data, size))
        FuzzSupport::fail("input not written", file.getFullPathName());

    const auto image = BackgroundImage::load(file.getFullPathName());
    if (image.isValid() && !BackgroundImage::isAcceptedSize({image.getWidth(), image.getHeight()}))
        FuzzSupport::fail("a picture decoded at a size the plan refuses",
                          juce::String(image.getWidth()) + "x" + juce::String(image.getHeight()));

    // The cache keys on the path and the file's time, which the next input may share.
    juce::ImageCache::releaseUnusedImages();
    return 0;
}
