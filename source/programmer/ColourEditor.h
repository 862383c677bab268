#pragma once

#include "programmer/AttributeEditor.h"
#include "ui/OmbraColourSelector.h"

#include <array>

class RgbProxy;

// A colour mix (RGB with optional amber and white, or CMY) edited with the colour
// picker. A drag writes the layer live and stores once when the mouse is released.
class ColourEditor : public AttributeEditor, public juce::ChangeListener
{
public:
    // The picker's sliders follow the first attribute's channels.
    ColourEditor(AttributePanel& panel, const RgbProxy& first);
    ~ColourEditor() override;

    struct PickerOptions
    {
        bool cmyMode = false;
        bool amber = false;
        bool white = false;
        bool operator==(const PickerOptions&) const = default;
    };
    // CMY mode for cyan, magenta and yellow channels; an amber (white) slider when red,
    // green, blue and amber (white) are all there.
    static PickerOptions pickerOptionsFor(const RgbProxy& attribute);

    void resized() override;
    void mouseUp(const juce::MouseEvent& event) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    AttributePanelLayout::EditorShape getShape() const override
    {
        return AttributePanelLayout::EditorShape::colour;
    }

    // Stores the editor's colour attributes in the look under edit.
    void updateDb();

    OmbraColourSelector& getPicker() { return picker; }

protected:
    bool isOwnKind(const AttributeProxy& attribute) const override;

private:
    using Components = std::array<juce::uint8, 8>;
    // Red, green, blue, amber, white, cyan, magenta, yellow as the picker holds them.
    Components pickerComponents() const;
    // Puts the colour that goes out into the picker; the change message this causes
    // is swallowed, so showing a colour writes and stores nothing.
    void showOutgoingValue() override;

    OmbraColourSelector picker;
    bool ignoreNextChange = false;
    // The colour last shown or written: a change message that brings no other colour
    // is no edit.
    Components shown{};
    // A change written but not yet stored: the gesture's end stores it.
    bool changedInGesture = false;
};
