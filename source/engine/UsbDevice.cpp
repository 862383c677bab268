/*
 * Closes an interface under the lock, since closing touches the device too.
 */
#include "engine/UsbDevice.h"

juce::CriticalSection ftdiCritSect;

void KillDriver(UsbHandle& handle)
{
    if (handle == nullptr)
        return;
    const juce::ScopedLock fl(ftdiCritSect);
    handle.reset();
}
