// The framework's X declarations are wanted in this file alone: they must come before
// anything else includes the framework's GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/KeysTypedAhead.h"
#include "ui/XEventsWaiting.h"

#include <dlfcn.h>

#include <vector>

namespace
{
// Two calls the framework does not load; libX11 is loaded at run time, as it loads it.
struct QueueCalls
{
    using IsEvent = Bool (*)(::Display*, XEvent*, XPointer);
    Bool (*checkIfEvent)(::Display*, XEvent*, IsEvent, XPointer) = nullptr;
    int (*putBackEvent)(::Display*, XEvent*) = nullptr;

    QueueCalls()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;
        checkIfEvent = reinterpret_cast<decltype(checkIfEvent)>(dlsym(x11, "XCheckIfEvent"));
        putBackEvent = reinterpret_cast<decltype(putBackEvent)>(dlsym(x11, "XPutBackEvent"));
    }
    bool loaded() const { return checkIfEvent != nullptr && putBackEvent != nullptr; }
};

const QueueCalls& queueCalls()
{
    static const QueueCalls calls;
    return calls;
}

// X's event types, whose names the framework's headers take back for its own.
constexpr int xKeyPress = 2, xKeyRelease = 3;

Bool isKey(::Display*, XEvent* event, XPointer)
{
    return event->type == xKeyPress || event->type == xKeyRelease;
}

::Display* display()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}
} // namespace

struct KeysTypedAhead::Events
{
    std::vector<XEvent> keys; // in the order they came
};

KeysTypedAhead::KeysTypedAhead() : events(std::make_unique<Events>())
{
    auto* d = display();
    if (d == nullptr || !queueCalls().loaded())
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // A round trip: every key the server had sent before it is in the queue now.
    juce::X11Symbols::getInstance()->xSync(d, False);
    XEvent event;
    while (queueCalls().checkIfEvent(d, &event, isKey, nullptr) == True)
        events->keys.push_back(event);
}

KeysTypedAhead::~KeysTypedAhead()
{
    putBack();
}

void KeysTypedAhead::putBack()
{
    auto& keys = events->keys;
    auto* d = display();
    if (keys.empty() || d == nullptr)
    {
        keys.clear();
        return;
    }
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Each goes to the front of the queue: the last first.
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            queueCalls().putBackEvent(d, &*it);
    }
    keys.clear();
    // They wait in the queue with the socket quiet: the framework reads on the socket.
    XEventsWaiting::wakeReader();
}
