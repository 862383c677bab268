// The X declarations of the framework, for its display and key code table.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/KeyboardKeys.h"

bool KeyboardKeys::has(int keyCode)
{
    return keyOf(keyCode) != 0;
}

int KeyboardKeys::keyOf(int keyCode)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
        return -1;
    // The key symbol the framework looks up for a key code: its X11 key codes mark the
    // keys of the 0xff00 page with this flag.
    constexpr int extendedKeyFlag = 0x10000000;
    KeySym symbol = (KeySym)keyCode;
    if ((keyCode & extendedKeyFlag) != 0)
        symbol = 0xff00 | (KeySym)(keyCode & 0xff);
    else if (symbol == (XK_Tab & 0xff) || symbol == (XK_Return & 0xff) || symbol == (XK_Escape & 0xff) ||
             symbol == (XK_BackSpace & 0xff))
        symbol |= 0xff00;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xKeysymToKeycode(display, symbol);
#else
    juce::ignoreUnused(keyCode);
    return -1;
#endif
}
