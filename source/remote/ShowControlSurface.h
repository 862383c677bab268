#pragma once

#include <vector>

class DmxEngineLayer;
class TalvoEvent;

// Pages × rows × columns of a show-control grid; cell index
// ((page − 1) × rows + (row − 1)) × columns + (column − 1), all counted from 1.
struct CellGrid
{
    int pages = 0;
    int rows = 0;
    int columns = 0;

    // The cell's index, or -1 when any coordinate lies outside the grid.
    int indexOf(long long page, long long row, long long column) const
    {
        if (page < 1 || row < 1 || column < 1 || page > pages || row > rows || column > columns)
            return -1;
        return (int)(((page - 1) * rows + (row - 1)) * columns + (column - 1));
    }
};

// What a remote value sets: the grand master, the speed (tempo and tap set it too), or
// one submaster fader, event button or snapshot by its index in the window's lists.
struct LightTarget
{
    enum Kind
    {
        grandMaster,
        speed,
        fader,
        button,
        snapshot
    };
    Kind kind = grandMaster;
    int index = 0;

    bool operator==(const LightTarget& other) const { return kind == other.kind && index == other.index; }
};

// What remote control reaches of the open show-control window: its master controls,
// submaster strip, event buttons and snapshots. The window implements it; the
// faders keep values within their own ranges and setting one notifies as the user's
// move would.
class ShowControlSurface
{
public:
    virtual ~ShowControlSurface() = default;

    // Grand master 0..255, synchronous notification.
    virtual void setGrandMasterFader(double value) = 0;
    // Speed in 1/10000 of normal speed, asynchronous notification.
    virtual void setSpeedFader(double value) = 0;
    virtual void clickTapButton() = 0;
    virtual void clickResyncButton() = 0;
    virtual void resetOutput() = 0;
    // The flag handed to a layer's next and previous cue.
    virtual bool playsImmediately() const = 0;

    // Submaster faders of all pages in one list, page 1 first.
    virtual int getSubmasterPages() const = 0;
    virtual int getFadersPerPage() const = 0;
    virtual int getNumFaders() const = 0;
    // The layer the strip keeps for the fader; null before it has one.
    virtual DmxEngineLayer* getFaderLayer(int fader) = 0;
    // 0..255, synchronous notification: runs the fader's item at that level.
    virtual void setFaderValue(int fader, double value) = 0;

    virtual CellGrid getButtonGrid() const = 0;
    virtual bool buttonHasItem(int cell) const = 0;
    virtual DmxEngineLayer* getButtonLayer(int cell) = 0;
    // Starts or stops the cell's item as a click does.
    virtual void setButtonOn(int cell, bool on) = 0;

    // An empty grid while there is no snapshot panel.
    virtual CellGrid getSnapshotGrid() const = 0;
    virtual bool snapshotHasItem(int cell) const = 0;
    // Recalls the snapshot as a click does.
    virtual void setSnapshotOn(int cell, bool on) = 0;

    // Adds the faders, buttons and snapshots an event no mapping matched sets by their
    // triggers (a wing's fader moves the fader at its place).
    virtual void addLightTargetsOf(const TalvoEvent& /*event*/, std::vector<LightTarget>& /*targets*/) const
    {
    }
};
