#pragma once

#include "base/TypedNumber.h"
#include "preferences/GeneralSettings.h"
#include "ui/ColouredBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PreferencesHost;
class ColourPropertyComponent;

// The "General" page: the show's general settings rows and the interface colour
// and contrast of the settings file, in seven sections. Each change is written at
// once and, where it has a live effect, applied at once.
class GeneralComponent : public ColouredBox, public juce::Value::Listener
{
public:
    // The rows, one Value each, in the order the page shows them.
    enum Row
    {
        windowSnap,
        frameRate,
        smallFont,
        largeFont,
        showControlFont,
        contrast,
        showButtonPanel,
        buttonRows,
        buttonColumns,
        buttonPages,
        showSubmasterPanel,
        submasterRows,
        submasterPages,
        showSnapshotPanel,
        snapshotRows,
        snapshotColumns,
        snapshotPages,
        showTimelinePanel,
        midiLatching,
        devicesPerRow,
        showBeams,
        playImmediately,
        oscOn,
        oscIn,
        oscOutAddress,
        oscOut,
        numRows
    };

    explicit GeneralComponent(PreferencesHost& host);
    ~GeneralComponent() override;

    void valueChanged(juce::Value& value) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void resized() override;

    // The interface colour: written to the settings file and applied.
    static void colourChanged(juce::Colour colour);

    juce::Value& getValue(Row row) { return values[(size_t)row]; }
    juce::PropertyPanel& getPanel() { return panel; }
    ColourPropertyComponent* getColourRow() const { return colourRow; }

private:
    void apply(Row row);
    juce::String text(Row row) const { return values[(size_t)row].toString(); }
    bool isOn(Row row) const { return (bool)values[(size_t)row].getValue(); }
    int number(Row row) const { return juce::roundToInt(TypedNumber::parse(text(row)).value_or(0.0)); }
    // The range a row of numbers holds; nothing for the other rows.
    static std::optional<TypedNumber> numberField(Row row, const juce::String& name);

    PreferencesHost& host;
    juce::PropertyPanel panel;
    std::array<juce::Value, numRows> values;
    ColourPropertyComponent* colourRow = nullptr;
    bool contrastChanged = false;
};
