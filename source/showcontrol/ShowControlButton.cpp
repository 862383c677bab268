/*
 * Turns mouse presses on one cell into calls to its panel, and shows the bound row as text,
 * colours and remote feedback. Outside edit mode mouseDown sets the toggle state first and then
 * calls the panel; a momentary cell does so again in mouseUp. In edit mode the press goes to the
 * JUCE button instead. The ids and flags cached by setModel steer the appearance, the painting and
 * the mouse handling. The engine's callback touches nothing but an atomic flag.
 */
#include "showcontrol/ShowControlButton.h"

#include "base/PromptService.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "engine/DmxEngine.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/EventButtonPanel.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlGestures.h"
#include "showcontrol/ShowControlLayout.h"
#include "ui/ColourScheme.h"
#include "ui/TalvoLookAndFeel.h"

ShowControlButton::ShowControlButton(EventButtonPanel& owner, CellPosition p)
    : juce::TextButton(juce::String()), ShowControlCell(static_cast<juce::Component&>(*this)), panel(owner),
      position(p)
{
    setComponentID("SHOWCONTROL_BTN");
    setClickingTogglesState(true);
    setWantsKeyboardFocus(true);
    setColour(juce::TextButton::buttonColourId, darkestColour);
    setColour(juce::TextButton::buttonOnColourId, darkestColour);
    setColour(juce::TextButton::textColourOffId, textColour);
    setColour(juce::TextButton::textColourOnId, textColour);
    // A new cell has no row yet; updateAppearance enables it once a row with a look or a cuelist
    // is bound.
    setEnabled(false);
    setPaintingIsUnclipped(true);
}

ShowControlButton::~ShowControlButton()
{
    // The engine thread may report on the layer until this cell has left it.
    leaveAllObservables();
}

void ShowControlButton::setModel(std::unique_ptr<ShowControlModel> row, bool deleteOld)
{
    if (!bindRow(model, std::move(row), deleteOld, lookId, cuelistId, overrideMode))
        return;
    radioGroup = model->getIntField("RadioGroup");
    momentary = model->getIntField("Momentary");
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

void ShowControlButton::refreshButton()
{
    if (model != nullptr)
        panel.initialiseBtn(ShowControlModel(model->id), showDataId, false);
}

void ShowControlButton::updateAppearance()
{
    auto& feedback = panel.getContext().getFeedback();
    if (model == nullptr)
    {
        setEnabled(false);
        if (getButtonText().isNotEmpty())
            setButtonText({});
        setColour(juce::TextButton::buttonColourId, darkestColour);
        setColour(juce::TextButton::buttonOnColourId, darkestColour);
        // An empty label and a run state of 0 clear what a remote surface showed for this
        // position.
        sendState(feedback, CellFeedback::Kind::button, position, {}, 0.0f);
        return;
    }
    const auto rows = model->getTriggers();
    const auto t = CellFeedback::triggerText(CellTriggers::texts(rows));
    auto name = model->getStringField("Name");
    // An id of -1 means the row has no such target, so a row with -1 in both keeps its present
    // text and enabled state.
    if (lookId != -1 || cuelistId != -1)
    {
        setEnabled(true);
        setColour(juce::TextButton::buttonOnColourId, lightestColour);
        // The row's own name wins, then the look's, then the cuelist's. The name chosen here is
        // also the label sent out below, without the trigger text that the button shows before it.
        if (name.isEmpty())
            name =
                lookId != -1 ? LookModel(lookId).getStringField("Name") : CuelistModel(cuelistId).getName();
        if (getButtonText() != t + name)
            setButtonText(t + name);
    }
    // This has to follow the block above, because the group's lit colour replaces the
    // lightestColour set there. The two shades of a group differ in the second argument, 0x33 for
    // dark and 0xcc for lit.
    if (radioGroup > 0)
    {
        setColour(juce::TextButton::buttonColourId, CellFeedback::radioColour(radioGroup, 0x33));
        setColour(juce::TextButton::buttonOnColourId, CellFeedback::radioColour(radioGroup, 0xcc));
    }
    sendState(feedback, CellFeedback::Kind::button, position, name, getToggleState() ? 1.0f : 0.0f);
}

void ShowControlButton::updateMidiOutput()
{
    echoState(panel.getContext().getFeedback(), CellFeedback::Kind::button, position,
              getToggleState() ? 127 : 0, getToggleState() ? 1.0f : 0.0f);
}

void ShowControlButton::engineChanged(EngineObservable*, CuelistState state, CuelistReason, unsigned int)
{
    // The call can come on the engine thread, where a component must not be changed, so the reset
    // is just noted in the atomic flag.
    if (state == cuelistReset)
        layerReset = true;
}

void ShowControlButton::mouseDown(const juce::MouseEvent& e)
{
    // Each press may start one drag; startCellDrag sets this flag again.
    dragStarted = false;
    if (e.mods.isPopupMenu())
    {
        PromptService::showMessage("Information", "To edit button properties, click on the 'gear' icon below",
                                   PromptRequest::Icon::info);
        return;
    }
    // Kept for toggleSelection, which uses the shift state of the press to decide whether other
    // cells stay selected.
    shiftAtMouseDown = e.mods.isShiftDown();
    if (panel.getContext().isEditMode())
    {
        juce::TextButton::mouseDown(e);
        return;
    }
    // The state flips on the press, not on the release, and without a notification, so the panel
    // hears of it once, through the direct call below. The state must be set before that call. A
    // momentary cell is always lit here, whatever its state was.
    setToggleState(momentary != 0 ? true : !getToggleState(), juce::dontSendNotification);
    panel.buttonClicked(this);
}

void ShowControlButton::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // A momentary cell goes dark on release. TextButton::mouseUp is passed over, so the pressed
    // look that an edit-mode press gave the button is put back to normal by hand.
    if (momentary != 0)
    {
        setState(juce::Button::buttonNormal);
        setToggleState(false, juce::dontSendNotification);
        panel.buttonClicked(this);
        return;
    }
    // Outside edit mode the base class never saw the press, so this release makes no second click
    // and the state set in mouseDown stands.
    juce::TextButton::mouseUp(e);
}

void ShowControlButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!ShowControlGestures::cellsCanBeMoved() || !panel.getContext().isEditMode() || dragStarted)
        return;
    // A slip of up to 20 pixels still counts as a click; the drag starts at 21.
    if (juce::roundToInt(e.getDistanceFromDragStart()) >= 21)
        startCellDrag("SCButton");
}

void ShowControlButton::focusGained(FocusChangeType)
{
    showInLibrary(lookId, cuelistId);
}

void ShowControlButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // The cell paints unclipped (a grid's thousands of per-cell clips cost more than
    // the drawing), so all it draws stays inside its bounds.
    const auto inner = getLocalBounds().reduced(3);
    // Marks a momentary cell with a half-transparent disc centred on the bottom left corner, so
    // that just its upper right quarter falls inside the cell. The clip to the inner area is
    // needed because the rest would land on the neighbours. It is passed on as a callback so that
    // drawCell can place it within its own drawing.
    auto disc = [this, inner](juce::Graphics& dg)
    {
        if (momentary != 1)
            return;
        const juce::Graphics::ScopedSaveState state(dg);
        dg.reduceClipRegion(inner);
        const int d = ShowControlLayout::momentaryDiscDiameter(getHeight());
        const auto c = darkestColour;
        dg.setColour(juce::Colour((juce::uint8)(c.getRed() * 0.5), (juce::uint8)(c.getGreen() * 0.5),
                                  (juce::uint8)(c.getBlue() * 0.5), (juce::uint8)0x80));
        dg.fillEllipse(-d / 2.0f, getHeight() - d / 2.0f, (float)d, (float)d);
    };
    if (auto* look = dynamic_cast<ShowControlLookAndFeel*>(&getLookAndFeel()))
    {
        const auto& c = colours();
        const bool lit = getToggleState();
        look->drawCell(g, *this, lit ? c.buttonOn : c.button, lit ? c.textOn : c.textOff, highlighted, down,
                       momentary == 1 ? 1 : 0, disc);
    }
    else
    {
        // Any other look and feel may draw past the edges, and the component itself does not clip,
        // so the clip is set here.
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(getLocalBounds());
        juce::TextButton::paintButton(g, highlighted, down);
        disc(g);
    }
    // Drawn last and half transparent, so the label stays readable under the mark.
    if (selected && panel.getContext().isEditMode())
    {
        g.setColour(juce::Colour(selectionMark));
        g.fillRect(inner);
    }
}

const ShowControlButton::Colours& ShowControlButton::colours()
{
    if (!keptColours)
        keptColours = Colours{findColour(buttonColourId), findColour(buttonOnColourId),
                              findColour(textColourOffId), findColour(textColourOnId)};
    return *keptColours;
}

void ShowControlButton::colourChanged()
{
    // Must be dropped on every colour change, or the cell would go on painting with the old
    // colours.
    keptColours.reset();
    juce::TextButton::colourChanged();
}

void ShowControlButton::takeFadeTimes()
{
    // Fade times are passed on for a look alone; a cell with a cuelist is left as it is.
    if (model != nullptr && lookId != -1)
        registerFadeTimes(panel.getContext().getEngine().getShowData(), *model, showDataId);
}
