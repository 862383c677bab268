// Replies of the online fixture library: the body bytes become text as the HTTP
// stream gives them, are split into lines, the lines into "|" fields, and the
// number fields are read.
#include "FuzzSupport.h"

#include "fixtures/OnlineFixtureDb.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::MemoryInputStream body(data, size, false);
    const auto reply = body.readEntireStreamAsString();

    juce::StringArray lines;
    if (!OnlineFixtureDb::splitReply(reply, lines))
        return 0;
    for (const auto& line : lines)
    {
        juce::StringArray fields;
        fields.addTokens(line, "|", "");
        for (const auto& field : fields)
            OnlineFixtureDb::parseLeadingInt(field);
    }
    return 0;
}
