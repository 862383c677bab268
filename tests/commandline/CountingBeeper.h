#pragma once

#include "base/TermMsg.h"

// Counts the console's alert sounds instead of playing them.
struct CountingBeeper : ConsoleBeeper
{
    void playAlertSound() override { ++beeps; }
    int beeps = 0;
};
