#include "engine/EngineOutputs.h"

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "engine/EngineLocks.h"

#include <algorithm>

void EngineOutputs::send(const uint8_t* frame, bool rendering, int64_t frameTimeUs)
{
    const juce::ScopedLock ol(outputsCritSect);
    // The USB interfaces' MIDI and footswitch input, every frame, also while rendering.
    for (auto& usb : usbOutputs)
        usb->readMidiData((uint64_t)std::max<int64_t>(frameTimeUs, 0), usbInputSink);
    for (auto& usb : usbOutputs)
        usb->processFswData(usbInputSink);
    if (rendering)
        return;
    for (auto& artnet : artnetOutputs)
        artnet->sendFrame(frame);
    for (auto& usb : usbOutputs)
        if (usb->isConnected())
            usb->handFrame(frame);
}

void EngineOutputs::setUsbInputSink(UsbInputSink* sink)
{
    const juce::ScopedLock ol(outputsCritSect);
    usbInputSink = sink;
}

void EngineOutputs::close()
{
    std::vector<std::unique_ptr<ArtnetComms>> artnet;
    std::vector<std::unique_ptr<DmxUsbLinkComms>> usb;
    {
        const juce::ScopedLock ol(outputsCritSect);
        artnet.swap(artnetOutputs);
        usb.swap(usbOutputs);
    }
    // Closed outside the lock: a driver waits for its thread and drains its tty, and the
    // engine thread must not wait for that at its output step.
    artnet.clear();
    usb.clear();
}

void EngineOutputs::openArtnet(const DmxOutputRecord& record)
{
    auto artnet = std::make_unique<ArtnetComms>(record);
    TermMsg(artnet->describe(), false);
    artnet->open();
    artnetOutputs.push_back(std::move(artnet));
}

void EngineOutputs::open(const std::vector<juce::String>& outputRows)
{
    close();

    if (outputRows.empty())
    {
        PromptService::showMessage(
            TRANS("No hardware configured"),
            TRANS(
                "No DMX output connections are defined for this show - no DMX data will be transmitted! Open "
                "the Preferences window, and define at least one Art-Net or USB DMX Link output."),
            PromptRequest::Icon::none);
        return;
    }

    int leftOut = 0;
    for (const auto& row : outputRows)
    {
        const DmxOutputRecord record = DmxOutputRecord::read(row);
        const bool usb =
            record.kind == DmxOutputRecord::Kind::link || record.kind == DmxOutputRecord::Kind::link2;
        if ((usb && usbOutputs.size() >= maxUsbOutputs) ||
            (!usb && record.kind == DmxOutputRecord::Kind::artnet &&
             artnetOutputs.size() >= maxArtnetOutputs))
        {
            ++leftOut;
            continue;
        }
        if (record.kind == DmxOutputRecord::Kind::artnet && record.isUsable())
        {
            const juce::ScopedLock ol(outputsCritSect);
            openArtnet(record);
        }
        else if (usb)
        {
            // Connecting probes the interface for seconds and may show a box; the engine
            // thread keeps sending to the other outputs meanwhile, so the lock is taken
            // only to add the driver.
            auto usb = std::make_unique<DmxUsbLinkComms>(
                record.universeMask, (unsigned int)record.serialNumber, record.midiInput());
            const juce::ScopedLock ol(outputsCritSect);
            usbOutputs.push_back(std::move(usb));
        }
    }
    if (leftOut > 0)
        TermMsg("Error: " + juce::String(leftOut) + " DMX output connections were left out: at most " +
                juce::String(maxArtnetOutputs) + " Art-Net nodes and " + juce::String(maxUsbOutputs) +
                " USB interfaces are driven");
}
