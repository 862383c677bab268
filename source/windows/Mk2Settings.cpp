/*
 * Converts a stored show's settings between header fields, control values and display text, and
 * works out where the panel's controls go. fromHeader and applyTo are the two directions: a header
 * is read into control values, and control values go back through loopCount and flags, which the
 * panel's cuelist download calls as well. Nothing here talks to a box or keeps state between
 * calls.
 */
#include "windows/Mk2Settings.h"

Mk2Settings Mk2Settings::fromHeader(const Link2ShowHeader& header)
{
    Mk2Settings settings;
    settings.name = header.getName();
    // Stored counts above 100 all land on slider position 101: 500 shows as forever and goes back
    // through loopCount as loopForever.
    settings.loopSlider = juce::jmin(static_cast<int>(header.getLoopCount()), loopSliderForever);
    settings.loopDelay = header.getLoopDelay();
    // The flag bit plus one gives the combo box's item id, 1 or 2, which needs flagPortDmx2 to be
    // the lowest bit.
    settings.portId = (header.getFlags() & Link2ShowHeader::flagPortDmx2) + 1;
    settings.playAtPowerOn = (header.getFlags() & Link2ShowHeader::flagPlayAtPowerOn) != 0;
    return settings;
}

uint16_t Mk2Settings::loopCount() const
{
    return loopSlider <= 100 ? static_cast<uint16_t>(juce::jmax(0, loopSlider))
                             : Link2ShowHeader::loopForever;
}

uint8_t Mk2Settings::flags() const
{
    uint8_t value = portId == 2 ? Link2ShowHeader::flagPortDmx2 : 0;
    if (playAtPowerOn)
        value |= Link2ShowHeader::flagPlayAtPowerOn;
    return value;
}

void Mk2Settings::applyTo(Link2ShowHeader& header) const
{
    header.setName(name);
    header.setLoopDelay(static_cast<uint8_t>(juce::jlimit(0, 255, loopDelay)));
    header.setLoopCount(loopCount());
    header.setFlags(flags());
}

juce::String Mk2Settings::loopCountText(int sliderValue)
{
    if (sliderValue <= 0)
        return "Don't loop";
    if (sliderValue == 1)
        return "Loop once";
    if (sliderValue <= 100)
        return "Loop " + juce::String(sliderValue) + " times";
    return "Loop forever";
}

juce::String Mk2Settings::loopDelayText(int seconds)
{
    if (seconds < 60)
        return juce::String(seconds) + " seconds";
    const juce::String minutes(seconds / 60);
    const juce::String rest(seconds % 60);
    if (seconds < 120)
        return minutes + " minute " + rest + " seconds";
    return minutes + " minutes " + rest + " seconds";
}

bool Mk2Settings::supportsHeaderRewrite(const std::array<uint8_t, 5>& parameters)
{
    return parameters[1] > 4 || (parameters[1] == 4 && parameters[0] > 7);
}

Mk2PanelLayout::Mk2PanelLayout(int w, int h)
{
    // Two equal columns with 10 pixels at the edges and between them: a width of 500 gives c = 235
    // and x = 255, ending at 490.
    const int c = (w - 30) / 2;
    const int x = w / 2 + 5;
    cuelistsLabel = {10, 10, c, 24};
    cuelistTree = {10, 34, c, h - 44};
    connectButton = {x, 34, c, 40};
    nameLabel = {x, 84, c, 24};
    nameBox = {x, 108, c, 24};
    delayLabel = {x, 142, c, 24};
    delaySlider = {x, 166, c, 24};
    loopLabel = {x, 200, c, 24};
    loopSlider = {x, 224, c, 24};
    portLabel = {x, 258, c, 24};
    portBox = {x, 282, c, 24};
    powerOnToggle = {x, 316, c, 24};
    downloadButton = {x, 350, c, 40};
    runButton = {x, 400, c, 40};
}
