// The framework's X declarations, for its display and lock.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/XKeyRepeats.h"

#include <dlfcn.h>

namespace
{
using SetDetectableAutoRepeat = Bool (*)(Display*, Bool, Bool*);

// Found in the X library the framework has loaded already; null without one.
SetDetectableAutoRepeat setDetectableAutoRepeat()
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr)
        return nullptr;
    auto* function = reinterpret_cast<SetDetectableAutoRepeat>(dlsym(x11, "XkbSetDetectableAutoRepeat"));
    dlclose(x11); // still held by the framework
    return function;
}

Display* display(bool connect)
{
    auto* windowing =
        connect ? juce::XWindowSystem::getInstance() : juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}
} // namespace

XKeyRepeats::XKeyRepeats()
{
    auto* shown = display(true);
    auto set = setDetectableAutoRepeat();
    if (shown == nullptr || set == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    Bool supported = False;
    asked = set(shown, True, &supported) != False && supported != False;
}

XKeyRepeats::~XKeyRepeats()
{
    auto* shown = display(false);
    auto set = setDetectableAutoRepeat();
    if (!asked || shown == nullptr || set == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    Bool supported = False;
    set(shown, False, &supported);
}
