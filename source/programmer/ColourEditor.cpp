#include "programmer/ColourEditor.h"

#include "fixtures/AttributeProxy.h"
#include "programmer/ProgrammerEditing.h"

#include <utility>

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

ColourEditor::Components ColourEditor::pickerComponents() const
{
    Components c = {picker.getRed(),   picker.getGreen(), picker.getBlue(),    picker.getAmber(),
                    picker.getWhite(), picker.getCyan(),  picker.getMagenta(), picker.getYellow()};
    // The picker keeps both triples in step with its colour space, also the one the
    // fixture lacks: only components a channel carries tell an edit from a click.
    if (auto* rgb = attributes.empty() ? nullptr : dynamic_cast<const RgbProxy*>(attributes.front()))
        for (int i = 0; i < RgbProxy::numComponents; ++i)
            if (!rgb->has((RgbProxy::Component)i))
                c[(size_t)i] = 0;
    return c;
}

void ColourEditor::showOutgoingValue()
{
    auto* rgb = dynamic_cast<RgbProxy*>(attributes.front());
    if (rgb == nullptr)
        return;
    // Components the fixture lacks count as 0.
    Components c{};
    for (int i = 0; i < RgbProxy::numComponents; ++i)
        if (rgb->has((RgbProxy::Component)i))
            c[(size_t)i] = (juce::uint8)outgoingValue(*rgb, rgb->channelOffsets[(size_t)i]);
    const auto before = picker.model.colour;
    const auto was = pickerComponents();
    picker.setCurrentColour(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], true);
    shown = pickerComponents();
    if (before != picker.model.colour || was != shown)
        ignoreNextChange = true;
}

void ColourEditor::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (ignoreNextChange)
    {
        ignoreNextChange = false;
        return;
    }
    // The picker also reports the end of a slider gesture, and a click that moved
    // nothing: only a colour other than the one shown or written is an edit.
    const auto now = pickerComponents();
    if (now != shown)
    {
        shown = now;
        markEdited();
        for (auto* attribute : attributes)
            if (auto* rgb = dynamic_cast<RgbProxy*>(attribute))
                rgb->setColour(getProgrammer().getProgrammerLayer(), now[0], now[1], now[2], now[3], now[4],
                               now[5], now[6], now[7]);
        changedInGesture = true;
    }
    if (!picker.isDragging() && std::exchange(changedInGesture, false))
        updateDb();
}

void ColourEditor::mouseUp(const juce::MouseEvent& event)
{
    if (event.getEventRelativeTo(this).getPosition().y >= releaseButton.getHeight() &&
        std::exchange(changedInGesture, false))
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
