#include "support/ProgramScenario.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

// `ombra B.omb` as the first launch opens B alone: the show opened last is not opened
// first, nor a second time when it is B itself.
TEST(FirstLaunch, OpensOnlyTheShowItNames)
{
    for (const bool namesTheLastShow : {false, true})
    {
        SCOPED_TRACE(namesTheLastShow ? "the last show named" : "another show named");
        ProgramScenario program;
        const auto last = program.makeShow("Last.omb");
        const auto named = namesTheLastShow ? last : program.makeShow("Named.omb");
        ASSERT_TRUE(program.home.setLastShow(last));

        program.start(named);
        EXPECT_EQ(program.openShowPath(), named.getFullPathName());
        EXPECT_FALSE(program.consoleText().contains("Loaded last show")) << program.consoleText();
        // Each show that opens goes to the front of the recent shows.
        EXPECT_EQ(settingsProps().getValue("recentShows"), named.getFullPathName());
        EXPECT_TRUE(program.boxes().empty());
    }
}
