#pragma once

#include "support/OwnDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

// Real keys and clicks, through the X server's test extension, as a keyboard and a
// mouse give them: a key goes to the window that has the X focus (without one, to the
// window under the pointer), a click to the window under the pointer. The events are
// sent on a display connection of their own; the program reads them from the server
// in its message loop like any other.
//
// The X focus is the display's: a test that types must have a display of its own
// (see runAloneOnOwnDisplay), or another test's window may take its keys.
class XInput
{
    // Xlib's types, declared here: its headers define macros (KeyPress, None) that
    // clash with the framework's names.
    struct Display;
    using KeySym = unsigned long;
    using KeyCode = unsigned char;
    static constexpr KeySym shiftKey = 0xffe1, controlKey = 0xffe3; // shiftKey, controlKey
    static constexpr int pressed = 1, released = 0;

public:
    XInput()
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr || xtst == nullptr)
            return;
        load(x11, openDisplay, "XOpenDisplay");
        load(x11, closeDisplay, "XCloseDisplay");
        load(x11, flush, "XFlush");
        load(x11, keysymToKeycode, "XKeysymToKeycode");
        load(x11, keycodeToKeysym, "XKeycodeToKeysym");
        load(x11, stringToKeysym, "XStringToKeysym");
        load(xtst, fakeKey, "XTestFakeKeyEvent");
        load(xtst, fakeButton, "XTestFakeButtonEvent");
        load(xtst, fakeMotion, "XTestFakeMotionEvent");
        if (openDisplay != nullptr && closeDisplay != nullptr && flush != nullptr &&
            keysymToKeycode != nullptr && keycodeToKeysym != nullptr && stringToKeysym != nullptr &&
            fakeKey != nullptr && fakeButton != nullptr && fakeMotion != nullptr)
            display = openDisplay(nullptr);
    }
    ~XInput()
    {
        if (display != nullptr)
            closeDisplay(display);
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool available() const { return display != nullptr; }

    // Types printable ASCII text, with Shift where the keyboard needs it.
    void type(const juce::String& text)
    {
        for (const auto c : text)
            tap(static_cast<KeySym>(c));
    }
    // A key by its X name ("Return", "Escape", "v"), with Control held when asked.
    void press(const char* keysymName, bool control = false)
    {
        const auto controlCode = keysymToKeycode(display, controlKey);
        if (control)
            fakeKey(display, controlCode, pressed, 0);
        tap(stringToKeysym(keysymName));
        if (control)
            fakeKey(display, controlCode, released, 0);
        flush(display);
    }
    // A key by its X name ("0", "q") tapped with Shift held, whatever the keyboard
    // has on that key shifted.
    void pressWithShift(const char* keysymName)
    {
        const auto code = keysymToKeycode(display, stringToKeysym(keysymName));
        const auto shiftCode = keysymToKeycode(display, shiftKey);
        if (code == 0)
            return;
        fakeKey(display, shiftCode, pressed, 0);
        fakeKey(display, code, pressed, 0);
        fakeKey(display, code, released, 0);
        fakeKey(display, shiftCode, released, 0);
        flush(display);
    }
    // A key by its X name held down, or let go, as a hand holds it: the X server
    // repeats a key held past its delay.
    void hold(const char* keysymName, bool down)
    {
        const auto code = keysymToKeycode(display, stringToKeysym(keysymName));
        if (code == 0)
            return;
        fakeKey(display, code, down ? pressed : released, 0);
        flush(display);
    }
    // A left click at a point of the screen, the button held for 50 ms as a hand does
    // (0: released at once, as xdotool clicks).
    void click(juce::Point<int> screen, int holdMs = 50)
    {
        fakeMotion(display, -1, screen.x, screen.y, 0);
        fakeButton(display, 1, pressed, 0);
        flush(display);
        juce::Thread::sleep(holdMs);
        fakeButton(display, 1, released, 0);
        flush(display);
    }
    // The pointer moved to a point of the screen, nothing pressed.
    void moveTo(juce::Point<int> screen)
    {
        fakeMotion(display, -1, screen.x, screen.y, 0);
        flush(display);
    }
    // The left button pressed or released where the pointer is (a drag moves between).
    void leftButton(bool down)
    {
        fakeButton(display, 1, down ? pressed : released, 0);
        flush(display);
    }
    // A click in the middle of a showing component.
    void click(juce::Component& component, int holdMs = 50)
    {
        click(component.getScreenBounds().getCentre(), holdMs);
    }

private:
    template <typename F> void load(void* library, F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(library, name));
    }

    void tap(KeySym keysym)
    {
        const auto code = keysymToKeycode(display, keysym);
        if (code == 0)
            return;
        const bool shifted = keycodeToKeysym(display, code, 0) != keysym;
        const auto shiftCode = keysymToKeycode(display, shiftKey);
        if (shifted)
            fakeKey(display, shiftCode, pressed, 0);
        fakeKey(display, code, pressed, 0);
        fakeKey(display, code, released, 0);
        if (shifted)
            fakeKey(display, shiftCode, released, 0);
        flush(display);
    }

    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*flush)(Display*) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    KeySym (*keycodeToKeysym)(Display*, KeyCode, int) = nullptr;
    KeySym (*stringToKeysym)(const char*) = nullptr;
    int (*fakeKey)(Display*, unsigned int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned int, int, unsigned long) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
};

// The window the operator works in before another takes the keys: a text line in a
// window of its own at `bounds`, given the keyboard and the X focus by real clicks.
class XFocusedLine
{
public:
    XFocusedLine(XInput& keys, juce::Rectangle<int> bounds) : keys(keys)
    {
        window.setContentNonOwned(&line, false);
        window.setBounds(bounds);
        window.setVisible(true);
    }
    // Clicked until the line has the keys (a loaded server maps a window late).
    bool takeKeys()
    {
        for (int attempt = 0; attempt < 10 && !hasKeys(); ++attempt)
        {
            if (line.isShowing())
                keys.click(line);
            const auto end = juce::Time::getMillisecondCounter() + 2000;
            while (!hasKeys() && juce::Time::getMillisecondCounter() < end)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return hasKeys();
    }
    bool hasKeys()
    {
        return line.hasKeyboardFocus(false) && window.getPeer() != nullptr && window.getPeer()->isFocused();
    }

    juce::TextEditor line;

private:
    XInput& keys;
    juce::DocumentWindow window{"Elsewhere", juce::Colours::grey, 0};
};

// True in the process that runAloneOnOwnDisplay started.
inline bool runningAloneOnOwnDisplay()
{
    const char* alone = std::getenv("OMBRA_TEST_ALONE_ON_DISPLAY");
    return alone != nullptr && juce::String(alone) == "1";
}

// Runs the current test again, alone, in a process of its own on an X display of its
// own (no window manager), and fails this test when it failed there. The caller
// returns at once unless runningAloneOnOwnDisplay().
inline void runAloneOnOwnDisplay()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const juce::String filter = juce::String(info->test_suite_name()) + "." + info->name();
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    const auto output = runOnOwnDisplay(R"sh(
        OMBRA_TEST_ALONE_ON_DISPLAY=1 "$0" --gtest_filter="$1" 2>&1
        echo "exit:$?"
        )sh",
                                        self.getFullPathName(), {filter});
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test") && output.contains("exit:0")) << output;
}
