/*
 * Lays out the Grid tab and decides which engine layer its grid shows. Toolbar clicks arrive in
 * buttonClicked, which answers the monitor toggle itself and passes the others to the shared
 * buttons together with the grid's selected device numbers.
 */
#include "windows/DevicesGridPanel.h"

#include "engine/DmxEngine.h"
#include "engine/LiveOutputLayer.h"
#include "ui/ColourScheme.h"
#include "windows/DeviceGrid.h"
#include "windows/DeviceSelectionListener.h"
#include "windows/DevicesWindow.h"

DevicesGridPanel::DevicesGridPanel(DevicesWindow& w) : ColouredBox(mainColour), window(w)
{
    grid = new DeviceGrid(window);
    toolbar = new NewTalvoToolbar();
    buttons.addLeft(*toolbar, this);
    monitor = toolbar->addButton(TRANS("monitor live output"), this, true);
    monitor->setClickingTogglesState(true);
    buttons.addHelp(*toolbar, this);
    addAndMakeVisible(grid);
    addAndMakeVisible(toolbar);
}

void DevicesGridPanel::resized()
{
    toolbar->setBounds(0, 0, getWidth(), toolbar->getHeight());
    grid->setBounds(0, toolbar->getHeight(), getWidth(), juce::jmax(0, getHeight() - toolbar->getHeight()));
}

void DevicesGridPanel::lookAndFeelChanged()
{
    // The colour was set at construction, so it has to be assigned again before the repaint can
    // show a changed scheme.
    colour = mainColour;
    repaint();
}

void DevicesGridPanel::buttonClicked(juce::Button* button)
{
    if (button == monitor)
    {
        // The button has already flipped its state when the click arrives. With monitoring off and
        // no programmer the grid is given a null layer.
        grid->monitorLiveOutput = monitor->getToggleState();
        auto* programmer = window.getCurrentProgrammer();
        grid->setLayer(grid->monitorLiveOutput ? DmxEngine::instance()->getLiveOutput()
                       : programmer != nullptr ? programmer->getEngineLayer()
                                               : nullptr);
        return;
    }
    buttons.handle(button, *this, TRANS("Save Group"), TRANS("Save current selection as a new group..."),
                   grid->getSelectedDeviceNumbers());
}
