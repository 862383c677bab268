#pragma once

#include "base/TalvoEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Added to every window: turns each change of a watched key into one key event for
// the event handler (talvoEventHandler), down and up, without modifiers but Shift. It consumes
// no key press, so the focused component still sees every key. A key going down is
// given the character it types, when the window lets its press through: keys typed
// in a window right after the key that moves them to the command line are still
// typed there when they reach it.
//
// The key codes typed on one key ('a' and 'A', '2' and '@') change together: one
// event each way, so that a code left behind does not take the place of the next
// key's change. A key whose press comes through is read, down and up, as the press
// names it, with Shift when held: a trigger learned on "1" or on Shift + Q meets it. A press of a key still
// held (the keyboard's repeat, or a key typed twice within one tick of the X server's clock, whose release
// the framework takes for the repeat's and drops) types its character as text alone: no trigger runs on it,
// and the command line still gets every character typed.
class EventHandlerKeyListener : public juce::KeyListener
{
public:
    // Where the key states and modifier flags come from; the framework's by default.
    struct Keyboard
    {
        std::function<bool(int keyCode)> isKeyDown;
        std::function<int()> modifierFlags;
        // The key a key code is typed on (codes on one key give one positive number);
        // 0 or less when unknown. Letters go together in either case regardless.
        std::function<int(int keyCode)> keyOf;
    };
    static Keyboard systemKeyboard();

    // resetWindowLayout: what shift + command + R does in any window.
    explicit EventHandlerKeyListener(std::function<void()> resetWindowLayout,
                                     Keyboard keyboard = systemKeyboard());

    // Reads the key queued going down just before (the same X key event) as the press
    // names it, with the character it types, or queues the character alone when the
    // key was held already; never consumes the press.
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override;
    // Queues the first watched key (lowest code) whose state changed, and only that one.
    bool keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) override;

    // Watches a key from now on, with its present state; a watched key stays as it is.
    void monitorKey(int keyCode);
    const std::map<int, bool>& getMonitoredKeys() const { return monitoredKeys; }

    // The keys watched from the start, in the order they are entered.
    static std::vector<int> defaultKeyCodes();

private:
    bool isDown(int keyCode) const;
    bool onOneKey(int a, int b) const;

    std::function<void()> resetWindowLayout;
    Keyboard keyboard;
    std::map<int, bool> monitoredKeys;
    std::map<int, int> keyOfCode; // of each watched code, when known
    // The key queued going down by the last state change, waiting for its press.
    std::optional<int> queuedDown;
    // How the keys held down were read at their press, by the code queued for them.
    std::map<int, TalvoKeyPress> readAs;
};
