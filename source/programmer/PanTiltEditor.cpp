/*
 * Keeps a pad and two or four sliders on one pan and tilt position and passes changes to the
 * programmer layer. The pad holds the position: a slider merges its value into it, and a pad drag
 * is copied back to the sliders. From there writePosition sends it to the attributes with each
 * change, while storing waits for the end of a gesture. A position read from the output takes a
 * separate path that only updates the display.
 */
#include "programmer/PanTiltEditor.h"

#include "engine/DmxEngineLayer.h"
#include "fixtures/AttributeProxy.h"
#include "programmer/PanTiltGeometry.h"
#include "programmer/ProgrammerEditing.h"
#include "ui/SliderTextBox.h"

#include <utility>

PanTiltEditor::PanTiltEditor(AttributePanel& owner, const PanTiltProxy& first)
    : AttributeEditor(owner, first.name), sixteenBit(first.is16bit), pad(*this, first.is16bit),
      panSlider(first.name), tiltSlider(first.name)
{
    addAndMakeVisible(pad);
    pad.addListener(this);
    initSlider(panSlider, TRANS(" (pan)"));
    // The fine sliders exist exactly when sixteenBit is set. The flag is const, so the code below
    // dereferences them behind it without a null check.
    if (sixteenBit)
    {
        panFineSlider = std::make_unique<juce::Slider>(first.name);
        initSlider(*panFineSlider, TRANS(" (pan fine)"));
    }
    initSlider(tiltSlider, TRANS(" (tilt)"));
    if (sixteenBit)
    {
        tiltFineSlider = std::make_unique<juce::Slider>(first.name);
        initSlider(*tiltFineSlider, TRANS(" (tilt fine)"));
    }
}

PanTiltEditor::~PanTiltEditor()
{
    pad.removeListener(this);
    for (auto* s : {&panSlider, &tiltSlider, panFineSlider.get(), tiltFineSlider.get()})
        if (s != nullptr)
            s->removeListener(this);
}

void PanTiltEditor::initSlider(juce::Slider& slider, const juce::String& suffix)
{
    slider.setSliderStyle(juce::Slider::LinearBar);
    slider.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 35, 25);
    slider.setRange(0.0, 255.0, 1.0);
    slider.setTextValueSuffix(suffix);
    SliderTextBox::readTypedNumbers(slider);
    // The listener is added last, so none of the settings above can call sliderValueChanged.
    slider.addListener(this);
    addAndMakeVisible(slider);
}

bool PanTiltEditor::isOwnKind(const AttributeProxy& attribute) const
{
    return dynamic_cast<const PanTiltProxy*>(&attribute) != nullptr;
}

void PanTiltEditor::showOutgoingValue()
{
    // Only the first attribute is shown, although an edit is written to every position attribute.
    auto* position = dynamic_cast<PanTiltProxy*>(attributes.front());
    if (position == nullptr)
        return;
    int pan = outgoingValue(*position, position->panOffset);
    int tilt = outgoingValue(*position, position->tiltOffset);
    if (sixteenBit)
    {
        // A fine channel the fixture lacks reads 0.
        pan = pan * 256 + outgoingValue(*position, position->finePanOffset);
        // Coarse 128 and fine 64 combine to 128 * 256 + 64 = 32832, which showOnSliders splits
        // into 128 and 64 again.
        tilt = tilt * 256 + outgoingValue(*position, position->fineTiltOffset);
    }
    pad.setMode(sixteenBit);
    pad.setPosition(pan, tilt);
    pad.repaint();
    // Showing is no edit: the sliders follow without telling, so nothing is written
    // into the layer, where it would hold the channels against every other source.
    showOnSliders(pan, tilt, juce::dontSendNotification);
}

void PanTiltEditor::showOnSliders(int pan, int tilt, juce::NotificationType notification)
{
    if (sixteenBit)
    {
        panSlider.setValue(PanTiltGeometry::coarseOf(pan), notification);
        panFineSlider->setValue(PanTiltGeometry::fineOf(pan), notification);
        tiltSlider.setValue(PanTiltGeometry::coarseOf(tilt), notification);
        tiltFineSlider->setValue(PanTiltGeometry::fineOf(tilt), notification);
    }
    else
    {
        panSlider.setValue(pan, notification);
        tiltSlider.setValue(tilt, notification);
    }
}

// The values come from the pad, not the sliders, so the pad must hold the new position before this
// is called. Attributes of another kind are skipped.
void PanTiltEditor::writePosition()
{
    auto* layer = getProgrammer().getProgrammerLayer();
    const int pan = pad.getPan(), tilt = pad.getTilt();
    for (auto* attribute : attributes)
    {
        auto* position = dynamic_cast<PanTiltProxy*>(attribute);
        if (position == nullptr)
            continue;
        if (pad.isSixteenBit())
            position->setPos16b(layer, pan, tilt);
        else
        {
            writeLayer(*position, position->panOffset, pan);
            writeLayer(*position, position->tiltOffset, tilt);
        }
    }
}

void PanTiltEditor::panTiltChanged(PanTiltCanvas* canvas)
{
    // The pad already holds the new position, so when the sliders call back, each merges in a
    // value that is already there and the same position is written again.
    showOnSliders(canvas->getPan(), canvas->getTilt(), juce::sendNotificationAsync);
}

void PanTiltEditor::sliderValueChanged(juce::Slider* slider)
{
    const int v = (int)slider->getValue();
    int pan = pad.getPan(), tilt = pad.getTilt();
    if (sixteenBit)
    {
        // A coarse or fine slider replaces just its own byte. With pan at 32832, moving the coarse
        // slider to 10 gives 64 + 2560 = 2624, and moving the fine one to 5 gives 32768 + 5 =
        // 32773.
        if (slider == &panSlider)
            pan = PanTiltGeometry::withCoarse(pan, v);
        else if (slider == panFineSlider.get())
            pan = PanTiltGeometry::withFine(pan, v);
        else if (slider == &tiltSlider)
            tilt = PanTiltGeometry::withCoarse(tilt, v);
        else if (slider == tiltFineSlider.get())
            tilt = PanTiltGeometry::withFine(tilt, v);
    }
    else if (slider == &panSlider)
        pan = v;
    else if (slider == &tiltSlider)
        tilt = v;
    pad.setMode(sixteenBit);
    pad.setPosition(pan, tilt);
    pad.repaint();
    writePosition();
    // Outside a gesture gestureSlider is null, so changes that follow a pad drag do not count as a
    // slider edit.
    if (slider == gestureSlider)
        changedInGesture = true;
}

void PanTiltEditor::sliderDragStarted(juce::Slider* slider)
{
    gestureSlider = slider;
    // Cleared at the start so that each gesture is judged by its own changes.
    changedInGesture = false;
}

void PanTiltEditor::sliderDragEnded(juce::Slider*)
{
    gestureSlider = nullptr;
    // A slider gesture that moved its slider is an edit, as a pad drag is; value
    // changes alone are not, since showing a stored position moves the sliders too.
    // A click into a field moves nothing and records nothing.
    if (!std::exchange(changedInGesture, false))
        return;
    markEdited();
    pad.setMode(sixteenBit);
    pad.repaint();
    // Writes the pad's position once more and then stores it, the same ending a pad drag has.
    pad.updateEngine();
}

void PanTiltEditor::resized()
{
    const auto b = AttributePanelLayout::positionEditorBounds(getWidth(), getHeight(),
                                                              releaseButton.getHeight(), sixteenBit);
    pad.setBounds(b.pad);
    panSlider.setBounds(b.pan);
    tiltSlider.setBounds(b.tilt);
    if (sixteenBit)
    {
        panFineSlider->setBounds(b.panFine);
        tiltFineSlider->setBounds(b.tiltFine);
    }
    refresh();
}
