// The header page a LINK Mk2 interface hands back for its stored show: the first 256
// bytes of the input (zero after a short one), read into the standalone playback
// window's settings as the window reads them. Written back, the settings must read
// the same, and only their own bytes of the page may change.
#include "FuzzSupport.h"

#include "windows/Mk2Settings.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Link2ShowHeader header;
    header.bytes.fill(0);
    std::memcpy(header.bytes.data(), data, std::min(size, header.bytes.size()));
    if (!header.hasMagic())
        return 0;

    const auto settings = Mk2Settings::fromHeader(header);
    if (settings.loopSlider < 0 || settings.loopSlider > Mk2Settings::loopSliderForever ||
        settings.loopDelay < 0 || settings.loopDelay > 255 || (settings.portId != 1 && settings.portId != 2))
        FuzzSupport::fail("settings outside their controls' ranges", settings.name);
    if (Mk2Settings::loopCountText(settings.loopSlider).isEmpty() ||
        Mk2Settings::loopDelayText(settings.loopDelay).isEmpty())
        FuzzSupport::fail("a control without its text", settings.name);

    auto written = header;
    settings.applyTo(written);
    for (int i = 0; i < Link2ShowHeader::crcOffset; ++i)
    {
        const bool own = (i >= Link2ShowHeader::nameOffset &&
                          i < Link2ShowHeader::nameOffset + Link2ShowHeader::nameFieldSize) ||
                         i == Link2ShowHeader::flagsOffset || i == Link2ShowHeader::loopDelayOffset ||
                         i == Link2ShowHeader::loopCountOffset || i == Link2ShowHeader::loopCountOffset + 1;
        if (!own && written.bytes[(size_t)i] != header.bytes[(size_t)i])
            FuzzSupport::fail("writing the settings changed another byte of the page", juce::String(i));
    }

    // The name field holds 127 bytes at most once written; a longer stored one is cut.
    const auto back = Mk2Settings::fromHeader(written);
    if (!settings.name.startsWith(back.name) ||
        back.name.getNumBytesAsUTF8() > Link2ShowHeader::maxNameBytes ||
        back.loopDelay != settings.loopDelay || back.portId != settings.portId ||
        back.playAtPowerOn != settings.playAtPowerOn ||
        back.loopSlider != std::min(settings.loopSlider, Mk2Settings::loopSliderForever))
        FuzzSupport::fail("the settings changed on their way through the page", settings.name);
    return 0;
}
