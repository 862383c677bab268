#include "support/OwnDisplay.h"
#include "support/PatchedShow.h"
#include "support/ShellTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Art-Net from the program on 127.0.0.1, read on a thread of its own while the test
// waits for the program's display script: once channel 1 of universe 0 shows the
// level, the marker file appears and tells the script.
class WireWatch : private juce::Thread
{
public:
    WireWatch(int level, juce::File markerFile) : juce::Thread("wire watch"), level(level), marker(markerFile)
    {
        socket.bindToPort(0, "127.0.0.1");
        startThread();
    }
    ~WireWatch() override { stopThread(2000); }
    int port() const { return socket.getBoundPort(); }

private:
    void run() override
    {
        std::array<uint8_t, 1024> packet{};
        while (!threadShouldExit())
        {
            if (socket.waitUntilReady(true, 50) != 1)
                continue;
            const int n = socket.read(packet.data(), (int)packet.size(), false);
            // ArtDmx (opcode 0x5000) of universe 0 with 512 channels.
            if (n >= 18 + 512 && std::memcmp(packet.data(), "Art-Net", 8) == 0 && packet[9] == 0x50 &&
                packet[14] == 0 && packet[15] == 0 && packet[18] == level)
                marker.create();
        }
    }

    const int level;
    const juce::File marker;
    juce::DatagramSocket socket{false};
};

struct EscapeCase
{
    const char* window;
    // Shell that brings the window up and names it in w; the test then clicks inside it.
    const char* openAndClick;
    bool held; // Escape held down for 300 ms, else tapped
    // The typed level is refused with a box (the programmer waits for the patch
    // window): the box shows that the line ran.
    bool refusedWithBox = false;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.window << (c.held ? ", Escape held" : ", Escape tapped");
}

// The main window is made 1000 × 400 at the top left; its window buttons then lie in
// one row: Library, Device Browser, Programmer, Cuelist, Show Control, DMX Output,
// Patch Fixtures. The Library and the Device Browser come up with the show (their
// buttons would close them). The Device Browser is reached as the operator first
// met the fault: Programmer button, then a click in the Device Browser.
const char* const mainWindow = R"sh(
        w="$main")sh";
const char* const library = R"sh(
        w=$(shown "^Library$"))sh";
const char* const browser = R"sh(
        clicked "$main" 350 73 "Programmer" >/dev/null
        w=$(shown "^Device Browser$"))sh";
const char* const programmer = R"sh(
        w=$(clicked "$main" 350 73 "Programmer"))sh";
const char* const patch = R"sh(
        w=$(clicked "$main" 930 73 "^Patch Window$"))sh";
const char* const showControl = R"sh(
        w=$(clicked "$main" 600 73 "^Show Control$"))sh";

class CommandLineFocusTest : public ::testing::TestWithParam<EscapeCase>
{
};
} // namespace

// Escape pressed in any window of the program gives the command line the keyboard
// for good: the line typed next runs and its level reaches the wire (over the patch
// window the level is refused, and the box that says so shows the line ran). The windows
// are driven by real X events on a display of their own, from a fresh start each.
TEST_P(CommandLineFocusTest, EscapeInAnyWindowLetsTheTypedLineRun)
{
    const auto& c = GetParam();
    TempShellHome home;
    const auto show = home.root.getChildFile("Focus.omb");
    const auto marker = home.root.getChildFile("wire-127");
    WireWatch wire(127, marker);
    ASSERT_TRUE(makePatchedShow(show, 4,
                                {"UPDATE Things SET Value='ARTNET|1|" + juce::String(wire.port()) +
                                 "|127.0.0.1|0|0' WHERE Name='DmxOutput'"}));

    const juce::String script = R"sh(
        "$0" "$1" & pid=$!
        main=$(shown "^Ombra \| ")
        echo "main:${main:+shown} (${SECONDS} s)"
        browser=$(shown "^Device Browser$")
        echo "browser:${browser:+shown} (${SECONDS} s)"
        sized "$main" 1000 400 0 0
        )sh" + juce::String(c.openAndClick) +
                                R"sh(
        echo "window:${w:+shown} (${SECONDS} s)"
        # Raised and clicked in its middle: the window now has the keyboard.
        xdotool windowraise "$w"
        geometry=$(xdotool getwindowgeometry "$w")
        width=$(echo "$geometry" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        height=$(echo "$geometry" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
        # A loaded display may drop the first click's focus: clicked again until the
        # window holds the keyboard.
        for attempt in $(seq 12); do
            clickAt "$w" $((width / 2)) $((height / 2))
            for i in $(seq 100); do
                [ "$(xdotool getwindowfocus)" = "$w" ] && break 2
                sleep 0.1
            done
            xdotool windowraise "$w" windowfocus "$w"
        done
        echo "focus:$( [ "$(xdotool getwindowfocus)" = "$w" ] && echo window) (${SECONDS} s, click ${attempt})"
        if [ "$2" = held ]; then
            xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
        else
            xdotool key Escape
        fi
        # The main window takes the X focus; then the operator types. A loaded
        # machine may take many seconds to handle the key.
        for i in $(seq 600); do
            [ "$(xdotool getwindowfocus)" = "$main" ] && break
            sleep 0.1
        done
        echo "typing-in:$(xdotool getwindowfocus getwindowname) (${SECONDS} s)"
        xdotool type --delay 60 "1 @ 50"
        xdotool key Return
        echo "typed-in:$(xdotool getwindowfocus getwindowname) (${SECONDS} s)"
        if [ "$4" = box ]; then
            [ -n "$(shown "^Close patch window first!$" 60)" ] && echo "box:shown (${SECONDS} s)"
        else
            for i in $(seq 600); do
                [ -e "$3" ] && break
                sleep 0.1
            done
            [ -e "$3" ] && echo "wire:127 (${SECONDS} s)"
        fi
        kill -9 $pid
        wait $pid 2>/dev/null
        )sh";
    const auto output = runOnOwnDisplay(script, TestPaths::program,
                                        {show.getFullPathName(), c.held ? "held" : "tap",
                                         marker.getFullPathName(), c.refusedWithBox ? "box" : "wire"});
    EXPECT_TRUE(output.contains("main:shown")) << output;
    EXPECT_TRUE(output.contains("browser:shown")) << output;
    EXPECT_TRUE(output.contains("window:shown")) << output;
    EXPECT_TRUE(output.contains("focus:window")) << output;
    EXPECT_TRUE(output.contains(c.refusedWithBox ? "box:shown" : "wire:127")) << output;
}

namespace
{
const EscapeCase escapeCases[] = {
    {"Main", mainWindow, false},      {"Main", mainWindow, true},          {"DeviceBrowser", browser, false},
    {"DeviceBrowser", browser, true}, {"Programmer", programmer, false},   {"Programmer", programmer, true},
    {"Library", library, false},      {"Library", library, true},          {"Patch", patch, false, true},
    {"Patch", patch, true, true},     {"ShowControl", showControl, false}, {"ShowControl", showControl, true},
};
std::string caseName(const ::testing::TestParamInfo<EscapeCase>& info)
{
    return std::string(info.param.window) + (info.param.held ? "Held" : "Tapped");
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, CommandLineFocusTest, ::testing::ValuesIn(escapeCases), caseName);
