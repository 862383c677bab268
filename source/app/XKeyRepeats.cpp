// The framework's X declarations are wanted in this file alone: they must come before
// anything else includes the framework's GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/XKeyRepeats.h"

#include <dlfcn.h>

struct _xEvent; // the wire form of an event, read by Xlib's converters

namespace
{
using WireToEvent = Bool (*)(Display*, XEvent*, _xEvent*);
using SetWireToEvent = WireToEvent (*)(Display*, int, WireToEvent);
using SetDetectableAutoRepeat = Bool (*)(Display*, Bool, Bool*);

// Xlib reads events under the display's lock; the readers below run there.
struct Readers
{
    Display* display = nullptr;
    WireToEvent press = nullptr, release = nullptr; // Xlib's own
    SetWireToEvent setWireToEvent = nullptr;
    SetDetectableAutoRepeat setDetectableAutoRepeat = nullptr;
    // The release read last, when nothing was read after it.
    bool releaseLast = false;
    unsigned int releaseCode = 0;
    Time releaseTime = 0;
};
Readers readers;

// The protocol's number of a key press: the framework's module takes Xlib's name for
// it away (it is the framework's key class).
constexpr int keyPressEvent = 2;

Bool readRelease(Display* display, XEvent* event, _xEvent* wire)
{
    const Bool kept = readers.release(display, event, wire);
    readers.releaseLast = kept != False;
    readers.releaseCode = event->xkey.keycode;
    readers.releaseTime = event->xkey.time;
    return kept;
}

Bool readPress(Display* display, XEvent* event, _xEvent* wire)
{
    const Bool kept = readers.press(display, event, wire);
    // A held key repeats with presses alone: this press follows a real release.
    if (kept != False && readers.releaseLast && event->xkey.keycode == readers.releaseCode &&
        event->xkey.time == readers.releaseTime)
        ++event->xkey.time;
    readers.releaseLast = false;
    return kept;
}

template <typename F> F symbol(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}
} // namespace

XKeyRepeats::XKeyRepeats()
{
    if (readers.display != nullptr)
        return; // one set of readers per display connection
    auto* windowing = juce::XWindowSystem::getInstance();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    // The framework loaded the library already; this only finds it.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (display == nullptr || x11 == nullptr)
        return;
    readers.setWireToEvent = symbol<SetWireToEvent>(x11, "XESetWireToEvent");
    readers.setDetectableAutoRepeat = symbol<SetDetectableAutoRepeat>(x11, "XkbSetDetectableAutoRepeat");
    dlclose(x11); // still held by the framework
    if (readers.setWireToEvent == nullptr || readers.setDetectableAutoRepeat == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    Bool supported = False;
    if (readers.setDetectableAutoRepeat(display, True, &supported) == False || supported == False)
        return;
    readers.display = display;
    readers.releaseLast = false;
    readers.press = readers.setWireToEvent(display, keyPressEvent, readPress);
    readers.release = readers.setWireToEvent(display, KeyRelease, readRelease);
    installed = true;
}

XKeyRepeats::~XKeyRepeats()
{
    if (!installed)
        return;
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowing != nullptr && windowing->getDisplay() == readers.display)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        readers.setWireToEvent(readers.display, keyPressEvent, readers.press);
        readers.setWireToEvent(readers.display, KeyRelease, readers.release);
        Bool supported = False;
        readers.setDetectableAutoRepeat(readers.display, False, &supported);
    }
    readers.display = nullptr;
}
