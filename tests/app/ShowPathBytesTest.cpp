#include "support/OwnDisplay.h"
#include "support/PatchedShow.h"
#include "support/ShellTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

// A folder's name on Linux is any bytes but "/" and NUL: a line break, or a byte that
// is not UTF-8 (a name made on a system of another encoding); and a path may run to
// 4,096 bytes, where SQLite's own file layer takes 512 (twelve nested folders of 120
// "é" make 2,9xx). The real `ombra`, started on a valid show in such a folder, opens it.
TEST(ShowPathBytes, AShowInAFolderOfAnyNameOpens)
{
    TempShellHome home;
    ASSERT_TRUE(makePatchedShow(home.root.getChildFile("Show.omb"), 1));
    const auto output = runOnOwnDisplay(R"sh(
        n=0
        name=$(printf '\303\251%.0s' $(seq 120))
        deep=$name
        for i in $(seq 11); do deep=$deep/$name; done
        for folder in "$(printf 'line\nbreak')" "$(printf 'Latin-1 \351t\351')" "$deep"; do
            n=$((n + 1))
            mkdir -p "$1/$folder" && cp "$1/Show.omb" "$1/$folder/Show.omb"
            "$0" "$1/$folder/Show.omb" & pid=$!
            main=$(shown "\| Show$" 60)
            echo "$n:opened:${main:+yes}"
            # What is on the screen instead, for the failure message.
            [ -z "$main" ] && for w in $(xdotool search --onlyvisible --name "."); do echo "  window: $(xdotool getwindowname $w)"; done
            kill $pid
            wait $pid
        done
        )sh",
                                        TestPaths::program, {home.root.getFullPathName()});
    EXPECT_TRUE(output.contains("1:opened:yes")) << "a line break\n" << output;
    EXPECT_TRUE(output.contains("2:opened:yes")) << "a byte that is not UTF-8\n" << output;
    EXPECT_TRUE(output.contains("3:opened:yes")) << "a path longer than 2,900 bytes\n" << output;
}

// The same folders, the show dropped on the running program from a file manager
// (XDND, the path's bytes escaped in its URI): it opens in place of the one playing.
TEST(ShowPathBytes, AShowDroppedFromAFolderOfAnyNameOpens)
{
    TempShellHome home;
    ASSERT_TRUE(makePatchedShow(home.root.getChildFile("Played.omb"), 1));
    const auto output =
        runOnOwnDisplay(R"sh(
        drop=$1 home=$2
        "$0" "$home/Played.omb" & pid=$!
        main=$(shown "\| Played$")
        echo "main:${main:+shown}"
        sized "$main" 1000 500
        n=0
        for folder in "$(printf 'line\nbreak')" "$(printf 'Latin-1 \351t\351')"; do
            n=$((n + 1))
            mkdir "$home/$folder" && cp "$home/Played.omb" "$home/$folder/Dropped$n.omb"
            "$drop" "$main" 300 300 "$home/$folder/Dropped$n.omb" || echo "$n:refused"
            opened=$(shown "\| Dropped$n$" 60)
            echo "$n:opened:${opened:+yes}"
            # What is on the screen instead, for the failure message.
            [ -z "$opened" ] && for w in $(xdotool search --onlyvisible --name "."); do echo "  window: $(xdotool getwindowname $w)"; done
        done
        kill $pid
        wait $pid
        )sh",
                        TestPaths::program, {TestPaths::xdndDropProgram, home.root.getFullPathName()});
    EXPECT_TRUE(output.contains("main:shown")) << output;
    EXPECT_TRUE(output.contains("1:opened:yes")) << "a line break\n" << output;
    EXPECT_TRUE(output.contains("2:opened:yes")) << "a byte that is not UTF-8\n" << output;
    EXPECT_FALSE(output.contains("refused")) << output;
}
