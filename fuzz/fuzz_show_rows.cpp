// The show's settings rows that have formats of their own: font sizes, window snap,
// the show-control grids, the frame rate, the OSC switch, ports and address, and the
// saved audio and MIDI devices (XML). Each input line "Name=Value" is stored as one
// row of that name, byte for byte; the rows are then read by the readers the program
// runs when a show opens (and by the General page), and what they apply must lie in
// the ranges the program works in.
#include "ShowRows.h"

#include "app/EventHandlerMidiInputs.h"
#include "app/ShowLoader.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "preferences/AudioComponent.h"
#include "preferences/GeneralSettings.h"
#include "remote/OscSend.h"
#include "showcontrol/ShowControlGrid.h"
#include "ui/ColourScheme.h"

#include <cmath>
#include <cstring>

namespace
{
const char* const rowNames[] = {"Fonts",
                                "WindowSnap",
                                "DmxRefreshRate",
                                "ShowControlGridSize",
                                "ShowControlSubmasters",
                                "ShowControlSnapshots",
                                "OscOn",
                                "OscIn",
                                "OscOut",
                                "OscOutAdd",
                                "AudioMidiSettings",
                                "DevicesGrid",
                                "ShowBeams",
                                "MidiLatching",
                                "CuelistPlayImmediate"};

// Two MIDI devices, as a machine with a keyboard and a controller lists them.
juce::Array<juce::MidiDeviceInfo> midiDevices()
{
    return {juce::MidiDeviceInfo("Keys", "hw:1,0,0"), juce::MidiDeviceInfo("Wing", "hw:2,0,0")};
}

void storeLines(const uint8_t* data, size_t size)
{
    for (const char* name : rowNames)
        ShowRows::clear(name);
    size_t start = 0;
    for (int line = 1; line <= 32 && start < size; ++line)
    {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        const auto* equals = static_cast<const uint8_t*>(std::memchr(data + start, '=', end - start));
        if (equals != nullptr)
        {
            const std::string name(reinterpret_cast<const char*>(data + start),
                                   static_cast<size_t>(equals - (data + start)));
            for (const char* known : rowNames)
                if (name == known)
                    ShowRows::add(known, line, equals + 1, static_cast<size_t>(data + end - equals - 1));
        }
        start = end + 1;
    }
}

void checkGrid(const char* what, const CellGrid& grid, int maxPages)
{
    if (grid.rows < 1 || grid.rows > 50 || grid.columns < 1 || grid.columns > 50 || grid.pages < 1 ||
        grid.pages > maxPages)
        FuzzSupport::fail("a grid outside its bounds", juce::String(what) + " " + juce::String(grid.pages) +
                                                           "x" + juce::String(grid.rows) + "x" +
                                                           juce::String(grid.columns));
}

bool isFontSize(float size)
{
    return std::isfinite(size) && size >= 8.0f;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    ShowRows::openShow();
    // No message queue: nothing the readers post (change messages, boxes) piles up.
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    storeLines(data, size);
    ThingModel things;

    defFontSz = 12.0f;
    largeFontSz = showControlFontSz = 16.0f;
    ShowLoader::applyFontSizes();
    for (const float size : {defFontSz, largeFontSz, showControlFontSz})
        if (!isFontSize(size))
            FuzzSupport::fail("a font size applied off its range", juce::String(size));
    ShowLoader::applyWindowSnap();

    checkGrid("buttons", ShowControlGrid::buttonGrid(things.getThings("ShowControlGridSize")), 50);
    checkGrid("faders", ShowControlGrid::faderGrid(things.getThings("ShowControlSubmasters")), 50);
    checkGrid("snapshots", ShowControlGrid::snapshotGrid(things.getThings("ShowControlSnapshots")), 10);

    // The frame rate is read when the show has outputs; a row that names no
    // connection opens nothing.
    static DmxEngine engine;
    engine.setEngineFreq(24.0);
    engine.openOutputs({"1|"}, things.getThings("DmxRefreshRate"));
    const double rate = engine.getEngineFreq();
    if (!(rate >= 1.0 && rate <= 40.0))
        FuzzSupport::fail("a frame rate off its range", juce::String(rate));

    const auto shown = GeneralSettings::read(24.0, {12.0f, 16.0f, 16.0f});
    for (const float size : shown.fonts)
        if (!isFontSize(size))
            FuzzSupport::fail("a font size shown off its range", juce::String(size));
    if (!std::isfinite(shown.frameRate))
        FuzzSupport::fail("a frame rate shown that is no number", juce::String(shown.frameRate));

    // The sender only connects (to loopback, on these machines); nothing is sent.
    OscSend::instance()->initialise();

    // The saved devices, as the show's start and the MIDI echo and inputs read them.
    static juce::AudioDeviceManager devices;
    const auto saved = AudioComponent::storedState();
    AudioComponent::restoreState(devices, saved);
    // The MIDI echo sends to the manager's default output: none, or one that is there.
    if (const auto* output = devices.getDefaultMidiOutput())
        if (!juce::MidiOutput::getAvailableDevices().contains(output->getDeviceInfo()))
            FuzzSupport::fail("a MIDI output chosen that is no device", output->getIdentifier());
    EventHandlerMidiInputs inputs;
    inputs.attach(midiDevices(), saved,
                  [](const juce::MidiDeviceInfo&, juce::MidiInputCallback*) { return nullptr; });

    takePendingConsoleText();
    return 0;
}
