/*
 * Polls showQuery without a pause of its own, giving up after 100 busy replies.
 */
#include "engine/Mk2ShowMemory.h"

bool Mk2ShowMemory::waitWhileBusy()
{
    constexpr int statusQueries = 100;
    for (int query = 0; query < statusQueries; ++query)
    {
        uint32_t memorySize = 0;
        bool busy = false;
        if (!showQuery(memorySize, busy))
            return false;
        if (!busy)
            return true;
    }
    return false;
}
