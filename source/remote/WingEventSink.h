#pragma once

#include "base/WingEvent.h"

// Where the wing driver delivers the events it decodes (the event handler's wing queue).
class WingEventSink
{
public:
    virtual ~WingEventSink() = default;
    virtual void queueWingEvent(const WingEvent& event) = 0;
};
