#include "programmer/ColourEditor.h"

#include "fixtures/AttributeProxy.h"
#include "programmer/ProgrammerEditing.h"

#include <algorithm>

namespace
{
constexpr int pickerSections =
    OmbraColourModel::showColourAtTop | OmbraColourModel::showSliders | OmbraColourModel::showColourspace;
constexpr int pickerEdgeGap = 4;
constexpr int pickerSpaceGap = 7;
} // namespace

ColourEditor::PickerOptions ColourEditor::pickerOptionsFor(const RgbProxy& a)
{
    const bool rgb = a.has(RgbProxy::red) && a.has(RgbProxy::green) && a.has(RgbProxy::blue);
    PickerOptions options;
    options.cmyMode = a.has(RgbProxy::cyan) && a.has(RgbProxy::magenta) && a.has(RgbProxy::yellow);
    options.amber = rgb && a.has(RgbProxy::amber);
    options.white = rgb && a.has(RgbProxy::white);
    return options;
}

ColourEditor::ColourEditor(AttributePanel& owner, const RgbProxy& first)
    : AttributeEditor(owner, first.name),
      picker(pickerSections, pickerOptionsFor(first).cmyMode, pickerOptionsFor(first).amber,
             pickerOptionsFor(first).white, pickerEdgeGap, pickerSpaceGap)
{
    addAndMakeVisible(picker);
    picker.addChangeListener(this);
    // Releases inside the picker end a gesture there; they are seen here.
    picker.addMouseListener(this, true);
}

ColourEditor::~ColourEditor()
{
    picker.removeMouseListener(this);
    picker.removeChangeListener(this);
}

bool ColourEditor::isOwnKind(const AttributeProxy& attribute) const
{
    return dynamic_cast<const RgbProxy*>(&attribute) != nullptr;
}

void ColourEditor::showLayerValue()
{
    auto* rgb = dynamic_cast<RgbProxy*>(attributes.front());
    if (rgb == nullptr)
        return;
    int c[RgbProxy::numComponents] = {};
    rgb->getColour(getProgrammer().getProgrammerLayer(), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    const auto before = picker.model.colour;
    const juce::uint8 was[] = {picker.getRed(),   picker.getGreen(), picker.getBlue(),    picker.getAmber(),
                               picker.getWhite(), picker.getCyan(),  picker.getMagenta(), picker.getYellow()};
    picker.setCurrentColour((juce::uint8)c[0], (juce::uint8)c[1], (juce::uint8)c[2], (juce::uint8)c[3],
                            (juce::uint8)c[4], (juce::uint8)c[5], (juce::uint8)c[6], (juce::uint8)c[7], true);
    const juce::uint8 now[] = {picker.getRed(),   picker.getGreen(), picker.getBlue(),    picker.getAmber(),
                               picker.getWhite(), picker.getCyan(),  picker.getMagenta(), picker.getYellow()};
    if (before != picker.model.colour || !std::equal(std::begin(was), std::end(was), std::begin(now)))
        ignoreNextChange = true;
}

void ColourEditor::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (ignoreNextChange)
    {
        ignoreNextChange = false;
        return;
    }
    markEdited();
    for (auto* attribute : attributes)
        if (auto* rgb = dynamic_cast<RgbProxy*>(attribute))
            rgb->setColour(getProgrammer().getProgrammerLayer(), picker.getRed(), picker.getGreen(),
                           picker.getBlue(), picker.getAmber(), picker.getWhite(), picker.getCyan(),
                           picker.getMagenta(), picker.getYellow());
    if (!picker.isDragging())
        updateDb();
}

void ColourEditor::mouseUp(const juce::MouseEvent& event)
{
    if (event.getEventRelativeTo(this).getPosition().y >= releaseButton.getHeight())
        updateDb();
}

void ColourEditor::updateDb()
{
    storeAttributes();
}

void ColourEditor::resized()
{
    picker.setBounds(AttributePanelLayout::pickerBounds(getWidth(), getHeight(), releaseButton.getHeight()));
    refresh();
}
