#include "showcontrol/ShowControlSlider.h"

#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/FaderLevels.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlGestures.h"
#include "showcontrol/SubUpDownSlider.h"
#include "showcontrol/SubmasterStrip.h"
#include "ui/ColourScheme.h"
#include "windows/LibraryWindow.h"

ShowControlSlider::ShowControlSlider(SubmasterStrip& owner, SubUpDownSlider& box, int p, int i)
    : juce::Slider(juce::Slider::LinearBar, juce::Slider::TextBoxLeft), strip(owner), companion(box), page(p),
      index(i)
{
    setComponentID("Fader");
    setRange(0.0, 255.0, 1.0);
    setValue(0.0, juce::dontSendNotification);
    setTextBoxIsEditable(false);
    setWantsKeyboardFocus(true);
    companion.setFader(this);
}

ShowControlSlider::~ShowControlSlider()
{
    leaveAllObservables();
    companion.removeListener(this);
    removeListener(&companion);
}

void ShowControlSlider::setModel(std::unique_ptr<ShowControlModel> row, bool deleteOld)
{
    if (model != nullptr && deleteOld)
        model->deleteShowControl();
    model = std::move(row);
    if (model == nullptr)
        return;
    lookId = model->getIntField("LookID");
    cuelistId = model->getIntField("CuelistID");
    overrideFlag = model->getIntField("Override");
}

void ShowControlSlider::unbind()
{
    model.reset();
    lookId = cuelistId = -1;
}

void ShowControlSlider::reloadSlider()
{
    if (model != nullptr)
        strip.initialiseFader(ShowControlModel(model->id), showDataId);
}

void ShowControlSlider::updateAppearance()
{
    auto& feedback = strip.getContext().getFeedback();
    const auto label = CellFeedback::labelAddress(CellFeedback::Kind::fader, getPosition());
    const auto run = CellFeedback::runAddress(CellFeedback::Kind::fader, getPosition());
    if (model == nullptr)
    {
        setEnabled(false);
        companion.setEnabled(false);
        text.clear();
        updateText();
        setColour(juce::Slider::backgroundColourId, darkestColour);
        feedback.sendString(label, {});
        feedback.sendFloat(run, 0.0f);
        return;
    }
    setColour(juce::Slider::backgroundColourId, darkestColour.withAlpha((juce::uint8)0x1a));
    const auto t = CellFeedback::triggerText(CellTriggers::texts(model->getTriggers()));
    auto name = model->getStringField("Name");
    if (lookId != -1)
    {
        setEnabled(true);
        companion.setEnabled(true);
        if (name.isEmpty())
            name = LookModel(lookId).getStringField("Name");
        text = name + " " + t;
    }
    else if (cuelistId != -1)
    {
        setEnabled(true);
        companion.setEnabled(true);
        if (name.isEmpty())
            name = CuelistModel(cuelistId).getName();
        text = name + t;
    }
    updateText();
    feedback.sendString(label, name);
    feedback.sendFloat(run, (float)(getValue() / 255.0));
}

void ShowControlSlider::updateMidiOutput()
{
    auto& feedback = strip.getContext().getFeedback();
    const int value = FaderLevels::midiEcho(getValue());
    for (const auto& trigger : triggers.midiTriggers())
        if (auto echo = CellFeedback::midiEcho(trigger, value))
            feedback.sendMidi(*echo);
    feedback.sendFloat(CellFeedback::runAddress(CellFeedback::Kind::fader, getPosition()),
                       (float)(getValue() / 255.0));
}

void ShowControlSlider::engineChanged(EngineObservable*, CuelistState state, CuelistReason, unsigned int)
{
    if (state == cuelistReset)
        finished = true;
}

void ShowControlSlider::mouseDown(const juce::MouseEvent& e)
{
    dragStarted = false;
    if (e.mods.isPopupMenu())
    {
        if (model != nullptr && ShowControlGestures::rightClickResetsFader())
            setValue(0.0, juce::sendNotificationAsync);
        return;
    }
    if (!strip.getContext().isEditMode())
    {
        juce::Slider::mouseDown(e);
        return;
    }
    if (model == nullptr)
        return;
    if (!e.mods.isShiftDown())
    {
        const bool was = selected;
        strip.getContext().deselectEverything();
        selected = !was;
    }
    else
        selected = !selected;
    repaint();
    strip.getContext().selectionChanged();
}

void ShowControlSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!strip.getContext().isEditMode())
    {
        juce::Slider::mouseDrag(e);
        return;
    }
    if (dragStarted || model == nullptr || e.getDistanceFromDragStart() <= 20)
        return;
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this))
    {
        dragStarted = true;
        container->startDragging("SCSlider", this, juce::ScaledImage(), true);
    }
}

void ShowControlSlider::paint(juce::Graphics& g)
{
    juce::Slider::paint(g);
    if (selected && strip.getContext().isEditMode())
        g.fillAll(juce::Colour(0x80ffff00));
}

void ShowControlSlider::focusGained(FocusChangeType)
{
    if (auto* library = LibraryWindow::getOpenWindow())
    {
        if (lookId > 0)
            library->selectCue(lookId);
        else if (cuelistId > 0)
            library->selectCuelist(cuelistId);
    }
}

juce::String ShowControlSlider::getTextFromValue(double)
{
    return text;
}

void ShowControlSlider::sliderValueChanged(juce::Slider* slider)
{
    if (slider == &companion)
        setValue(companion.getValue(), juce::sendNotificationSync);
}
