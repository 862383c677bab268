#pragma once

// A key typed twice in a row within one tick of the X server's millisecond clock (a
// burst of keys: a key macro, a remote desktop, xdotool) reached a window as one
// press. The framework takes a release followed at once by a press of the same key at
// the same time for the keyboard's auto-repeat and drops the release; the window's
// key listener, which reads presses off the keys' states, then finds the key still
// held and queues nothing for its second press ("1 @ 100" reached the command line as
// "1 @ 10"). While this lives, the X server is asked to repeat a held key with presses
// alone (no release in between), so a release is always one the operator made, and
// the press that follows it at the same time is read one tick later, which keeps the
// framework from taking the pair for a repeat. Without the keyboard extension nothing
// changes. Message thread.
class XKeyRepeats
{
public:
    XKeyRepeats();
    ~XKeyRepeats();
    XKeyRepeats(const XKeyRepeats&) = delete;
    XKeyRepeats& operator=(const XKeyRepeats&) = delete;

private:
    bool installed = false; // the server repeats with presses alone, the readers are ours
};
