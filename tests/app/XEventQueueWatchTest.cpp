// GoogleTest first: X's macros (None, Bool) would change its names.
#include <gtest/gtest.h>

#include <functional>

// The framework's X declarations, to put an event where a round trip leaves it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/XEventQueueWatch.h"

namespace
{
struct Target : juce::Component
{
    Target() { setWantsKeyboardFocus(true); }
    void mouseDown(const juce::MouseEvent&) override { ++clicks; }
    bool keyPressed(const juce::KeyPress&) override
    {
        ++keys;
        return true;
    }
    int clicks = 0;
    int keys = 0;
};

// The events reach the window and a round trip then reads them into Xlib's queue, as
// a paint's sync does when they arrive during it: the socket is left empty.
void leaveInXlibsQueue(::Window window, std::vector<XEvent> events)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    for (auto& event : events)
    {
        event.xany.display = display;
        event.xany.window = window;
        x->xSendEvent(display, window, False, NoEventMask, &event);
    }
    x->xSync(display, False);
    ASSERT_GT(x->xEventsQueued(display, QueuedAlready), 0);
}

XEvent button(int type)
{
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.x = 20;
    e.xbutton.y = 20;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    return e;
}

// X's KeyPress event type, whose name the framework takes for its own class.
constexpr int xKeyPress = 2;

XEvent key(int type)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    XEvent e{};
    e.xkey.type = type;
    e.xkey.keycode = juce::X11Symbols::getInstance()->xKeysymToKeycode(display, XK_a);
    e.xkey.same_screen = True;
    return e;
}

struct QueueCase
{
    const char* what;
    std::function<std::vector<XEvent>()> events;
    std::function<int(const Target&)> handled;
};
} // namespace

// An operator's click or key that a round trip took into Xlib's queue is handled
// without any further input (no mouse move, no other key comes to wake the program).
TEST(XEventQueueWatch, AnEventLeftInXlibsQueueIsHandledWithoutFurtherInput)
{
    const QueueCase cases[] = {
        {"a click",
         [] {
             return std::vector<XEvent>{button(ButtonPress), button(ButtonRelease)};
         },
         [](const Target& t) { return t.clicks; }},
        {"a key press", [] { return std::vector<XEvent>{key(xKeyPress)}; },
         [](const Target& t) { return t.keys; }},
    };
    XEventQueueWatch watch;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Target target;
        target.setBounds(100, 100, 200, 120);
        target.addToDesktop(0);
        target.setVisible(true);
        auto* mm = juce::MessageManager::getInstance();
        for (int i = 0; i < 100 && !target.isShowing(); ++i)
            mm->runDispatchLoopUntil(20);
        target.toFront(true);
        target.grabKeyboardFocus();
        mm->runDispatchLoopUntil(300); // the window's own events (map, expose, focus) are over
        ASSERT_EQ(c.handled(target), 0);

        leaveInXlibsQueue((::Window)target.getPeer()->getNativeHandle(), c.events());
        for (int i = 0; i < 200 && c.handled(target) == 0; ++i)
            mm->runDispatchLoopUntil(10);
        EXPECT_EQ(c.handled(target), 1);
    }
}
