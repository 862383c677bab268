#pragma once

#include <juce_core/juce_core.h>

// Runs a shell script on an X display of its own (other tests draw their windows on
// the shared one) and gives back what it printed. The script's $0 is `program`, $1 and
// on are `arguments`; it may use these functions:
//   shown NAME       prints the first visible window whose name matches, waiting up
//                    to 120 s for it (nothing when none came);
//   left NAME [BUT]  waits up to 120 s for the visible windows whose name matches, but
//                    the window BUT, to be gone and prints how many are left;
//   ended PID        waits up to 120 s for the process to end and prints "exit:STATUS";
//                    one still running then prints "still:running" and is killed.
// The waits end as soon as what they wait for is there; they are long for the
// sanitizers' builds on a loaded machine, where a program starts in tens of seconds.
inline juce::String runOnOwnDisplay(const juce::String& script, const juce::String& program,
                                    const juce::StringArray& arguments = {})
{
    const juce::String functions = R"sh(
        shown() {
            for i in $(seq 1200); do
                w=$(xdotool search --onlyvisible --name "$1" | head -n 1)
                [ -n "$w" ] && { echo "$w"; return; }
                sleep 0.1
            done
        }
        left() {
            for i in $(seq 1200); do
                n=$(xdotool search --onlyvisible --name "$1" | grep -vc "^${2:-}$")
                [ "$n" = 0 ] && break
                sleep 0.1
            done
            echo "$n"
        }
        ended() {
            for i in $(seq 1200); do
                kill -0 "$1" 2>/dev/null || break
                sleep 0.1
            done
            if kill -0 "$1" 2>/dev/null; then
                echo "still:running"
                kill -9 "$1"
            fi
            wait "$1"
            echo "exit:$?"
        }
    )sh";
    juce::StringArray command{"xvfb-run",         "-a",   "-s", "-screen 0 1280x1024x24", "bash", "-c",
                              functions + script, program};
    command.addArray(arguments);
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut))
        return {};
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    return output;
}
