#include "support/OwnDisplay.h"
#include "support/PatchedShow.h"
#include "support/ShellTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace
{
struct FileKindCase
{
    const char* name;
    bool player;                          // ombra-player, else ombra
    std::function<bool(juce::File)> make; // writes the file the second launch names
    const char* box;                      // the title of the box it brings, or "-"
    const char* after;                    // the program's window once the box is answered
};

void PrintTo(const FileKindCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* const ombraWithPlayed = "^Ombra \\| .*\\| Played$";
const char* const showPlayer = "^Ombra Show Player$";

bool makeValidShow(juce::File f)
{
    return makePatchedShow(f, 1);
}

class SecondLaunchFileKinds : public ::testing::TestWithParam<FileKindCase>
{
};
} // namespace

// A second launch names a file while the program plays its show: a file the program
// refuses brings its box and leaves the show open in the running program (the player
// keeps its window); a valid show replaces it. Real programs on a display of their
// own, the file handed over through the real single-instance socket.
TEST_P(SecondLaunchFileKinds, ARefusedFileLeavesTheOpenShow)
{
    const auto& c = GetParam();
    TempShellHome home;
    const auto played = home.root.getChildFile("Played.omb");
    ASSERT_TRUE(makePatchedShow(played, 1));
    ASSERT_TRUE(home.setLastShow(played));
    const auto named = home.root.getChildFile("Other.omb");
    ASSERT_TRUE(c.make(named));

    const auto output = runOnOwnDisplay(R"sh(
        "$0" "$4" & pid=$!
        main=$(shown "$5")
        echo "main:${main:+shown} (${SECONDS} s)"
        "$0" "$1"
        if [ "$2" != - ]; then
            box=$(shown "^$2$")
            echo "box:${box:+shown} (${SECONDS} s)"
            answered "$box" Return
            [ "$(left "^$2$")" = 0 ] && echo "box:gone"
        fi
        after=$(shown "$3")
        echo "after:${after:+shown} (${SECONDS} s)"
        kill -0 $pid 2>/dev/null && echo "still:running"
        kill $pid
        wait $pid
        )sh",
                                        c.player ? TestPaths::playerProgram : TestPaths::program,
                                        {named.getFullPathName(), c.box, c.after, played.getFullPathName(),
                                         c.player ? showPlayer : ombraWithPlayed});
    EXPECT_TRUE(output.contains("main:shown")) << output;
    if (juce::String(c.box) != "-")
    {
        EXPECT_TRUE(output.contains("box:shown")) << output;
        EXPECT_TRUE(output.contains("box:gone")) << output;
    }
    EXPECT_TRUE(output.contains("after:shown")) << output;
    EXPECT_TRUE(output.contains("still:running")) << output;
}

namespace
{
const FileKindCase fileKindCases[] = {
    {"ombraNotAShow", false, makeNotAShow, "Error", ombraWithPlayed},
    {"ombraNewerSchema", false, makeNewerSchemaShow, "Incompatible show file", ombraWithPlayed},
    {"ombraNoSchemaVersion", false, makeShowWithoutSchemaVersion, "Invalid show file", ombraWithPlayed},
    {"ombraValidShow", false, makeValidShow, "-", "^Ombra \\| .*\\| Other$"},
    {"playerNotAShow", true, makeNotAShow, "Error", showPlayer},
    {"playerNewerSchema", true, makeNewerSchemaShow, "Incompatible show file", showPlayer},
    {"playerNoSchemaVersion", true, makeShowWithoutSchemaVersion, "Invalid show file", showPlayer},
};
std::string fileKindName(const ::testing::TestParamInfo<FileKindCase>& info)
{
    return info.param.name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Files, SecondLaunchFileKinds, ::testing::ValuesIn(fileKindCases), fileKindName);
