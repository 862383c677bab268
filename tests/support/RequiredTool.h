#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Whether the tests run under continuous integration (CI set, and not to "false"
// or "0"), where every tool the tests use is installed by the set-up script.
inline bool runningUnderCi()
{
    const char* ci = std::getenv("CI");
    if (ci == nullptr)
        return false;
    const std::string value(ci);
    return !value.empty() && value != "false" && value != "0";
}

// For a test that needs something the machine may lack (a program, a locale): on a
// developer's machine the test is skipped with the reason; under CI a missing tool
// is a set-up fault, so the test fails instead of passing unseen.
#define OMBRA_REQUIRE_TOOL(available, reason)                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(available))                                                                                    \
        {                                                                                                    \
            if (runningUnderCi())                                                                            \
                GTEST_FAIL() << "missing under CI: " << reason;                                              \
            else                                                                                             \
                GTEST_SKIP() << reason;                                                                      \
        }                                                                                                    \
    } while (false)
