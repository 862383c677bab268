#pragma once

#include <memory>

// Keys the operator typed before a box came up, which the display has sent but the
// program has not handled yet. A box that follows a wait the operator did not ask for
// (another program's lock on the show) must not take them for its answer: they were
// typed at what had the keys, the command line most often. Made just before the box
// shows, this takes them out of the display's queue; `putBack` returns them in their
// order, ahead of whatever came later, once the box has its answer. Does nothing
// without a display.
class KeysTypedAhead
{
public:
    KeysTypedAhead();
    ~KeysTypedAhead(); // puts back what is still held
    KeysTypedAhead(const KeysTypedAhead&) = delete;
    KeysTypedAhead& operator=(const KeysTypedAhead&) = delete;

    void putBack();

private:
    struct Events;
    std::unique_ptr<Events> events;
};
