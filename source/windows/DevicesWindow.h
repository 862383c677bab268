#pragma once

#include "fixtures/FixtureProxyObserver.h"
#include "ui/SnapWindow.h"

#include <memory>
#include <vector>

class DeviceSelectionListener;
class DevicesWindowTabs;
class DeviceView;
class HighlightLayer;

// The "Device Browser": the Grid, Physical and List views of the show's devices,
// sharing one device selection. Other windows select devices through it, and the
// programmer registers here to hear of every selection change.
class DevicesWindow : public SnapWindow, public juce::DragAndDropContainer, public FixtureProxyObserver
{
public:
    DevicesWindow();
    ~DevicesWindow() override;

    void closeButtonPressed() override;

    // The open window, or null.
    static DevicesWindow* current() { return instance; }

    // The current tab's selection (the plan's when no tab is current), in order.
    std::vector<unsigned> getSelectedDeviceNumbers() const;
    std::vector<int> getSelectedDeviceIDs() const;

    // Selects these devices in all three views and refreshes the highlight; quiet
    // leaves the programmer untold. Nothing happens when the list already holds
    // exactly this selection in this order.
    void selectDevicesByNumber(const std::vector<unsigned>& numbers, bool quiet, bool spare = false);
    // The stored group's devices, in their order; the programmer is always told.
    void selectDevicesByGroup(int groupId, bool spare1 = false, bool spare2 = false);
    void clearSelectedDevices(bool quiet);

    // The programmer to tell of selection changes (null when it closes). Its
    // layer is what the grid and plan show while they don't monitor the output.
    void setCurrentProgrammer(DeviceSelectionListener* programmer);
    DeviceSelectionListener* getCurrentProgrammer() const { return currentProgrammer; }

    // A view finished a selecting gesture: tell the programmer, refresh the
    // highlight and give the selection to the other two views.
    void viewGestureEnded(DeviceView& source);
    void notifyProgrammer();
    void mirrorSelection(DeviceView& source);

    DevicesWindowTabs& getTabs() { return *tabs; }

    // The proxies the views paint from were replaced: the list, the plan and the grid
    // are rebuilt, in that order.
    void fixtureProxiesRebuilt() override;

    // The id of the stored group selected as a whole, -1 otherwise.
    int currentGroup = -1;

    // Highlight: whether the selected devices are driven to their highlight
    // values, and the layer doing it (kept across windows until shutdown).
    static bool highlightMode;
    static void highlightSelectedDevices();
    static HighlightLayer* getHighlightLayer();
    // Before the engine goes.
    static void deleteHighlightLayer();

    // Run while the window is destroyed (the main window switches its button off).
    std::function<void()> onDestroyed;

private:
    DeviceView* currentView() const;

    static inline DevicesWindow* instance = nullptr;
    DevicesWindowTabs* tabs = nullptr;
    DeviceSelectionListener* currentProgrammer = nullptr;
};
