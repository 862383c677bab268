// The framework's X declarations are wanted in this file alone: they must come before
// anything else includes the framework's GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/NativeWindowGone.h"

bool NativeWindowGone::isGone(const juce::Component& window)
{
    auto* peer = window.getPeer();
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (peer == nullptr || display == nullptr || peer->getNativeHandle() == nullptr)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // A window that is no more answers with an error (BadWindow), which the framework's
    // handler takes quietly, and no attributes.
    XWindowAttributes attributes{};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes(
               display, (::Window)(juce::pointer_sized_uint)peer->getNativeHandle(), &attributes) == 0;
}
