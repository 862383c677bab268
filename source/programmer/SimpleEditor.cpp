#include "programmer/SimpleEditor.h"

#include "fixtures/AttributeProxy.h"

SimpleEditor::SimpleEditor(AttributePanel& owner, const juce::String& name)
    : AttributeEditor(owner, name), slider(name)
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
    return dynamic_cast<const SimpleProxy*>(&attribute) != nullptr;
}

void SimpleEditor::addProxy(AttributeProxy* proxy)
{
    AttributeEditor::addProxy(proxy);
    if (attributes.size() == 1 && proxy != nullptr && recorded)
        showLayerValue();
}

void SimpleEditor::refresh()
{
    if (recorded && !attributes.empty())
        showLayerValue();
}

void SimpleEditor::showLayerValue()
{
    if (auto* simple = dynamic_cast<SimpleProxy*>(attributes.front()))
        slider.setValue(readLayer(*simple, simple->channelOffset), juce::dontSendNotification);
}

void SimpleEditor::resized()
{
    slider.setBounds(
        AttributePanelLayout::controlBounds(releaseButton.getWidth(), releaseButton.getHeight(), getWidth()));
}

void SimpleEditor::sliderValueChanged(juce::Slider*)
{
    markEdited();
    const int value = juce::jlimit(0, 255, (int)slider.getValue());
    for (auto* attribute : attributes)
        if (auto* simple = dynamic_cast<SimpleProxy*>(attribute))
            writeLayer(*simple, simple->channelOffset, value);
    if (!dragging)
        updateDb();
}

void SimpleEditor::sliderDragStarted(juce::Slider*)
{
    dragging = true;
}

void SimpleEditor::sliderDragEnded(juce::Slider*)
{
    dragging = false;
    updateDb();
}

void SimpleEditor::updateDb()
{
    storeAttributes();
}
