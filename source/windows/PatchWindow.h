#pragma once

#include "database/DbObservable.h"
#include "ui/ColouredBox.h"
#include "ui/SnapWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class AvailableDeviceTree;
class PatchedFixturesTbl;
class PatchPanel;
class TreeAndSlider;

// The patch window: the fixture library and the patched-fixtures table on the left,
// the universe grid on the right. Fixture modes are dragged from the tree onto the
// grid. It rebuilds the fixture proxies after every change of the patch or of the
// fixture library, so that patched channels reach the engine; it is the only window
// that does, and the factory then tells the views that paint from proxies.
class PatchWindow : public SnapWindow,
                    public juce::DragAndDropContainer,
                    public DbObserver,
                    private juce::AsyncUpdater
{
public:
    PatchWindow();
    ~PatchWindow() override;

    void closeButtonPressed() override;
    void dbChanged(const char* table, int id, DbChangeType type) override;

    // One generic dimmer (mode -1) named "Dim<number>"; universe and channel from 0.
    // Needs no open window and checks nothing: the command line checks the ranges.
    static void patchDimmer(int deviceNumber, int universe, int channel);

    TreeAndSlider& getLibrary();
    PatchedFixturesTbl& getTable() { return *table; }
    PatchPanel& getPatchPanel() { return *patchPanel; }

private:
    // Library rows written by the import's thread are taken in here.
    void handleAsyncUpdate() override;
    void libraryChanged();
    void patchChanged();

    class SplitPanel;

    AvailableDeviceTree* libraryPanel = nullptr;
    PatchedFixturesTbl* table = nullptr;
    PatchPanel* patchPanel = nullptr;
    std::atomic<bool> libraryDirty{false}, patchDirty{false};
};
