#include "support/ProcessOutput.h"
#include "support/ShellTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

// Started where no X display can be had (over SSH, in a container), each program
// says so and exits with status 1 instead of crashing in its first window.
TEST(NoDisplay, ProgramsSayADisplayIsNeededAndExitWithStatusOne)
{
    TempShellHome home;
    const struct
    {
        const char* program;
        juce::StringArray environment; // arguments to env(1) before the program
    } cases[] = {
        {TestPaths::program, {"-u", "DISPLAY"}},
        {TestPaths::program, {"DISPLAY=:987"}}, // set, but no server answers there
        {TestPaths::playerProgram, {"-u", "DISPLAY"}},
        {TestPaths::playerProgram, {"DISPLAY=:987"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.program) + " " + c.environment.joinIntoString(" "));
        juce::StringArray args{"/usr/bin/env"};
        args.addArray(c.environment);
        args.add(c.program);
        const auto run = ProcessOutput::of(args, 120000);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.text.contains("Ombra needs a graphical display (X11)")) << run.text;
    }
}
