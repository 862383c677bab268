#pragma once

#include "engine/ArtnetComms.h"
#include "engine/DmxUsbLinkComms.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class UsbInputSink;

// The engine's output connections: the Art-Net nodes and USB interfaces of the show,
// and where the interfaces' MIDI and footswitch input goes. Guarded by
// outputsCritSect, which every method takes itself except the two lists' getters.
class EngineOutputs
{
public:
    EngineOutputs() = default;
    EngineOutputs(const EngineOutputs&) = delete;
    EngineOutputs& operator=(const EngineOutputs&) = delete;

    // The engine sends 8 universes: each to up to 8 nodes, and one USB interface at
    // least per universe. Rows past these bounds, in row order, are left out.
    static constexpr size_t maxArtnetOutputs = 64;
    static constexpr size_t maxUsbOutputs = 8;

    // Replaces the connections with those of the "DmxOutput" rows ("ThingID|Value"
    // texts); none at all is told to the user.
    void open(const std::vector<juce::String>& outputRows);
    void close();

    // Hands one frame to every connection (none while rendering) and reads the USB
    // interfaces' input, which arrives also while rendering.
    void send(const uint8_t* frame, bool rendering, int64_t frameTimeUs);

    // The caller holds outputsCritSect.
    const std::vector<std::unique_ptr<ArtnetComms>>& artnet() const { return artnetOutputs; }
    const std::vector<std::unique_ptr<DmxUsbLinkComms>>& usb() const { return usbOutputs; }

    // Connected before it is used and disconnected (null) before it is deleted.
    void setUsbInputSink(UsbInputSink* sink);

private:
    void openArtnet(const DmxOutputRecord& record);

    std::vector<std::unique_ptr<ArtnetComms>> artnetOutputs;
    std::vector<std::unique_ptr<DmxUsbLinkComms>> usbOutputs;
    UsbInputSink* usbInputSink = nullptr;
};
