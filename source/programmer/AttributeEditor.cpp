#include "programmer/AttributeEditor.h"

#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxy.h"
#include "programmer/AttributePanel.h"
#include "programmer/AttributeValueReader.h"
#include "programmer/ProgrammerEditing.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "windows/DevicesWindow.h"

#include <cmath>

namespace
{
// The look's tweak for the devices window's current group and selection; id 0 when
// there is none or no devices window is open.
TweakModel tweakForSelection(int tempLookId)
{
    auto* devices = DevicesWindow::current();
    if (devices == nullptr)
        return TweakModel(0);
    return LookModel(tempLookId)
        .findExistingTweak(devices->currentGroup, devices->getSelectedDeviceNumbers());
}
} // namespace

AttributeEditor::AttributeEditor(AttributePanel& owner, const juce::String& name)
    : juce::Component("AttributeEditor"), panel(owner), attributeName(name), releaseButton(name)
{
    // The look and feel indents button text by about 7 pixels on each side: a margin
    // of 16 keeps short names such as "RGB" from being cut to "R...".
    const int width = (int)std::ceil(AppFonts::arial(defFontSz, true).getStringWidthFloat(name)) + 16;
    releaseButton.setBounds(0, 0, width, AttributePanelLayout::releaseButtonHeight);
    releaseButton.setClickingTogglesState(true);
    releaseButton.setToggleState(false, juce::dontSendNotification);
    releaseButton.addListener(this);
    addAndMakeVisible(releaseButton);
}

AttributeEditor::~AttributeEditor()
{
    releaseButton.removeListener(this);
}

ProgrammerEditing& AttributeEditor::getProgrammer() const
{
    return panel.getProgrammer();
}

int AttributeEditor::storedKeyOf(const AttributeProxy& attribute)
{
    if (auto* rgb = dynamic_cast<const RgbProxy*>(&attribute))
        return rgb->has(RgbProxy::red) ? rgb->channelOffsets[RgbProxy::red]
                                       : rgb->channelOffsets[RgbProxy::cyan];
    if (auto* position = dynamic_cast<const PanTiltProxy*>(&attribute))
        return position->panOffset;
    if (auto* ranged = dynamic_cast<const EnumProxy*>(&attribute))
        return ranged->channelOffset;
    if (auto* simple = dynamic_cast<const SimpleProxy*>(&attribute))
        return AttributeValueReader::storesUnderDimmerKey(*simple) ? -1 : simple->channelOffset;
    return -1;
}

bool AttributeEditor::lookHolds(const AttributeProxy& attribute) const
{
    const auto alias = AttributeValueReader::aliasKeyOf(attribute);
    return panel.selectionTweakRecords(storedKeyOf(attribute)) ||
           (alias && panel.selectionTweakRecords(*alias));
}

void AttributeEditor::addProxy(AttributeProxy* proxy)
{
    if (proxy == nullptr)
        return;
    attributes.push_back(proxy);
    if (lookHolds(*proxy))
    {
        releaseButton.setToggleState(true, juce::dontSendNotification);
        recorded = true;
    }
    if (attributes.size() == 1)
        showOutgoingValue();
}

void AttributeEditor::refresh()
{
    if (!attributes.empty())
        showOutgoingValue();
}

bool AttributeEditor::catchUpWithLook()
{
    bool held = false;
    for (auto* attribute : attributes)
        held = held || lookHolds(*attribute);
    if (recorded && !held)
        return false;
    if (held)
    {
        releaseButton.setToggleState(true, juce::dontSendNotification);
        recorded = true;
    }
    refresh();
    return true;
}

void AttributeEditor::markEdited()
{
    releaseButton.setToggleState(true, juce::dontSendNotification);
    recorded = true;
}

int AttributeEditor::outgoingValue(const AttributeProxy& attribute, int offset) const
{
    auto* layer = getProgrammer().getProgrammerLayer();
    const int channel = attribute.engineChannel(offset);
    return layer != nullptr && channel >= 0 ? layer->getOutgoingValue((unsigned)channel) : 0;
}

void AttributeEditor::writeLayer(const AttributeProxy& attribute, int offset, int value) const
{
    auto* layer = getProgrammer().getProgrammerLayer();
    if (layer == nullptr || offset < 0 || attribute.universe < 0 || attribute.startChannel < 0)
        return;
    // The layer ignores channels past the last engine channel.
    layer->setChannelVal((unsigned)attribute.universe, (unsigned)(attribute.startChannel + offset),
                         (unsigned char)juce::jlimit(0, 255, value));
}

void AttributeEditor::storeAttributes()
{
    auto& programmer = getProgrammer();
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    for (auto* attribute : attributes)
        if (isOwnKind(*attribute))
            programmer.attributeChanged(attribute);
    db->endTransaction();
    programmer.refreshRecorder();
    programmer.renderLook();
}

void AttributeEditor::buttonClicked(juce::Button* button)
{
    if (button != &releaseButton)
        return;
    if (!recorded)
    {
        releaseButton.setToggleState(false, juce::dontSendNotification);
        return;
    }
    releaseFromLook();
}

void AttributeEditor::releaseFromLook()
{
    recorded = false;
    releaseButton.setToggleState(false, juce::dontSendNotification);
    auto& programmer = getProgrammer();
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    if (DevicesWindow::current() != nullptr)
    {
        for (auto* attribute : attributes)
        {
            auto tweak = tweakForSelection(programmer.getTempLookId());
            if (tweak.id == 0)
                continue;
            std::vector<int> keys;
            for (const auto& [channel, value] : programmer.getAttrVals(attribute))
                keys.push_back(channel);
            if (const auto alias = AttributeValueReader::aliasKeyOf(*attribute))
                keys.push_back(*alias);
            for (const int channel : keys)
            {
                db->execQuery("DELETE FROM AttributeValues WHERE TweakID=? AND Channel=?",
                              {tweak.id, channel});
                db->notifyObs("Tweaks", tweak.id, dbChangeComplete);
                if (!tweak.isEffect() && tweak.getAttributeValues().empty())
                {
                    tweak.deleteTweak();
                    break;
                }
            }
        }
    }
    db->endTransaction();
    if (auto* layer = programmer.getProgrammerLayer())
        layer->setActiveChannelsToDefaultValues();
    const juce::Component::SafePointer<AttributeEditor> self(this);
    programmer.renderLook();
    programmer.refreshRecorder();
    // The channels went back to what the other layers or the defaults send.
    if (self != nullptr)
        refresh();
}
