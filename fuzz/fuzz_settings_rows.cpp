// The show's named settings ("Things" rows): each input line is one stored value,
// read back through every text form the program uses for settings.
#include "ShowRows.h"

#include "database/ThingModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    ShowRows::openShow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int stored = ShowRows::store("FuzzSetting", data, size);

    ThingModel things;
    const auto rows = things.getThings("FuzzSetting");
    if (static_cast<int>(rows.size()) != stored)
        FuzzSupport::fail("rows lost",
                          juce::String(stored) + " stored, " + juce::String((int)rows.size()) + " read");
    things.getIntThing("FuzzSetting", -7);
    things.getFloatThing("FuzzSetting", -7.0f);
    things.getStringThing("FuzzSetting", "none");
    things.getThingWithId("FuzzSetting", 1);
    takePendingConsoleText();
    return 0;
}
