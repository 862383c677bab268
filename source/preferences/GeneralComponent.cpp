/*
 * Builds the General page and turns each edit into a stored setting, with an immediate effect
 * where there is one. The constructor reads the settings, seeds one juce::Value per row, builds
 * the property rows on those values and only then starts listening. An edit then travels from its
 * row through the shared value to valueChanged, which finds the row, and on to apply, which writes
 * it. Two paths differ: the interface colour arrives through a callback, and the contrast waits
 * for a mouse release. Font sizes, contrast and window snapping also live in variables outside the
 * class, which the page keeps in step.
 */
#include "preferences/GeneralComponent.h"

#include "base/TermMsg.h"
#include "engine/DmxEngine.h"
#include "preferences/ColourPropertyComponent.h"
#include "preferences/MyBooleanPropertyComponent.h"
#include "preferences/MyTextPropertyComponent.h"
#include "preferences/PreferencesHost.h"
#include "remote/TalvoEventHandler.h"
#include "ui/ColourScheme.h"
#include "ui/SliderTextBox.h"
#include "ui/SnapWindow.h"
#include "ui/StoredSettings.h"
#include "ui/TalvoLookAndFeel.h"

GeneralComponent::GeneralComponent(PreferencesHost& h) : ColouredBox(mainColour), host(h)
{
    auto* engine = DmxEngine::instance();
    const auto shown =
        GeneralSettings::read(engine->getEngineFreq(), {defFontSz, largeFontSz, showControlFontSz});
    // The page shows the sizes in force: those of the show's row, at least 8.
    defFontSz = shown.fonts[0];
    largeFontSz = shown.fonts[1];
    showControlFontSz = shown.fonts[2];

    // A fresh value source has no change pending that the page would take for an edit.
    auto set = [this](Row row, const juce::var& v) { values[(size_t)row].referTo(juce::Value(v)); };
    set(windowSnap, shown.windowSnap);
    set(frameRate, GeneralSettings::generalNumber(shown.frameRate));
    // A size not retyped keeps the real number's text form ("16.0") in the row.
    set(smallFont, juce::var((double)shown.fonts[0]).toString());
    set(largeFont, juce::var((double)shown.fonts[1]).toString());
    set(showControlFont, juce::var((double)shown.fonts[2]).toString());
    set(showButtonPanel, shown.showButtonPanel);
    set(buttonRows, juce::String(shown.buttonGrid[0]));
    set(buttonColumns, juce::String(shown.buttonGrid[1]));
    set(buttonPages, juce::String(shown.buttonGrid[2]));
    set(showSubmasterPanel, shown.showSubmasterPanel);
    set(submasterRows, juce::String(shown.submasters[0]));
    set(submasterPages, juce::String(shown.submasters[1]));
    set(showSnapshotPanel, shown.showSnapshotPanel);
    set(snapshotRows, juce::String(shown.snapshots[0]));
    set(snapshotColumns, juce::String(shown.snapshots[1]));
    set(snapshotPages, juce::String(shown.snapshots[2]));
    set(showTimelinePanel, shown.showTimelinePanel);
    set(midiLatching, shown.midiLatching);
    set(devicesPerRow, juce::String(shown.devicesPerRow));
    set(showBeams, shown.showBeams);
    set(playImmediately, shown.playImmediately);
    set(oscOn, shown.oscOn);
    set(oscIn, juce::String(shown.oscIn));
    set(oscOutAddress, shown.oscOutAddress);
    set(oscOut, juce::String(shown.oscOut));

    // The control is built on an entry of values, so both share one source and an edit in the
    // control reaches valueChanged.
    auto toggle = [this](Row row, const juce::String& name, const juce::String& button = TRANS("Enable"))
    { return new MyBooleanPropertyComponent(values[(size_t)row], name, button); };
    // numberField picks the kind of field: oscOutAddress gets std::nullopt from it and so takes
    // free text, the other text rows get a number field.
    auto textRow = [this](Row row, const juce::String& name, int maxChars)
    { return new MyTextPropertyComponent(values[(size_t)row], name, maxChars, numberField(row, name)); };

    // addSection hands the new rows to the panel, which deletes them. The colourRow pointer set
    // below is therefore borrowed and good only until the panel is cleared.
    panel.addSection(TRANS("App settings"), {toggle(windowSnap, TRANS("Magnetic windows")),
                                             textRow(frameRate, TRANS("DMX frame rate"), 4)});
    panel.addSection(TRANS("Fonts"), {textRow(smallFont, TRANS("Small font size"), 2),
                                      textRow(largeFont, TRANS("Large font size"), 2),
                                      textRow(showControlFont, TRANS("Show Control font size"), 2)});

    // The contrast and colour rows take screenContrast and mainColour as they stand after this
    // call, so it has to come before both.
    calculateColourScheme();
    set(contrast, screenContrast);
    colourRow = new ColourPropertyComponent(TRANS("Interface colour"), mainColour,
                                            [](juce::Colour c) { GeneralComponent::colourChanged(c); });
    auto* contrastRow = new juce::SliderPropertyComponent(
        values[(size_t)contrast], TRANS("Interface contrast"), 1.05, 1.5, 0.01, 1.0, false);
    // SliderPropertyComponent keeps its slider protected, so it is found among the child
    // components.
    for (auto* child : contrastRow->getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*>(child))
        {
            slider->setName(TRANS("Interface contrast"));
            SliderTextBox::readTypedNumbers(*slider);
        }
    panel.addSection(TRANS("Colours"), {colourRow, contrastRow});

    panel.addSection(TRANS("Show Control Window"),
                     {toggle(showButtonPanel, TRANS("Show button panel")),
                      textRow(buttonRows, TRANS("Button rows"), 256),
                      textRow(buttonColumns, TRANS("Button columns"), 256),
                      textRow(buttonPages, TRANS("Button pages"), 256),
                      toggle(showSubmasterPanel, TRANS("Show submasters panel")),
                      textRow(submasterRows, TRANS("Submaster rows"), 256),
                      textRow(submasterPages, TRANS("Submaster pages"), 256),
                      toggle(showSnapshotPanel, TRANS("Show snapshot panel")),
                      textRow(snapshotRows, TRANS("Snapshot rows"), 256),
                      textRow(snapshotColumns, TRANS("Snapshot columns"), 256),
                      textRow(snapshotPages, TRANS("Snapshot pages"), 256),
                      toggle(showTimelinePanel, TRANS("Show timeline panel")),
                      toggle(midiLatching, TRANS("Buttons latch via MIDI"))});
    panel.addSection(TRANS("Devices Window"), {textRow(devicesPerRow, TRANS("(Grid) Devices per row"), 256),
                                               toggle(showBeams, TRANS("(Physical) Show beams"))});
    panel.addSection(TRANS("Cuelist Behaviour"),
                     {toggle(playImmediately, TRANS("Next/prev"), TRANS("Play new cue immediately"))});
    panel.addSection(TRANS("OSC Remote Control"),
                     {toggle(oscOn, TRANS("Enable OSC")), textRow(oscIn, TRANS("Receive port"), 256),
                      textRow(oscOutAddress, TRANS("Transmit to IP address"), 256),
                      textRow(oscOut, TRANS("Transmit port"), 256)});
    addAndMakeVisible(panel);

    // Listening starts only now: with listeners attached earlier, seeding the values above would
    // run apply and write settings that nobody edited.
    for (auto& v : values)
        v.addListener(this);
    // Passing true also delivers the mouse events of nested children, so mouseUp hears the release
    // of the contrast slider.
    addMouseListener(this, true);
    setVisible(true);
}

GeneralComponent::~GeneralComponent()
{
    removeMouseListener(this);
    for (auto& v : values)
        v.removeListener(this);
    // values is declared after panel and so is destroyed before it. Clearing here deletes the rows
    // while the values they were built on still exist.
    panel.clear();
}

// JUCE may pass a copy of the Value that was registered, so the row is found by comparing sources,
// not addresses. Each row has its own source from the constructor, so at most one row matches.
void GeneralComponent::valueChanged(juce::Value& value)
{
    for (int row = 0; row < numRows; ++row)
        if (value.refersToSameSourceAs(values[(size_t)row]))
            apply((Row)row);
}

// Serves two callers: the constructor takes the field description for a row's editor, and apply
// only asks whether the row is numeric, for which an empty name will do. A new numeric row must be
// listed here, or it gets a free text field and skips the check in apply.
std::optional<TypedNumber> GeneralComponent::numberField(Row row, const juce::String& name)
{
    // Numbers are stored as typed and held to what they can be where they are applied
    // or read: a rate of 100 runs at 40, a font size of 5 is drawn at 8, OSC says it
    // cannot use a port of 70000.
    switch (row)
    {
    case frameRate:
        return TypedNumber::anyNumber(name, "fps");
    case smallFont:
    case largeFont:
    case showControlFont:
        return TypedNumber::anyNumber(name);
    case buttonRows:
    case buttonColumns:
    case buttonPages:
    case submasterRows:
    case submasterPages:
    case snapshotRows:
    case snapshotColumns:
    case snapshotPages:
    case devicesPerRow:
    case oscIn:
    case oscOut:
        return TypedNumber::anyWholeNumber(name);
    default:
        return std::nullopt;
    }
}

// Stores one row and applies its live effect. The frame rate is exempt from the check below
// because its own case reports unreadable text with a message instead of dropping it silently.
void GeneralComponent::apply(Row row)
{
    // A number row set to text that is no number (the rows' own fields refuse such
    // text as it is typed) writes nothing.
    if (row != frameRate && numberField(row, {}) && !TypedNumber::parse(text(row)))
        return;
    // number(row) falls back to 0 for text that does not parse; the check above has already turned
    // such text away for the rows that use it.
    switch (row)
    {
    case windowSnap:
        windowSnapEnabled = isOn(windowSnap);
        GeneralSettings::writeSwitch("WindowSnap", isOn(windowSnap));
        break;
    case frameRate:
        if (const auto rate = GeneralSettings::typedFrameRate(text(frameRate)))
        {
            auto* engine = DmxEngine::instance();
            // Rates below 1 are raised first, so 0.5, 0 or a negative number all reach the engine
            // as 1.
            engine->setEngineFreq(*rate < 1.0 ? 1.0 : *rate);
            // The rate is read back from the engine, so the row stores what the engine settled on
            // and not what was typed.
            GeneralSettings::writeFrameRate(engine->getEngineFreq());
        }
        else
        {
            TermMsg("Error: " + TRANS("[Preferences] The frame rate '$1' is no number; the rate stays.")
                                    .replace("$1", text(frameRate)));
        }
        break;
    case smallFont:
    case largeFont:
    case showControlFont:
        // The three sizes share one row, so all are written when one changes: with 12.0, 16.0 and
        // 16.0 shown, typing 14 as the small size stores "14|16.0|16.0". The order must match the
        // one GeneralSettings::read expects.
        GeneralSettings::writeText("Fonts",
                                   text(smallFont) + "|" + text(largeFont) + "|" + text(showControlFont));
        // The texts are stored as typed, while the sizes in force are the held ones. They must be
        // set before the look is reloaded, so that it is built with the new sizes.
        defFontSz = GeneralSettings::appliedFontSize(text(smallFont));
        largeFontSz = GeneralSettings::appliedFontSize(text(largeFont));
        showControlFontSz = GeneralSettings::appliedFontSize(text(showControlFont));
        loadLookAndFeel();
        break;
    case contrast:
        // A drag can change this value many times. The flag leaves the writing and the costly
        // reload to mouseUp, which does both once with the last value.
        contrastChanged = true;
        break;
    case showButtonPanel:
        GeneralSettings::writeSwitch("ShowButtonPanel", isOn(row));
        break;
    case showSubmasterPanel:
        GeneralSettings::writeSwitch("ShowSubmasterPanel", isOn(row));
        break;
    case showSnapshotPanel:
        GeneralSettings::writeSwitch("ShowSnapshotPanel", isOn(row));
        break;
    case showTimelinePanel:
        GeneralSettings::writeSwitch("ShowTimelinePanel", isOn(row));
        break;
    case midiLatching:
        GeneralSettings::writeSwitch("MidiLatching", isOn(row));
        break;
    case buttonRows:
    case buttonColumns:
    case buttonPages:
        // The distance from the first row of the group is the field's index in the stored row:
        // buttonPages - buttonRows is 2, the third number. The enum must keep each group together
        // and in stored order; the submaster and snapshot cases rely on the same rule.
        GeneralSettings::writeField("ShowControlGridSize", GeneralSettings::buttonGridDefaults,
                                    (size_t)(row - buttonRows), number(row));
        break;
    case submasterRows:
    case submasterPages:
        GeneralSettings::writeField("ShowControlSubmasters", GeneralSettings::submasterDefaults,
                                    (size_t)(row - submasterRows), number(row));
        break;
    case snapshotRows:
    case snapshotColumns:
    case snapshotPages:
        GeneralSettings::writeField("ShowControlSnapshots", GeneralSettings::snapshotDefaults,
                                    (size_t)(row - snapshotRows), number(row));
        break;
    case devicesPerRow:
        GeneralSettings::writeNumbers("DevicesGrid", {number(devicesPerRow)});
        break;
    case showBeams:
        // Stored as a row holding a single number, which GeneralSettings::read takes back through
        // readSwitch; CuelistPlayImmediate and OscOn work the same way.
        GeneralSettings::writeNumbers("ShowBeams", {isOn(row) ? 1 : 0});
        break;
    case playImmediately:
        GeneralSettings::writeNumbers("CuelistPlayImmediate", {isOn(row) ? 1 : 0});
        break;
    case oscOn:
        // All four OSC cases write first and initialise the event handler afterwards, so the new
        // setting is already stored when the handler starts over.
        GeneralSettings::writeNumbers("OscOn", {isOn(row) ? 1 : 0});
        host.eventHandler().initialise();
        break;
    case oscIn:
        GeneralSettings::writeNumbers("OscIn", {number(oscIn)});
        host.eventHandler().initialise();
        break;
    case oscOut:
        GeneralSettings::writeNumbers("OscOut", {number(oscOut)});
        host.eventHandler().initialise();
        break;
    case oscOutAddress:
        GeneralSettings::writeText("OscOutAdd", text(oscOutAddress));
        host.eventHandler().initialise();
        break;
    case numRows:
        break;
    }
}

// The colour is stored as a signed 32-bit decimal number, so opaque white (0xffffffff) becomes
// "-1" and opaque black (0xff000000) "-16777216". Whatever reads it must convert it back to
// unsigned. Being static, it lets the colour row's callback work without a pointer to the page.
void GeneralComponent::colourChanged(juce::Colour colour)
{
    settingsProps().setValue("guiColour", juce::String((juce::int32)colour.getARGB()));
    loadLookAndFeel();
}

// Runs for releases anywhere on the page, so the flag keeps ordinary clicks from reloading the
// look. A release on the page itself can arrive twice, once directly and once through the
// listener; clearing the flag first makes the second one do nothing.
void GeneralComponent::mouseUp(const juce::MouseEvent&)
{
    if (!contrastChanged)
        return;
    contrastChanged = false;
    // The variable is a float, so 1.35 is held as roughly 1.35000002; generalNumber rounds that to
    // six digits and stores "1.35".
    screenContrast = (float)(double)values[(size_t)contrast].getValue();
    settingsProps().setValue("guiContrast", GeneralSettings::generalNumber(screenContrast));
    loadLookAndFeel();
}

// The box paints with its own colour member, so mainColour has to be taken over again whenever the
// look changes.
void GeneralComponent::lookAndFeelChanged()
{
    colour = mainColour;
    repaint();
}

void GeneralComponent::resized()
{
    panel.setBounds(getLocalBounds().reduced(10));
}
