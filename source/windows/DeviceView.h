#pragma once

#include <vector>

// What the devices window asks of each of its three views.
class DeviceView
{
public:
    virtual ~DeviceView() = default;

    // Makes the selection exactly these devices, in this order; notifies nobody.
    virtual void selectDevicesByNumber(const std::vector<unsigned>& numbers) = 0;
    virtual std::vector<unsigned> getSelectedDeviceNumbers() const = 0;
    virtual std::vector<int> getSelectedDeviceIDs() const = 0;
    // Rebuilds the view from the show's patched fixtures.
    virtual void doRefresh() = 0;
};
