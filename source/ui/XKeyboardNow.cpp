// The framework's X declarations are wanted in this file alone: they must come before
// anything else includes the framework's GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/XKeyboardNow.h"
#include "ui/XLibraryFunction.h"

namespace
{
using QueryKeymap = int (*)(Display*, char[32]);

// NoSymbol for a key outside these four sends the caller to the framework's own key state.
KeySym symbolOf(int keyCode)
{
    using K = juce::KeyPress;
    if (keyCode == K::returnKey)
        return XK_Return;
    if (keyCode == K::escapeKey)
        return XK_Escape;
    if (keyCode == K::tabKey)
        return XK_Tab;
    if (keyCode == K::spaceKey)
        return XK_space;
    return NoSymbol;
}
} // namespace

bool XKeyboardNow::isDown(int keyCode)
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    const auto symbol = symbolOf(keyCode);
    static const auto query = xLibraryFunction<QueryKeymap>("XQueryKeymap");
    if (display == nullptr || symbol == NoSymbol || query == nullptr)
        return juce::KeyPress::isKeyCurrentlyDown(keyCode);
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto code = juce::X11Symbols::getInstance()->xKeysymToKeycode(display, symbol);
    char keys[32] = {};
    // Code 0 means that no key on the present keyboard layout gives the symbol, so it cannot be
    // held.
    if (code == 0 || query(display, keys) == 0)
        return false;
    // The server's answer is one bit for each of 256 key codes, lowest bit first: code 36 is bit 4
    // of byte 4.
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}
