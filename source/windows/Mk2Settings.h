#pragma once

#include "engine/Link2ShowHeader.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

// The stored show's settings as the standalone playback window's controls hold them,
// and how they map onto the box's header page.
struct Mk2Settings
{
    static constexpr int loopSliderForever = 101;

    juce::String name;
    int loopDelay = 0;                  // seconds, 0 to 255
    int loopSlider = loopSliderForever; // 0 to 100 loops, 101 forever
    int portId = 1;                     // 1 DMX1, 2 DMX2
    bool playAtPowerOn = true;

    // What the controls show for a header that starts with "SFA1".
    static Mk2Settings fromHeader(const Link2ShowHeader& header);

    // The name, loop delay, loop count and flags of the header; the magic, counts and
    // reserved bytes are left as they are.
    void applyTo(Link2ShowHeader& header) const;
    uint16_t loopCount() const;
    uint8_t flags() const;

    static juce::String loopCountText(int sliderValue);
    static juce::String loopDelayText(int seconds);

    // Boxes whose firmware can rewrite the stored show's header answer the
    // parameters request with byte 1 above 4, or 4 with byte 0 above 7.
    static bool supportsHeaderRewrite(const std::array<uint8_t, 5>& parameters);
};

// The panel's control rectangles for a panel of the given size.
struct Mk2PanelLayout
{
    explicit Mk2PanelLayout(int width, int height);

    juce::Rectangle<int> cuelistsLabel, cuelistTree, connectButton, nameLabel, nameBox, delayLabel,
        delaySlider, loopLabel, loopSlider, portLabel, portBox, powerOnToggle, downloadButton, runButton;
};
