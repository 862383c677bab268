#pragma once

class TalvoEvent;

// Everything the event handler offers the events that no mapping consumed.
class TalvoEventObserver
{
public:
    virtual ~TalvoEventObserver() = default;

    // false consumes the event (no later observer is asked); true passes it on.
    virtual bool handleEvent(TalvoEvent* event) = 0;
};
