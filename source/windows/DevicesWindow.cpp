/*
 * Keeps the three device views on one selection and passes each change to the programmer and the
 * highlight layer. A gesture in a view comes in through viewGestureEnded and is copied to the
 * other two; a selection made by code enters through selectDevicesByNumber and is set in all
 * three. The highlight layer is shared by all windows and reads its devices from the open one.
 */
#include "windows/DevicesWindow.h"

#include "database/GroupModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "windows/DeviceGrid.h"
#include "windows/DevicePhysical.h"
#include "windows/DeviceSelectionListener.h"
#include "windows/DevicesGridPanel.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesTree.h"
#include "windows/DevicesTreePanel.h"
#include "windows/DevicesWindowTabs.h"
#include "windows/HighlightLayer.h"

bool DevicesWindow::highlightMode = false;

namespace
{
// Empty until highlightSelectedDevices first fills it. The layer is built on the engine, so
// deleteHighlightLayer has to run while the engine still exists.
std::unique_ptr<HighlightLayer>& highlight()
{
    static std::unique_ptr<HighlightLayer> layer;
    return layer;
}
} // namespace

DevicesWindow::DevicesWindow() : SnapWindow(snapDeviceBrowser, TRANS("Device Browser"))
{
    instance = this;
    tabs = new DevicesWindowTabs(*this);
    setContentOwned(tabs, false);
    FixtureProxyFactory::addProxyObserver(this);
    setVisible(true);
}

DevicesWindow::~DevicesWindow()
{
    // Comes first because a rebuild of the proxies reaches into the tabs, which are deleted below.
    FixtureProxyFactory::removeProxyObserver(this);
    tellOwnerClosed();
    if (onDestroyed)
        onDestroyed();
    // Deletes the tabs here, while the window's own members still exist; left to the base class,
    // the views would go after them.
    clearContentComponent();
    // A window opened later may have taken this place already and must keep it.
    if (instance == this)
        instance = nullptr;
}

void DevicesWindow::closeButtonPressed()
{
    delete this;
}

void DevicesWindow::fixtureProxiesRebuilt()
{
    tabs->getTreePanel().getTree().doRefresh();
    tabs->getPhysicalPanel().getPlan().doRefresh();
    tabs->getGridPanel().getGrid().doRefresh();
}

DeviceView* DevicesWindow::currentView() const
{
    // Tabs are told apart by their translated titles, so these have to match the ones given to
    // addTab. "Physical" and the empty name of no current tab both end at the plan.
    const auto name = tabs->getCurrentTabName();
    if (name == TRANS("List"))
        return &tabs->getTreePanel().getTree();
    if (name == TRANS("Grid"))
        return &tabs->getGridPanel().getGrid();
    return &tabs->getPhysicalPanel().getPlan();
}

std::vector<unsigned> DevicesWindow::getSelectedDeviceNumbers() const
{
    return currentView()->getSelectedDeviceNumbers();
}

std::vector<int> DevicesWindow::getSelectedDeviceIDs() const
{
    return currentView()->getSelectedDeviceIDs();
}

void DevicesWindow::selectDevicesByNumber(const std::vector<unsigned>& numbers, bool quiet, bool)
{
    // Order counts: with {3, 5} in the list, {5, 3} is carried out while {3, 5} returns here,
    // without telling the programmer.
    if (tabs->getTreePanel().getTree().getSelectedDeviceNumbers() == numbers)
        return;
    tabs->getTreePanel().getTree().selectDevicesByNumber(numbers);
    tabs->getPhysicalPanel().getPlan().selectDevicesByNumber(numbers);
    tabs->getGridPanel().getGrid().selectDevicesByNumber(numbers);
    // All three views are set by now, so a programmer that asks for the selection gets the new one
    // whichever tab is current.
    if (!quiet)
        notifyProgrammer();
    highlightSelectedDevices();
}

void DevicesWindow::selectDevicesByGroup(int groupId, bool, bool)
{
    currentGroup = groupId;
    selectDevicesByNumber(GroupModel(groupId).getGroupDeviceNumbers(), false);
}

void DevicesWindow::clearSelectedDevices(bool quiet)
{
    currentGroup = -1;
    tabs->getTreePanel().getTree().clearSelection();
    tabs->getPhysicalPanel().getPlan().selectDevicesByNumber({});
    tabs->getGridPanel().getGrid().selectDevicesByNumber({});
    if (!quiet)
        notifyProgrammer();
    highlightSelectedDevices();
}

void DevicesWindow::setCurrentProgrammer(DeviceSelectionListener* programmer)
{
    currentProgrammer = programmer;
    auto* layer = programmer != nullptr ? programmer->getEngineLayer() : nullptr;
    auto& plan = tabs->getPhysicalPanel().getPlan();
    // A plan that monitors the live output keeps doing so; otherwise it takes the programmer's
    // layer, or null once the programmer has gone. The grid below follows the same rule.
    if (!plan.monitorLiveOutput)
        plan.setShownLayer(layer);
    auto& grid = tabs->getGridPanel().getGrid();
    if (!grid.monitorLiveOutput)
        grid.setLayer(layer);
    // A newly registered programmer hears at once of the selection that already exists.
    if (programmer != nullptr)
        notifyProgrammer();
}

void DevicesWindow::notifyProgrammer()
{
    if (currentProgrammer == nullptr)
        return;
    currentProgrammer->deviceSelectionChanged();
    currentProgrammer->refreshRecorder();
}

void DevicesWindow::viewGestureEnded(DeviceView& source)
{
    notifyProgrammer();
    highlightSelectedDevices();
    mirrorSelection(source);
}

void DevicesWindow::mirrorSelection(DeviceView& source)
{
    const auto numbers = source.getSelectedDeviceNumbers();
    // The list needs one common pointer type. These casts adjust the addresses correctly because
    // the full classes are included above; with forward declarations alone they would compile and
    // point to the wrong place.
    for (DeviceView* view :
         {(DeviceView*)&tabs->getTreePanel().getTree(), (DeviceView*)&tabs->getPhysicalPanel().getPlan(),
          (DeviceView*)&tabs->getGridPanel().getGrid()})
        if (view != &source)
            view->selectDevicesByNumber(numbers);
}

void DevicesWindow::highlightSelectedDevices()
{
    auto& engine = *DmxEngine::instance();
    auto& layer = highlight();
    if (layer == nullptr)
        layer = std::make_unique<HighlightLayer>(engine);
    // With no window open the layer is refreshed with an empty selection, even while highlightMode
    // is on.
    auto* window = current();
    layer->refresh(highlightMode,
                   window != nullptr ? window->getSelectedDeviceNumbers() : std::vector<unsigned>{},
                   *FixtureProxyFactory::getInstance());
}

HighlightLayer* DevicesWindow::getHighlightLayer()
{
    return highlight().get();
}

void DevicesWindow::deleteHighlightLayer()
{
    highlight().reset();
}
