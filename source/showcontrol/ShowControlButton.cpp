#include "showcontrol/ShowControlButton.h"

#include "base/PromptService.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/EventButtonPanel.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlGestures.h"
#include "showcontrol/ShowControlLayout.h"
#include "ui/ColourScheme.h"
#include "windows/LibraryWindow.h"

ShowControlButton::ShowControlButton(EventButtonPanel& owner, CellPosition p)
    : juce::TextButton(juce::String()), panel(owner), position(p)
{
    setComponentID("SHOWCONTROL_BTN");
    setClickingTogglesState(true);
    setWantsKeyboardFocus(true);
    setColour(juce::TextButton::buttonColourId, darkestColour);
    setColour(juce::TextButton::buttonOnColourId, darkestColour);
    setColour(juce::TextButton::textColourOffId, textColour);
    setColour(juce::TextButton::textColourOnId, textColour);
    setEnabled(false);
}

ShowControlButton::~ShowControlButton()
{
    // The engine thread may report on the layer until this cell has left it.
    leaveAllObservables();
}

void ShowControlButton::setModel(std::unique_ptr<ShowControlModel> row, bool deleteOld)
{
    if (model != nullptr && deleteOld)
        model->deleteShowControl();
    model = std::move(row);
    if (model == nullptr)
        return;
    lookId = model->getIntField("LookID");
    cuelistId = model->getIntField("CuelistID");
    radioGroup = model->getIntField("RadioGroup");
    momentary = model->getIntField("Momentary");
    overrideMode = model->getIntField("Override");
}

void ShowControlButton::doReset(bool deleteRow)
{
    if (deleteRow && model != nullptr)
    {
        // A cleared cell stops what it played; nothing else would stop it any more.
        panel.stopAtOnce(this);
        model->deleteShowControl();
    }
    model.reset();
    lookId = cuelistId = 0;
    radioGroup = -1;
    setColour(juce::TextButton::buttonColourId, darkestColour);
    setColour(juce::TextButton::buttonOnColourId, darkestColour);
    if (getButtonText().isNotEmpty())
        setButtonText({});
    setEnabled(false);
}

void ShowControlButton::reloadButton()
{
    if (model != nullptr)
        panel.initialiseBtn(ShowControlModel(model->id), showDataId, true);
}

void ShowControlButton::updateAppearance()
{
    auto& feedback = panel.getContext().getFeedback();
    const auto label = CellFeedback::labelAddress(CellFeedback::Kind::button, position);
    const auto run = CellFeedback::runAddress(CellFeedback::Kind::button, position);
    if (model == nullptr)
    {
        setEnabled(false);
        if (getButtonText().isNotEmpty())
            setButtonText({});
        setColour(juce::TextButton::buttonColourId, darkestColour);
        setColour(juce::TextButton::buttonOnColourId, darkestColour);
        feedback.sendString(label, {});
        feedback.sendFloat(run, 0.0f);
        return;
    }
    const auto rows = model->getTriggers();
    const auto t = CellFeedback::triggerText(CellTriggers::texts(rows));
    auto name = model->getStringField("Name");
    if (lookId != -1 || cuelistId != -1)
    {
        setEnabled(true);
        setColour(juce::TextButton::buttonOnColourId, lightestColour);
        if (name.isEmpty())
            name =
                lookId != -1 ? LookModel(lookId).getStringField("Name") : CuelistModel(cuelistId).getName();
        if (getButtonText() != t + name)
            setButtonText(t + name);
    }
    if (radioGroup > 0)
    {
        setColour(juce::TextButton::buttonColourId, CellFeedback::radioColour(radioGroup, 0x33));
        setColour(juce::TextButton::buttonOnColourId, CellFeedback::radioColour(radioGroup, 0xcc));
    }
    feedback.sendString(label, name);
    feedback.sendFloat(run, getToggleState() ? 1.0f : 0.0f);
}

void ShowControlButton::updateMidiOutput()
{
    auto& feedback = panel.getContext().getFeedback();
    const int value = getToggleState() ? 127 : 0;
    for (const auto& trigger : triggers.midiTriggers())
        if (auto echo = CellFeedback::midiEcho(trigger, value))
            feedback.sendMidi(*echo);
    feedback.sendFloat(CellFeedback::runAddress(CellFeedback::Kind::button, position),
                       getToggleState() ? 1.0f : 0.0f);
}

void ShowControlButton::engineChanged(EngineObservable*, CuelistState state, CuelistReason, unsigned int)
{
    if (state == cuelistReset)
        layerReset = true;
}

void ShowControlButton::mouseDown(const juce::MouseEvent& e)
{
    dragStarted = false;
    if (e.mods.isPopupMenu())
    {
        PromptService::showMessage("Information", "To edit button properties, click on the 'gear' icon below",
                                   PromptRequest::Icon::info);
        return;
    }
    shiftAtMouseDown = e.mods.isShiftDown();
    if (panel.getContext().isEditMode())
    {
        juce::TextButton::mouseDown(e);
        return;
    }
    setToggleState(momentary != 0 ? true : !getToggleState(), juce::dontSendNotification);
    panel.buttonClicked(this);
}

void ShowControlButton::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    if (momentary != 0)
    {
        setState(juce::Button::buttonNormal);
        setToggleState(false, juce::dontSendNotification);
        panel.buttonClicked(this);
        return;
    }
    juce::TextButton::mouseUp(e);
}

void ShowControlButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!ShowControlGestures::cellsCanBeMoved() || !panel.getContext().isEditMode() || dragStarted)
        return;
    if (juce::roundToInt(e.getDistanceFromDragStart()) >= 21)
    {
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this))
        {
            dragStarted = true;
            container->startDragging("SCButton", this, juce::ScaledImage(), true);
        }
    }
}

void ShowControlButton::focusGained(FocusChangeType)
{
    if (auto* library = LibraryWindow::getOpenWindow())
    {
        if (lookId > 0)
            library->selectCue(lookId);
        else if (cuelistId > 0)
            library->selectCuelist(cuelistId);
    }
}

void ShowControlButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton(g, highlighted, down);
    const auto inner = getLocalBounds().reduced(3);
    if (momentary == 1)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(inner);
        const int d = ShowControlLayout::momentaryDiscDiameter(getHeight());
        const auto c = darkestColour;
        g.setColour(juce::Colour((juce::uint8)(c.getRed() * 0.5), (juce::uint8)(c.getGreen() * 0.5),
                                 (juce::uint8)(c.getBlue() * 0.5), (juce::uint8)0x80));
        g.fillEllipse(-d / 2.0f, getHeight() - d / 2.0f, (float)d, (float)d);
    }
    if (selected && panel.getContext().isEditMode())
    {
        g.setColour(juce::Colour(0x80ffff00));
        g.fillRect(inner);
    }
}
