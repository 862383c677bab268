/*
 * Runs the Physical tab: a toolbar above the scrolling stage plan, with an edit menu for layout,
 * background and beams. A menu choice goes from buttonClicked to editMenuItemChosen, which changes
 * the plan or the show's stored settings and then brings the plan up to date. The monitor toggle
 * takes a separate path, setMonitorLiveOutput, which picks the layer the plan paints. Layout mode
 * is kept in the plan, and the edit button only mirrors it.
 */
#include "windows/DevicesPhysicalPanel.h"

#include "base/PromptService.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "engine/LiveOutputLayer.h"
#include "ui/ColourScheme.h"
#include "ui/FileChooserBox.h"
#include "ui/StoredSettings.h"
#include "windows/BackgroundImage.h"
#include "windows/BeamWindow.h"
#include "windows/DevicePhysical.h"
#include "windows/DevicePhysicalVP.h"
#include "windows/DeviceSelectionListener.h"
#include "windows/DevicesWindow.h"

namespace
{
// Puts the file dialog behind the chooser interface, so chooseBackgroundImage can run with another
// source of files.
class ImageChooserBox : public BackgroundImageChooser
{
public:
    juce::File chooseImage(const juce::File& start) override
    {
        return FileChooserBox::chooseFileToOpen(TRANS("Choose an image..."), start);
    }
};
} // namespace

DevicesPhysicalPanel::DevicesPhysicalPanel(DevicesWindow& w, float zoom) : ColouredBox(mainColour), window(w)
{
    toolbar = new NewTalvoToolbar();
    buttons.addLeft(*toolbar, this);
    edit = toolbar->addButton(TRANS("edit mode"), this, false);
    edit->setClickingTogglesState(true);
    monitor = toolbar->addButton(TRANS("monitor live output"), this, true);
    monitor->setClickingTogglesState(true);
    buttons.addHelp(*toolbar, this);

    viewport = new DevicePhysicalVP();
    plan = new DevicePhysical(window, zoom);
    viewport->setPlan(plan, zoom);
    addAndMakeVisible(toolbar);
    addAndMakeVisible(viewport);
}

DevicesPhysicalPanel::~DevicesPhysicalPanel() = default;

void DevicesPhysicalPanel::resized()
{
    toolbar->setBounds(0, 0, getWidth(), toolbar->getHeight());
    viewport->setBounds(0, toolbar->getHeight(), getWidth(),
                        juce::jmax(0, getHeight() - toolbar->getHeight()));
    // Comes after the viewport has its new bounds, so the overlay is updated for the size now on
    // screen.
    plan->updateOverlay();
}

void DevicesPhysicalPanel::lookAndFeelChanged()
{
    colour = mainColour;
    repaint();
}

void DevicesPhysicalPanel::buttonClicked(juce::Button* button)
{
    if (button == edit)
    {
        // The click has just flipped the button, but the button shows layout mode and not that the
        // menu is open. It is set back before the menu appears and matched again afterwards, which
        // also covers a menu dismissed with result 0.
        edit->setToggleState(plan->layoutMode, juce::dontSendNotification);
        const int chosen = buildEditMenu().showMenu(juce::PopupMenu::Options().withStandardItemHeight(20));
        if (chosen != 0)
            editMenuItemChosen(chosen);
        edit->setToggleState(plan->layoutMode, juce::dontSendNotification);
        return;
    }
    if (button == monitor)
    {
        setMonitorLiveOutput(monitor->getToggleState());
        return;
    }
    buttons.handle(button, *this, TRANS("Save Group"), TRANS("Save current selection as a new group..."),
                   plan->getSelectedDeviceNumbers());
}

// Built afresh for each click so that ticks and enabled items match the current state. Ids 2 to 6
// are passed on unchanged to arrangeSelected, so they must stay in step with it.
juce::PopupMenu DevicesPhysicalPanel::buildEditMenu() const
{
    const bool layout = plan->layoutMode;
    juce::PopupMenu arrange, background, menu;
    arrange.addItem(2, TRANS("horizontal line"), layout);
    arrange.addItem(3, TRANS("vertical line"), layout);
    arrange.addItem(4, TRANS("grid (by rows)"), layout);
    arrange.addItem(5, TRANS("grid (by columns)"), layout);
    arrange.addItem(6, TRANS("circle"), layout);
    background.addItem(100, TRANS("Set background image..."));
    background.addItem(200, TRANS("Remove background image"),
                       ThingModel().getStringThing("deviceBgImage", {}).isNotEmpty());
    menu.addItem(1, TRANS("Enable layout mode"), true, layout);
    menu.addSubMenu(TRANS("Layout selected as"), arrange);
    menu.addSubMenu(TRANS("Background"), background);
    menu.addItem(300, TRANS("Configure beams"), true, plan->getBeamWindow().isVisible());
    return menu;
}

void DevicesPhysicalPanel::editMenuItemChosen(int itemId)
{
    if (itemId == 1)
    {
        plan->layoutMode = !plan->layoutMode;
        plan->updateOverlay();
        plan->repaint();
        viewport->zoomSlider.setVisible(plan->layoutMode);
    }
    else if (itemId >= 2 && itemId <= 6)
    {
        // Checked here as well as in the menu, since this method can be called with an id
        // directly.
        if (plan->layoutMode)
            plan->arrangeSelected(itemId);
    }
    else if (itemId == 100)
    {
        ImageChooserBox chooser;
        chooseBackgroundImage(chooser);
    }
    else if (itemId == 200)
    {
        ThingModel().setStringThing("deviceBgImage", {});
        plan->doRefresh();
    }
    else if (itemId == 300)
    {
        plan->getBeamWindow().toggle();
    }
    edit->setToggleState(plan->layoutMode, juce::dontSendNotification);
}

// Asks again after an unreadable image, until one loads or the choice is cancelled.
void DevicesPhysicalPanel::chooseBackgroundImage(BackgroundImageChooser& chooser)
{
    for (;;)
    {
        const auto stored = settingsProps().getValue("bgImageDir");
        // A relative path is not accepted as a start folder; the user's documents folder is used
        // instead, as it is when nothing is stored.
        const juce::File start = stored.isNotEmpty() && juce::File::isAbsolutePath(stored)
                                     ? juce::File(stored)
                                     : juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
        const auto file = chooser.chooseImage(start);
        if (file == juce::File())
            return;
        // Stored before the image is tested, so after a rejected file the next round opens in that
        // file's folder.
        settingsProps().setValue("bgImageDir", file.getParentDirectory().getFullPathName());
        const bool valid = BackgroundImage::load(file.getFullPathName()).isValid();
        if (!valid)
            PromptService::showMessage(TRANS("Image error"),
                                       TRANS("Not a recognised image file. Please try again."),
                                       PromptRequest::Icon::warning);
        ThingModel().setStringThing("deviceBgImage", file.getFullPathName());
        plan->doRefresh();
        if (valid)
            return;
    }
}

void DevicesPhysicalPanel::setMonitorLiveOutput(bool on)
{
    plan->monitorLiveOutput = on;
    if (on)
    {
        plan->setShownLayer(DmxEngine::instance()->getLiveOutput());
        // Beams count as shown when the setting has not been stored, because the default is 1. The
        // setting is read only when monitoring is switched on; switching it off leaves the plan's
        // beam state alone.
        plan->setShowBeams(ThingModel().getIntThing("ShowBeams", 1) == 1);
    }
    else
    {
        // Without a programmer the plan gets no layer at all.
        auto* programmer = window.getCurrentProgrammer();
        plan->setShownLayer(programmer != nullptr ? programmer->getEngineLayer() : nullptr);
    }
    // Has to follow the change of layer, because the viewport's ground depends on whether the plan
    // has one.
    viewport->repaint();
    plan->updateOverlay();
}
