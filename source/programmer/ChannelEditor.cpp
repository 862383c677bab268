#include "programmer/ChannelEditor.h"

#include "fixtures/AttributeProxy.h"

#include <utility>

void ChannelEditor::sliderValueChanged(juce::Slider* slider)
{
    markEdited();
    const int value = juce::jlimit(0, 255, (int)slider->getValue());
    for (auto* attribute : attributes)
        if (auto* single = dynamic_cast<ChannelProxy*>(attribute); single != nullptr && isOwnKind(*single))
            writeLayer(*single, single->channelOffset, value);
    if (dragging)
        changedInGesture = true;
    else
        updateDb();
}

void ChannelEditor::sliderDragStarted(juce::Slider*)
{
    dragging = true;
    changedInGesture = false;
}

void ChannelEditor::sliderDragEnded(juce::Slider*)
{
    dragging = false;
    // A click into the field moves nothing: storing the layer's value then would
    // record a value the attribute never had (0 for an attribute not in the look).
    if (std::exchange(changedInGesture, false))
        updateDb();
}

void ChannelEditor::updateDb()
{
    storeAttributes();
}
