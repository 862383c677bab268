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
};
