#pragma once

// Which keys the keyboard in use has. The framework reads the state of a key code
// from the X server's key code for it; a code with none (the media keys, F13 and up
// on most keyboards) reads a slot that the keymap notice of every focus change fills
// with set bits, so such a key would read as held from then on.
class KeyboardKeys
{
public:
    // False when the display maps no key to this key code; true for every code when
    // there is no display to ask.
    static bool has(int keyCode);

    // The X server's key code a key code is typed on, which the framework reads its
    // state from: 0 when the display maps none to it, -1 when there is no display to
    // ask. Key codes typed on one key ('2' and '@', 'a' and 'A') give the same number.
    static int keyOf(int keyCode);
};
