#include "ui/ClipboardOffer.h"

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <poll.h>
#include <type_traits>

// The framework's window for its own clipboard: the owner when this program copied.
namespace juce
{
extern unsigned long juce_messageWindowHandle;
}

namespace clipboardoffer
{
// Xlib's types and constants, declared here: its headers define macros (None, Bool,
// KeyPress) that clash with the framework's names in a unity batch. libX11 is loaded
// at run time, as the framework loads it.
struct Display;
using Window = unsigned long;
using Atom = unsigned long;
using Time = unsigned long;
using Bool = int;
constexpr Bool False = 0, True = 1;
constexpr Atom none = 0, primarySelection = 1, anyPropertyType = 0;
constexpr Time currentTime = 0;
constexpr int propertyNotify = 28, selectionNotify = 31, propertyNewValue = 0;
constexpr long propertyChangeMask = 1L << 22;

struct XSelectionEvent
{
    int type;
    unsigned long serial;
    Bool sendEvent;
    Display* display;
    Window requestor;
    Atom selection, target, property;
    Time time;
};
struct XPropertyEvent
{
    int type;
    unsigned long serial;
    Bool sendEvent;
    Display* display;
    Window window;
    Atom atom;
    Time time;
    int state;
};
union XEvent
{
    int type;
    XSelectionEvent xselection;
    XPropertyEvent xproperty;
    long pad[24];
};

struct Xlib
{
    Display* (*openDisplay)(const char*);
    int (*closeDisplay)(Display*);
    int (*connectionNumber)(Display*);
    Atom (*internAtom)(Display*, const char*, Bool);
    Window (*getSelectionOwner)(Display*, Atom);
    Window (*createSimpleWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                 unsigned long);
    Window (*defaultRootWindow)(Display*);
    int (*selectInput)(Display*, Window, long);
    int (*convertSelection)(Display*, Atom, Atom, Atom, Window, Time);
    int (*deleteProperty)(Display*, Window, Atom);
    int (*flush)(Display*);
    Bool (*checkTypedWindowEvent)(Display*, Window, int, XEvent*);
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    int (*free)(void*);
    int (*destroyWindow)(Display*, Window);

    bool load()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;
        auto get = [x11](auto& function, const char* name)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(x11, name));
            return function != nullptr;
        };
        return get(openDisplay, "XOpenDisplay") && get(closeDisplay, "XCloseDisplay") &&
               get(connectionNumber, "XConnectionNumber") && get(internAtom, "XInternAtom") &&
               get(getSelectionOwner, "XGetSelectionOwner") &&
               get(createSimpleWindow, "XCreateSimpleWindow") &&
               get(defaultRootWindow, "XDefaultRootWindow") && get(selectInput, "XSelectInput") &&
               get(convertSelection, "XConvertSelection") && get(deleteProperty, "XDeleteProperty") &&
               get(flush, "XFlush") && get(checkTypedWindowEvent, "XCheckTypedWindowEvent") &&
               get(getWindowProperty, "XGetWindowProperty") && get(free, "XFree") &&
               get(destroyWindow, "XDestroyWindow");
    }
};

using Clock = std::chrono::steady_clock;

// A window of its own on a connection of its own, asking one selection's owner.
class Asker
{
public:
    Asker(const Xlib& x, Display* display) : x(x), display(display)
    {
        window = x.createSimpleWindow(display, x.defaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        x.selectInput(display, window, propertyChangeMask);
        property = x.internAtom(display, "OMBRA_CLIPBOARD", False);
    }
    ~Asker() { x.destroyWindow(display, window); }
    Asker(const Asker&) = delete;
    Asker& operator=(const Asker&) = delete;

    ClipboardOffer::Offer ask(Atom selection)
    {
        ClipboardOffer::Offer offer;
        x.convertSelection(display, selection, x.internAtom(display, "UTF8_STRING", False), property, window,
                           currentTime);
        XEvent event{};
        // As long as the framework waits for the answer.
        if (!next(selectionNotify, Clock::now() + std::chrono::milliseconds(200), event) ||
            event.xselection.property == none)
            return offer;
        Atom type = none;
        unsigned long items = 0, after = 0;
        read(0, false, type, items, after); // only the type: the text waits for the framework
        if (type != x.internAtom(display, "INCR", False))
            return offer;
        offer.inParts = true;
        // Taken to its end, each part dropped: an owner left in the middle of a transfer
        // serves nobody else. Deleting the property asks for the next part; the owner
        // writes it as a new value after that deletion (the value seen before it is the
        // offer itself), and an empty part ends the text. An owner that stalls is left
        // after a second.
        const auto end = Clock::now() + std::chrono::seconds(1);
        x.deleteProperty(display, window, property);
        bool asked = false;
        while (next(propertyNotify, end, event))
        {
            if (event.xproperty.atom != property)
                continue;
            if (event.xproperty.state != propertyNewValue)
            {
                asked = true;
                continue;
            }
            if (!asked)
                continue;
            asked = false;
            read(1L << 24, true, type, items, after);
            if (items == 0)
                break;
            offer.bytes += items;
        }
        return offer;
    }

private:
    // The next event of `type` for the window, waiting until `deadline`.
    bool next(int type, Clock::time_point deadline, XEvent& event)
    {
        x.flush(display);
        for (;;)
        {
            if (x.checkTypedWindowEvent(display, window, type, &event))
                return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd fd{x.connectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left < 4 ? left : 4));
        }
    }

    void read(long length, bool remove, Atom& type, unsigned long& items, unsigned long& after)
    {
        int format = 0;
        unsigned char* data = nullptr;
        type = none;
        items = after = 0;
        x.getWindowProperty(display, window, property, 0, length, remove ? True : False, anyPropertyType,
                            &type, &format, &items, &after, &data);
        if (data != nullptr)
            x.free(data);
        if (format == 16)
            items *= 2;
        else if (format == 32)
            items *= 4;
    }

    const Xlib& x;
    Display* display;
    Window window = 0;
    Atom property = none;
};
} // namespace clipboardoffer

ClipboardOffer::Offer ClipboardOffer::ask()
{
    using namespace clipboardoffer;
    if (std::getenv("DISPLAY") == nullptr)
        return {};
    static Xlib x{};
    static const bool loaded = x.load();
    if (!loaded)
        return {};
    Display* display = x.openDisplay(nullptr);
    if (display == nullptr)
        return {};
    Offer offer;
    {
        Atom selection = x.internAtom(display, "CLIPBOARD", False);
        if (x.getSelectionOwner(display, selection) == none)
            selection = primarySelection;
        // The framework answers for this program on the message thread, which waits
        // here: its own copy is read without asking.
        if (const auto owner = x.getSelectionOwner(display, selection);
            owner != none && owner != juce::juce_messageWindowHandle)
        {
            Asker asker(x, display);
            offer = asker.ask(selection);
        }
    }
    x.closeDisplay(display);
    return offer;
}
