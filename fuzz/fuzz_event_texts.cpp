// The stored text form of control-wing triggers ("type:kind:a:b"): two texts, one
// per line, are read and compared both ways.
#include "FuzzSupport.h"

#include "base/TalvoEvent.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = FuzzSupport::validText(data, size);
    if (!text)
        return -1;
    const TalvoEventWing a(text->upToFirstOccurrenceOf("\n", false, false));
    const TalvoEventWing b(text->fromFirstOccurrenceOf("\n", false, false));

    // Matching a received event against a stored one cannot depend on which is which.
    if (!(a.event == a.event))
        FuzzSupport::fail("a wing event does not match itself", *text);
    if ((a.event == b.event) != (b.event == a.event))
        FuzzSupport::fail("wing event matching is not symmetric", *text);
    return 0;
}
