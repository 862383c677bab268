#pragma once

class DmxEngineLayer;

// What the devices window tells the programmer: it registers itself with
// DevicesWindow::setCurrentProgrammer and hears of every selection change, after
// which it reads the selection back from the window.
class DeviceSelectionListener
{
public:
    virtual ~DeviceSelectionListener() = default;

    // Rebuild the editors for the devices now selected.
    virtual void deviceSelectionChanged() = 0;
    // Find the tweak that matches the window's current group and selection.
    virtual void refreshRecorder() = 0;
    // The layer the grid and plan show while they do not monitor the live output.
    virtual DmxEngineLayer* getEngineLayer() = 0;
};
