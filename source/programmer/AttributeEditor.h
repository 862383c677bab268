#pragma once

#include "programmer/AttributePanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class AttributePanel;
class AttributeProxy;
class ProgrammerEditing;

// One attribute of the selected devices of one fixture mode in the programmer: a
// release button named after the attribute and, in the subclasses, the control that
// writes the attribute into the programmer layer. The first attribute decides what
// the control shows; edits go to all of them.
class AttributeEditor : public juce::Component, public juce::Button::Listener
{
public:
    AttributeEditor(AttributePanel& panel, const juce::String& attributeName);
    ~AttributeEditor() override;

    // The release: takes the attribute out of the look under edit again.
    void buttonClicked(juce::Button* button) override;

    // Appends one attribute (a null one is ignored); lights the release button when
    // the look already holds it, and for the first shows what goes out.
    void addProxy(AttributeProxy* proxy);
    // Shows on the control what goes out for the first attribute now.
    void refresh();
    // Lights the release button when the look, as the panel last read it, now holds
    // one of the attributes, and shows the stored value; false (nothing changed) when
    // the look no longer holds an attribute the editor shows as recorded.
    bool catchUpWithLook();

    virtual AttributePanelLayout::EditorShape getShape() const
    {
        return AttributePanelLayout::EditorShape::plain;
    }

    const juce::String& getAttributeName() const { return attributeName; }
    bool isRecorded() const { return recorded; }
    juce::TextButton& getReleaseButton() { return releaseButton; }
    const std::vector<AttributeProxy*>& getAttributes() const { return attributes; }

    // The channel key under which the look stores an attribute, for the probe: the
    // red (else cyan) offset of a colour mix, the pan offset of a position, the
    // channel offset otherwise, and -1 for the dimmer of a fixture with one dimmer
    // channel.
    static int storedKeyOf(const AttributeProxy& attribute);
    // Whether the look, as the panel last read it, holds the attribute under its key
    // or under the other key that names the same channel.
    bool lookHolds(const AttributeProxy& attribute) const;

protected:
    ProgrammerEditing& getProgrammer() const;
    // An edit: the attribute becomes part of the look.
    void markEdited();
    // What goes out on one channel of an attribute, as a value to show: the
    // programmer layer's value where the layer drives the channel (the look or an
    // edit), else what the engine sends there from the other layers or the channel's
    // default. 0 without a layer, for an absent channel or an unpatched fixture.
    int outgoingValue(const AttributeProxy& attribute, int offset) const;
    // Writes one channel of a patched attribute, clamped to 0..255.
    void writeLayer(const AttributeProxy& attribute, int offset, int value) const;
    // One store for the editor's own kind of attribute: a transaction of
    // attributeChanged calls, then the recorder and a fresh rendering.
    void storeAttributes();
    // Whether an attribute of the list is the kind this editor writes.
    virtual bool isOwnKind(const AttributeProxy& attribute) const = 0;
    // Shows what goes out for the first attribute on the control, without writing
    // or storing anything.
    virtual void showOutgoingValue() = 0;

    AttributePanel& panel;
    const juce::String attributeName;
    bool recorded = false;
    juce::TextButton releaseButton;
    std::vector<AttributeProxy*> attributes;

private:
    void releaseFromLook();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AttributeEditor)
};
