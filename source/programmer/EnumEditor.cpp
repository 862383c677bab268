/*
 * Edits a ranged channel through one of two controls, chosen in the constructor and kept for the
 * editor's life. Slider moves go through the inherited ChannelEditor callbacks, which store at the
 * end of a gesture, while a combo choice is written and stored at once in comboBoxChanged. The
 * combo box relies on the order of the range list, item id n standing for range n - 1.
 */
#include "programmer/EnumEditor.h"

#include "database/TalvoDatabase.h"
#include "fixtures/AttributeProxy.h"
#include "programmer/AttributeRanges.h"
#include "programmer/ProgrammerEditing.h"

EnumEditor::EnumEditor(AttributePanel& owner, const EnumProxy& first) : ChannelEditor(owner, first.name)
{
    if (AttributeRanges::anyContinuous(first.ranges))
    {
        slider = std::make_unique<AttrSlider>(first.name, first.ranges);
        slider->addListener(this);
        addAndMakeVisible(*slider);
    }
    else
    {
        comboBox = std::make_unique<juce::ComboBox>(first.name);
        int itemId = 1;
        for (const auto& range : first.ranges)
            comboBox->addItem(range.label, itemId++);
        comboBox->addListener(this);
        addAndMakeVisible(*comboBox);
    }
    // Comes last because setSize calls resized, which places the control created above.
    setSize(100, AttributePanelLayout::plainHeight);
}

// The body runs before the members are destroyed, so both controls can still be reached to drop
// this listener.
EnumEditor::~EnumEditor()
{
    if (slider != nullptr)
        slider->removeListener(this);
    if (comboBox != nullptr)
        comboBox->removeListener(this);
}

bool EnumEditor::isOwnKind(const AttributeProxy& attribute) const
{
    return dynamic_cast<const EnumProxy*>(&attribute) != nullptr;
}

juce::Component* EnumEditor::control() const
{
    // The cast gives both branches a common pointer type, as the two control classes do not
    // convert to each other.
    return slider != nullptr ? static_cast<juce::Component*>(slider.get()) : comboBox.get();
}

void EnumEditor::showOutgoingValue()
{
    auto* ranged = dynamic_cast<EnumProxy*>(attributes.front());
    if (ranged == nullptr)
        return;
    const int value = outgoingValue(*ranged, ranged->channelOffset);
    if (slider != nullptr)
    {
        slider->setValue(value, juce::dontSendNotification);
        return;
    }
    // An unpatched attribute or a missing layer shows the first item, as does a value
    // outside every range. Showing is not choosing: no notification, so looking at a
    // look neither rewrites the channel to a range's middle nor stores it again.
    const bool readable =
        getProgrammer().getProgrammerLayer() != nullptr && ranged->engineChannel(ranged->channelOffset) >= 0;
    comboBox->setSelectedId(readable ? AttributeRanges::comboItemFor(ranged->ranges, value) : 1,
                            juce::dontSendNotification);
}

void EnumEditor::resized()
{
    if (auto* c = control())
        c->setBounds(AttributePanelLayout::controlBounds(releaseButton.getWidth(), releaseButton.getHeight(),
                                                         getWidth()));
}

void EnumEditor::comboBoxChanged(juce::ComboBox*)
{
    markEdited();
    auto& programmer = getProgrammer();
    auto* db = TalvoDatabase::getInstance();
    // With nothing selected the id is 0 and the index -1, which the bounds check below rejects.
    const int index = comboBox->getSelectedId() - 1;
    // One transaction spans the stores of all attributes in the loop; the recorder and the look
    // are refreshed once, after it ends.
    db->startTransaction();
    for (auto* attribute : attributes)
        if (auto* ranged = dynamic_cast<EnumProxy*>(attribute))
        {
            // The index is applied to each attribute's own ranges, so one choice may write
            // different values: 4 for a range of 0 to 9, 10 for 0 to 20.
            if (index >= 0 && index < (int)ranged->ranges.size())
                writeLayer(*ranged, ranged->channelOffset,
                           AttributeRanges::middleOf(ranged->ranges[(size_t)index]));
            programmer.attributeChanged(ranged);
        }
    db->endTransaction();
    programmer.refreshRecorder();
    programmer.renderLook();
}
