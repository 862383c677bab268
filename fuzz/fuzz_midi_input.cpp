// MIDI bytes from an input, arriving in pieces (the first byte says where the input
// is cut): the program's concatenator joins them into messages, each message enters
// through the system inputs' callback into the event handler, and the handler
// dispatches it against a show's MIDI mappings. Any bytes must be safe, every message
// handed on must be whole, and a mapped controller moves the grand master only within
// its range.
#include "FuzzSupport.h"

#include "app/AppGlobals.h"
#include "app/EventHandlerMidiInputs.h"
#include "base/TalvoEvent.h"
#include "database/EventMappingModel.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/MyMidiDataConcatenator.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"

namespace
{
struct Rig
{
    Rig()
    {
        if (!ShowSchema::createNewShow(FuzzSupport::tempFolder().getChildFile("Show.omb")))
            FuzzSupport::fail("no show", FuzzSupport::tempFolder().getFullPathName());
        // Controller 7 and note 60 on channel 1 move the grand master; a note on
        // channel 2 taps; any controller 1 resets.
        for (const auto& [event, action] : {std::pair{"176:7:0", 13}, std::pair{"144:60:100", 13},
                                            std::pair{"145:61:127", 15}, std::pair{"176:1:64", 18}})
            EventMappingModel().addEventMapping(triggerMidi, event, action, {});
        targets.showControl.engine = &engine;
        handler = std::make_unique<TalvoEventHandler>(targets, &engine);
        handler->stopTimer(); // dispatched by hand after each input
        handler->initialise();
        talvoEventHandler = handler.get();
    }

    DmxEngine engine;
    FakeTargets targets;
    std::unique_ptr<TalvoEventHandler> handler;
    EventHandlerMidiInputs inputs;
};

int lengthOf(uint8_t status)
{
    // 0xF7 outside a system-exclusive message is a message of one byte, as the
    // other undefined and one-byte statuses are.
    if (status >= 0xf4)
        return 1;
    if (status == 0xf1 || status == 0xf3 || (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0)
        return 2;
    if (status == 0xf2 || status < 0xf0)
        return 3;
    return 0; // system exclusive: F0 ... F7
}

struct Sink : UsbInputSink
{
    void usbMidiMessage(const juce::MidiMessage& m) override
    {
        const auto* bytes = m.getRawData();
        const int size = m.getRawDataSize();
        if (size < 1 || bytes[0] < 0x80)
            FuzzSupport::fail("a MIDI message without its status byte", juce::String(size));
        const int expected = lengthOf(bytes[0]);
        if (expected == 0)
        {
            if (bytes[0] != 0xf0 || bytes[size - 1] != 0xf7 ||
                (size_t)size > MyMidiDataConcatenator::maxSysexBytes)
                FuzzSupport::fail("a system-exclusive message that is not whole", juce::String(size));
        }
        else if (size != expected)
            FuzzSupport::fail("a MIDI message of the wrong length", juce::String(size));
        for (int i = 1; i < size - (expected == 0 ? 1 : 0); ++i)
            if (bytes[i] >= 0x80)
                FuzzSupport::fail("a status byte inside a MIDI message", juce::String(i));
        inputs->handleIncomingMidiMessage(nullptr, m);
    }
    void usbPartialSysex(const uint8_t*, int, double) override {}
    void usbKeyEvent(const TalvoEventKbd&) override {}

    EventHandlerMidiInputs* inputs = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig rig;
    if (size == 0)
        return 0;
    MyMidiDataConcatenator concatenator;
    Sink sink;
    sink.inputs = &rig.inputs;
    // Pieces of 1 to 16 bytes, their lengths taken in turn from the first byte's bits.
    const uint8_t cut = data[0];
    size_t at = 1, piece = 0;
    while (at < size)
    {
        const size_t length = std::min(size - at, (size_t)1 + ((cut >> (piece++ % 5)) & 0x0f));
        concatenator.pushMidiData(data + at, (int)length, 0.0, sink);
        at += length;
    }
    rig.targets.showControl.grandMasterFader.clear();
    rig.handler->timerCallback();
    for (const double v : rig.targets.showControl.grandMasterFader)
        if (!(v >= 0.0 && v <= 255.0))
            FuzzSupport::fail("a MIDI value moved the grand master out of range", juce::String(v));
    takePendingConsoleText();
    return 0;
}
