// The framework's X declarations, for its display and lock.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/XKeyRepeats.h"
#include "ui/XLibraryFunction.h"

namespace
{
using SetDetectableAutoRepeat = Bool (*)(Display*, Bool, Bool*);

// Gives null when there is no windowing system or no open display, and both callers then do
// nothing. Only the constructor may create the windowing system; the destructor takes what still
// exists, so shutting down does not bring up a new one.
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
    const auto set = xLibraryFunction<SetDetectableAutoRepeat>("XkbSetDetectableAutoRepeat");
    if (shown == nullptr || set == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    Bool supported = False;
    // The call's own result and `supported` must both be true, so `asked` stays false after a
    // refusal.
    asked = set(shown, True, &supported) != False && supported != False;
}

XKeyRepeats::~XKeyRepeats()
{
    auto* shown = display(false);
    const auto set = xLibraryFunction<SetDetectableAutoRepeat>("XkbSetDetectableAutoRepeat");
    // Only a granted request is undone, and only while the display still exists.
    if (!asked || shown == nullptr || set == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    Bool supported = False;
    set(shown, False, &supported);
}
