#pragma once

#include "base/WingEvent.h"

class WingEventSink
{
public:
    virtual ~WingEventSink() = default;
    virtual void queueWingEvent(const WingEvent& event) = 0;
};
