#include "support/ProgramScenario.h"

#include <gtest/gtest.h>

// `ombra A.omb`, then `ombra B.omb` typed elsewhere: the first opens A and lights the
// wire, the second hands B to the running program, which closes A and opens B.
TEST(SecondLaunch, HandsItsShowToTheRunningProgram)
{
    ProgramScenario program;
    const auto first = program.makeShow("First.omb");
    const auto second = program.makeShow("Second.omb");

    program.start(first);
    EXPECT_EQ(program.openShowPath(), first.getFullPathName());
    EXPECT_TRUE(program.dmx.waitForChannel(1, 0)) << "no Art-Net frame from the open show";

    ASSERT_TRUE(program.secondLaunch(second));
    EXPECT_TRUE(program.runUntil([&] { return program.openShowPath() == second.getFullPathName(); }))
        << program.consoleText();
    EXPECT_TRUE(program.boxes().empty());
}
