#include "support/LongPath.h"
#include "support/OwnDisplay.h"
#include "support/PatchedShow.h"
#include "support/ShellTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace
{
// One file handed to the running program, and what the program shows for it.
struct FileKind
{
    const char* file;  // its name in the test's home
    const char* box;   // the title of the box it brings, or "-" when it opens as the show
    bool chooserAfter; // the box is followed by the file chooser, to locate the show
};

// One way of opening a show in `ombra`, and the files tried that way, in order.
struct OpenPathCase
{
    const char* name;
    const char* how; // the script's name for the way
    std::vector<FileKind> kinds;
};

void PrintTo(const OpenPathCase& c, std::ostream* os)
{
    *os << c.name;
}

const FileKind notAShow{"NotAShow.omb", "Error", false};
const FileKind newerSchema{"Newer.omb", "Incompatible show file", false};
const FileKind noSchemaVersion{"NoVersion.omb", "Invalid show file", false};
const FileKind folder{"Folder.omb", "Show file is a folder", true};
const FileKind missing{"Missing.omb", "Show file not found", true};
const FileKind validShow{"Other.omb", "-", false};
// A copy of the valid show 18 folders of 127 "é" deep, a path of 4,6xx bytes: the
// system opens no file by it, though it is there (it was "Show file not found", then
// the chooser).
const FileKind deepShow{"Deep.omb", "Show file path too long", false};

// The files every case may name; Missing.omb is never written.
bool writeFiles(const juce::File& home)
{
    return makeNotAShow(home.getChildFile(notAShow.file)) &&
           makeNewerSchemaShow(home.getChildFile(newerSchema.file)) &&
           makeShowWithoutSchemaVersion(home.getChildFile(noSchemaVersion.file)) &&
           home.getChildFile(folder.file).createDirectory().wasOk() &&
           makePatchedShow(home.getChildFile(validShow.file), 1);
}

// A settings file naming the show played as the last one, the files of the recent
// list, and their folder as the one the file chooser shows; false when it could not
// be written.
bool writeSettings(const TempShellHome& home, const juce::File& played)
{
    juce::StringArray recent;
    for (const auto* kind : {&notAShow, &newerSchema, &noSchemaVersion, &validShow})
        recent.add(home.root.getChildFile(kind->file).getFullPathName());
    return home.writeSettings({{"lastShow", played.getFullPathName()},
                               {"fileChooserDir", home.root.getFullPathName()},
                               {"recentShows", recent.joinIntoString("\n")}});
}

class ShowOpenPaths : public ::testing::TestWithParam<OpenPathCase>
{
};
} // namespace

// Every way a show reaches the running program hands it to the one open sequence,
// which checks the file before it asks to close the show on stage: each file the
// program refuses brings its box (a folder or a missing file then the chooser, here
// cancelled) and leaves the show open, whatever way it came; the valid show then
// replaces it. The real `ombra` on a display of its own, driven as an operator does:
// File › Open show... with the path typed into the chooser, File › Open recent show,
// a drop from a file manager (XDND), a second launch.
TEST_P(ShowOpenPaths, ARefusedFileLeavesTheOpenShow)
{
    const auto& c = GetParam();
    TempShellHome home;
    const auto played = home.root.getChildFile("Played.omb");
    ASSERT_TRUE(makePatchedShow(played, 1));
    ASSERT_TRUE(writeFiles(home.root));
    ASSERT_TRUE(writeSettings(home, played));

    const DeepFolderCopy deep(home.root.getChildFile(validShow.file), home.root, 18, 127, deepShow.file);
    ASSERT_NE(deep.file, juce::File());

    juce::StringArray arguments{c.how, played.getFullPathName(), TestPaths::xdndDropProgram};
    for (const auto& kind : c.kinds)
        arguments.addArray(
            {(juce::String(kind.file) == deepShow.file ? deep.file : home.root.getChildFile(kind.file))
                 .getFullPathName(),
             kind.box, kind.chooserAfter ? "chooser" : "-"});

    const auto output = runOnOwnDisplay(R"sh(
        how=$1 played=$2 drop=$3
        shift 3
        "$0" "$played" & pid=$!
        main=$(shown "\| Played$")
        echo "main:${main:+shown} (${SECONDS} s)"
        sized "$main" 1000 500

        # The File menu opened from the menu bar, tried again when a click went by.
        fileMenu() {
            for try in 1 2 3 4 5; do
                clickAt "$main" 20 36
                menu=$(shown "^menu$" 6)
                [ -n "$menu" ] && { sleep 0.3; return; }
            done
        }
        # The recent list names the refused files first and the valid one last, after
        # the show opened at the start.
        recentIndex=0
        openBy() {
            case "$how" in
            open)
                fileMenu
                xdotool key Down Down Return
                chooser=$(shown "^Choose a show" 60)
                geometry=$(xdotool getwindowgeometry "$chooser" | sed -n 's/.*Geometry: //p')
                # The file name box lies just above the dialog's buttons; the chooser
                # shows the files' folder, so the name alone and Return open it.
                clickAt "$chooser" $((${geometry%x*} / 2)) $((${geometry#*x} - 70))
                sleep 0.3
                xdotool type --delay 20 "${1##*/}"
                sleep 0.3
                xdotool key Return
                ;;
            recent)
                recentIndex=$((recentIndex + 1))
                fileMenu
                xdotool key Down Down Down Down Down Right
                sub=
                for i in $(seq 60); do
                    sub=$(xdotool search --onlyvisible --name "^menu$" | grep -vx "$menu" | head -n 1)
                    [ -n "$sub" ] && break
                    sleep 0.1
                done
                sleep 0.3
                keys=()
                for i in $(seq $recentIndex); do keys+=(Down); done
                xdotool key "${keys[@]}" Return
                ;;
            drop)
                "$drop" "$main" 300 300 "$1" || echo "drop:refused"
                ;;
            launch)
                if [ "$(printf %s "$1" | wc -c)" -lt 4096 ]; then
                    "$0" "$1"
                else
                    # Typed in the show's folder, reached a folder at a time.
                    (
                        rest=${1#/}
                        cd /
                        while [ "${rest#*/}" != "$rest" ]; do
                            cd "${rest%%/*}" 2>/dev/null
                            rest=${rest#*/}
                        done
                        "$0" "$rest"
                    )
                fi
                ;;
            esac
        }

        step=0
        while [ $# -ge 3 ]; do
            file=$1 box=$2 chooser=$3
            shift 3
            step=$((step + 1))
            openBy "$file"
            if [ "$box" = - ]; then
                after=$(shown "\| Other$" 60)
                echo "$step:opened:${after:+yes} (${SECONDS} s)"
                continue
            fi
            found=$(shown "^$box$" 60)
            echo "$step:box:${found:+shown} (${SECONDS} s)"
            # What is on the screen instead, for the failure message.
            [ -z "$found" ] && for w in $(xdotool search --onlyvisible --name "."); do echo "  window: $(xdotool getwindowname $w)"; done
            [ -n "$found" ] && pressed "$found" Return
            if [ "$chooser" = chooser ]; then
                found=$(shown "^Choose a show" 60)
                echo "$step:chooser:${found:+shown}"
                [ -n "$found" ] && pressed "$found" Escape
            fi
            # The show is still open: its title, and its Library window (closing a
            # show closes its windows).
            sleep 1
            kept=$(shown "\| Played$" 10)
            library=$(shown "^Library$" 10)
            echo "$step:kept:${kept:+yes}${library:+yes}"
        done
        kill -0 $pid 2>/dev/null && echo "still:running"
        kill $pid
        wait $pid
        )sh",
                                        TestPaths::program, arguments);
    EXPECT_TRUE(output.contains("main:shown")) << output;
    int step = 0;
    for (const auto& kind : c.kinds)
    {
        const auto prefix = juce::String(++step) + ":";
        if (juce::String(kind.box) == "-")
        {
            EXPECT_TRUE(output.contains(prefix + "opened:yes")) << kind.file << "\n" << output;
            continue;
        }
        EXPECT_TRUE(output.contains(prefix + "box:shown")) << kind.file << "\n" << output;
        if (kind.chooserAfter)
            EXPECT_TRUE(output.contains(prefix + "chooser:shown")) << kind.file << "\n" << output;
        EXPECT_TRUE(output.contains(prefix + "kept:yesyes")) << kind.file << "\n" << output;
    }
    EXPECT_TRUE(output.contains("still:running")) << output;
    EXPECT_FALSE(output.contains("drop:refused")) << output;
}

namespace
{
const OpenPathCase openPathCases[] = {
    {"FileOpen", "open", {notAShow, newerSchema, noSchemaVersion, validShow}},
    {"RecentList", "recent", {notAShow, newerSchema, noSchemaVersion, validShow}},
    {"Drop", "drop", {notAShow, newerSchema, noSchemaVersion, folder, missing, validShow}},
    {"SecondLaunch", "launch", {folder, missing, deepShow, validShow}},
};
std::string openPathName(const ::testing::TestParamInfo<OpenPathCase>& info)
{
    return info.param.name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Paths, ShowOpenPaths, ::testing::ValuesIn(openPathCases), openPathName);
