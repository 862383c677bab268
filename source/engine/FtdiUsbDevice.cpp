#include "engine/FtdiUsbDevice.h"

#include "engine/UsbAccessReport.h"

#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <algorithm>

namespace
{
// Vendor and product 0: libftdi's list of FTDI's own USB ids.
constexpr int anyFtdiVendor = 0;
constexpr int anyFtdiProduct = 0;
} // namespace

int FtdiUsbDevice::countDevices()
{
    ftdi_context* context = ftdi_new();
    if (context == nullptr)
        return -1;
    ftdi_device_list* list = nullptr;
    const int count = ftdi_usb_find_all(context, &list, anyFtdiVendor, anyFtdiProduct);
    ftdi_list_free(&list);
    ftdi_free(context);
    return count;
}

std::unique_ptr<FtdiUsbDevice> FtdiUsbDevice::open(int index)
{
    ftdi_context* context = ftdi_new();
    if (context == nullptr)
        return nullptr;
    ftdi_device_list* list = nullptr;
    const int count = ftdi_usb_find_all(context, &list, anyFtdiVendor, anyFtdiProduct);
    ftdi_device_list* entry = list;
    for (int i = 0; i < index && entry != nullptr; ++i)
        entry = entry->next;
    // Opening detaches the kernel's ftdi_sio driver from the device (libftdi's default,
    // AUTO_DETACH_SIO_MODULE): while ftdi_sio holds it, libusb cannot claim the interface.
    // Its tty disappears until the device is plugged in again or ftdi_sio rebinds.
    const bool found = index < count && entry != nullptr;
    std::string node;
    if (found)
        node = juce::String::formatted("/dev/bus/usb/%03d/%03d", (int)libusb_get_bus_number(entry->dev),
                                       (int)libusb_get_device_address(entry->dev))
                   .toStdString();
    const int result = found ? ftdi_usb_open_dev(context, entry->dev) : -1;
    const bool opened = result == 0;
    // libftdi answers -4 when libusb cannot open the device node, mostly for lack of
    // write access to it.
    if (result == -4)
        UsbAccessReport::denied(node,
                                TRANS("Cannot open the FTDI USB device %1: it is there, but libusb could not "
                                      "open it. Check that this user may write to it (a udev rule for FTDI "
                                      "devices, vendor 0403; \"USB DMX interfaces\" in the README says how).")
                                    .replace("%1", juce::String(node)));
    else if (opened)
        UsbAccessReport::opened(node);
    ftdi_list_free(&list);
    if (!opened)
    {
        ftdi_free(context);
        return nullptr;
    }
    return std::unique_ptr<FtdiUsbDevice>(new FtdiUsbDevice(context));
}

FtdiUsbDevice::~FtdiUsbDevice()
{
    ftdi_usb_close(context);
    ftdi_free(context);
}

int FtdiUsbDevice::write(const uint8_t* data, int length)
{
    const int n = ftdi_write_data(context, data, length);
    return n < 0 ? -1 : n;
}

int FtdiUsbDevice::bytesWaiting()
{
    if (!stopped)
    {
        uint8_t chunk[4096];
        const int n = ftdi_read_data(context, chunk, (int)sizeof(chunk));
        if (n < 0)
            return -1;
        pending.insert(pending.end(), chunk, chunk + n);
    }
    return (int)pending.size();
}

int FtdiUsbDevice::read(uint8_t* data, int length)
{
    const int n = std::min(length, (int)pending.size());
    std::copy(pending.begin(), pending.begin() + n, data);
    pending.erase(pending.begin(), pending.begin() + n);
    return n;
}

bool FtdiUsbDevice::setTimeouts(int readMs, int writeMs)
{
    context->usb_read_timeout = readMs;
    context->usb_write_timeout = writeMs;
    return true;
}

bool FtdiUsbDevice::setLatencyTimer(int ms)
{
    return ftdi_set_latency_timer(context, (unsigned char)ms) == 0;
}

// libftdi reads only when asked, so stopping the input task means not reading.
bool FtdiUsbDevice::stopInTask()
{
    stopped = true;
    return true;
}

bool FtdiUsbDevice::restartInTask()
{
    stopped = false;
    return true;
}

bool FtdiUsbDevice::purge()
{
    pending.clear();
    return ftdi_tcioflush(context) == 0;
}
