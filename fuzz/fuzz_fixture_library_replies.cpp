// Replies of the online fixture library: the body bytes are read as the client reads
// them (strict UTF-8, split into lines), the lines are split into "|" fields by the
// client's own splitter, and the number fields are read. A field that starts with
// digits reads as their value, clamped to 32 bits.
#include "FuzzSupport.h"

#include "fixtures/OnlineFixtureDb.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::StringArray lines;
    if (!OnlineFixtureDb::readReply(juce::MemoryBlock(data, size), lines))
        return 0;
    for (const auto& line : lines)
    {
        if (line.containsChar('\n'))
            FuzzSupport::fail("a reply line holds a line break", line);
        for (const auto& field : OnlineFixtureDb::splitFields(line))
        {
            const int value = OnlineFixtureDb::parseLeadingInt(field);
            if (!field.isEmpty() && field[0] >= '0' && field[0] <= '9')
            {
                const auto digits = field.toStdString();
                const long long expected = std::clamp(std::strtoll(digits.c_str(), nullptr, 10),
                                                      (long long)INT32_MIN, (long long)INT32_MAX);
                if (value != expected)
                    FuzzSupport::fail("a number field read wrong", field);
            }
        }
    }
    return 0;
}
