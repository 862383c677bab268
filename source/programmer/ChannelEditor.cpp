#include "programmer/ChannelEditor.h"

#include "fixtures/AttributeProxy.h"

void ChannelEditor::sliderValueChanged(juce::Slider* slider)
{
    markEdited();
    const int value = juce::jlimit(0, 255, (int)slider->getValue());
    for (auto* attribute : attributes)
        if (auto* single = dynamic_cast<ChannelProxy*>(attribute); single != nullptr && isOwnKind(*single))
            writeLayer(*single, single->channelOffset, value);
    if (!dragging)
        updateDb();
}

void ChannelEditor::sliderDragStarted(juce::Slider*)
{
    dragging = true;
}

void ChannelEditor::sliderDragEnded(juce::Slider*)
{
    dragging = false;
    updateDb();
}

void ChannelEditor::updateDb()
{
    storeAttributes();
}
