#pragma once

// A key held down repeats, and the X server sends each repeat as a release and a
// press; the framework takes the pair for a repeat only when the press is already
// waiting as it reads the release. When it is not, the release counts as real, and
// the window's key listener fires the key's trigger again at the next press: a held
// key toggled its show-control cell on and off. While this lives, the server repeats
// a held key with presses alone, so every release the program reads is one the
// operator made. It asks this of the server for the program's own connection only;
// without the keyboard extension nothing changes. Message thread.
class XKeyRepeats
{
public:
    XKeyRepeats();
    ~XKeyRepeats();
    XKeyRepeats(const XKeyRepeats&) = delete;
    XKeyRepeats& operator=(const XKeyRepeats&) = delete;

private:
    bool asked = false; // the server repeats with presses alone
};
