/*
 * Checks which MIDI inputs are opened for a given device list and saved state, what the console
 * says about the others, and that incoming messages reach the event handler. The fixture passes
 * attach() an opener that only notes the names asked for, so no test here opens a real device. The
 * last test skips attach() and calls the MIDI callback itself, with a handler placed in the global
 * talvoEventHandler.
 */
#include "app/EventHandlerMidiInputs.h"
#include "app/AppGlobals.h"
#include "base/TermMsg.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"

#include <gtest/gtest.h>

namespace
{
// Keeps every MIDI message the handler offers it.
struct MidiRecorder : TalvoEventObserver
{
    bool handleEvent(TalvoEvent* event) override
    {
        if (auto* midi = dynamic_cast<TalvoEventMidi*>(event))
            messages.push_back(midi->message);
        return true;
    }
    std::vector<juce::MidiMessage> messages;
};
} // namespace

class EventHandlerMidiInputsTest : public ::testing::Test
{
protected:
    // Drops console text left by earlier tests, as the tests below count lines and search the
    // text.
    void SetUp() override { takePendingConsoleText(); }

    // Opens nothing, noting which devices were asked for.
    EventHandlerMidiInputs::Opener noteOpened()
    {
        return [this](const juce::MidiDeviceInfo& device, juce::MidiInputCallback*)
        {
            opened.add(device.name);
            // The null pointer stands for a device that could not be opened, which is how the
            // failure messages are provoked.
            return std::unique_ptr<juce::MidiInput>();
        };
    }

    EventHandlerMidiInputs inputs;
    juce::StringArray opened;
};

TEST_F(EventHandlerMidiInputsTest, NoDeviceIsOneConsoleLineAndNoFailure)
{
    inputs.attach({}, {}, noteOpened());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(inputs.getInputNames().isEmpty());
    juce::StringArray lines;
    // Trimmed so that a line break at the end cannot count as a second line.
    lines.addLines(takePendingConsoleText().trim());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("No MIDI input devices found")) << lines[0];
}

// The saved state as the audio device manager writes it: one MIDIINPUT element per
// enabled input, with its name and identifier.
TEST_F(EventHandlerMidiInputsTest, OnlyInputsEnabledInTheSavedStateAreOpened)
{
    juce::Array<juce::MidiDeviceInfo> devices;
    for (auto [name, id] : {std::pair{"Keys", "id-keys"}, {"Pads", "id-pads"}, {"Faders", "id-faders-new"}})
        devices.add(juce::MidiDeviceInfo(name, id));
    // Pads by identifier; Faders by name, as its identifier changed since.
    const juce::String state = "<DEVICESETUP deviceType=\"ALSA\">"
                               "<MIDIINPUT name=\"Pads\" identifier=\"id-pads\"/>"
                               "<MIDIINPUT name=\"Faders\" identifier=\"id-faders-old\"/>"
                               "<MIDIINPUT name=\"Keys\" identifier=\"id-pads\"/>"
                               "</DEVICESETUP>";
    const auto xml = juce::parseXML(state);
    // An identifier decides before a name does. The element named Keys carries id-pads, which
    // belongs to the present device Pads, so it does not enable Keys. The old Faders identifier
    // belongs to no device in the list, so there the name is enough. This is why the whole device
    // list is passed along with the one asked about.
    const struct
    {
        int device;
        bool enabled;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const auto& c : cases)
        EXPECT_EQ(EventHandlerMidiInputs::isEnabledIn(xml.get(), devices[c.device], devices), c.enabled)
            << devices[c.device].name;

    inputs.attach(devices, state, noteOpened());
    // Pads is asked for once, although two elements carry its identifier.
    EXPECT_EQ(opened, juce::StringArray({"Pads", "Faders"}));
    const auto console = takePendingConsoleText();
    EXPECT_TRUE(console.contains("Ignoring MIDI input 'Keys'")) << console;
    // Neither could be opened here: each says so, and none counts as attached.
    EXPECT_TRUE(console.contains("FAILED opening MIDI input 'Pads'")) << console;
    EXPECT_TRUE(console.contains("FAILED opening MIDI input 'Faders'")) << console;
    EXPECT_TRUE(inputs.getInputNames().isEmpty());
}

TEST_F(EventHandlerMidiInputsTest, MessagesReachTheEventHandler)
{
    ASSERT_EQ(talvoEventHandler, nullptr);
    FakeTargets targets;
    TalvoEventHandler handler(targets);
    // With the timer stopped, queued events are dispatched only by the timerCallback() call below.
    handler.stopTimer();
    MidiRecorder recorder;
    handler.addObs(&recorder);

    // Without a handler a message goes nowhere.
    inputs.handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOn(1, 60, (juce::uint8)100));
    talvoEventHandler = &handler;
    inputs.handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOn(2, 61, (juce::uint8)90));
    inputs.handleIncomingMidiMessage(nullptr, juce::MidiMessage::controllerEvent(3, 7, 20));
    // The global is cleared while the local handler still exists; both messages are already queued
    // in it, so the dispatch that follows still delivers them.
    talvoEventHandler = nullptr;
    handler.timerCallback();
    // The recorder is destroyed before the handler, being declared after it, so it is taken off
    // the handler's observers first.
    handler.deleteObs(&recorder);

    // Three messages were sent but two arrive: the note on channel 1 came before the handler was
    // set and was not kept for later.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_TRUE(recorder.messages[0].isNoteOn());
    EXPECT_EQ(recorder.messages[0].getChannel(), 2);
    EXPECT_EQ(recorder.messages[0].getNoteNumber(), 61);
    EXPECT_TRUE(recorder.messages[1].isController());
    EXPECT_EQ(recorder.messages[1].getControllerValue(), 20);
}
