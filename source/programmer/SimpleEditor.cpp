/*
 * Shows the outgoing value of a plain channel on a percent slider and listens to that slider for
 * edits.
 */
#include "programmer/SimpleEditor.h"

#include "fixtures/AttributeProxy.h"

SimpleEditor::SimpleEditor(AttributePanel& owner, const juce::String& name)
    : ChannelEditor(owner, name), slider(name)
{
    slider.addListener(this);
    addAndMakeVisible(slider);
    setSize(100, AttributePanelLayout::plainHeight);
}

SimpleEditor::~SimpleEditor()
{
    slider.removeListener(this);
}

bool SimpleEditor::isOwnKind(const AttributeProxy& attribute) const
{
    // The cast also accepts classes derived from SimpleProxy.
    return dynamic_cast<const SimpleProxy*>(&attribute) != nullptr;
}

void SimpleEditor::showOutgoingValue()
{
    // Needs at least one attribute. Setting the value without notification keeps a mere display
    // update from arriving as an edit.
    if (auto* simple = dynamic_cast<SimpleProxy*>(attributes.front()))
        slider.setValue(outgoingValue(*simple, simple->channelOffset), juce::dontSendNotification);
}

void SimpleEditor::resized()
{
    slider.setBounds(
        AttributePanelLayout::controlBounds(releaseButton.getWidth(), releaseButton.getHeight(), getWidth()));
}
