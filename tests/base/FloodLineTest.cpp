#include "base/FloodLine.h"

#include <gtest/gtest.h>

// A flood lasts while each event follows the one before within the quiet time; its
// first event says the line, and so does the first after a quiet gap or an end.
TEST(FloodLine, OneLinePerFloodHoweverLongItLasts)
{
    using namespace std::chrono;
    struct Event
    {
        int atMs; // -1: the flood is ended here instead
        bool says;
    };
    const Event events[] = {
        {0, true},     {1, false},    {2, false},    {999, false}, // each within a second of the last
        {1998, false}, {2997, false}, {3996, false},               // four seconds, still one flood
        {4996, true},                                              // a second of quiet exactly
        {4997, false}, {-1, false},   {4998, true},                // ended: the next one is news
        {6500, true},
    };
    FloodLine line(seconds(1));
    const FloodLine::Clock::time_point start{};
    for (const auto& e : events)
    {
        SCOPED_TRACE(e.atMs);
        if (e.atMs < 0)
        {
            line.end();
            continue;
        }
        EXPECT_EQ(line.startsFlood(start + milliseconds(e.atMs)), e.says);
    }
}
