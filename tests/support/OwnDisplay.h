#pragma once

#include "support/ProcessOutput.h"
#include "support/TestPaths.h"
#include <juce_core/juce_core.h>

// Runs a shell script on an X display of its own (other tests draw their windows on
// the shared one) and gives back what it printed. The script's $0 is `program`, $1 and
// on are `arguments`; it may use these functions:
//   shown NAME [S]   prints the first visible window whose name matches, waiting up
//                    to S seconds (120) for it (nothing when none came);
//   left NAME [BUT]  waits up to 120 s for the visible windows whose name matches, but
//                    the window BUT, to be gone and prints how many are left;
//   ended PID        waits up to 120 s for the process to end and prints "exit:STATUS";
//                    one still running then prints "still:running" and is killed;
//   sized WINDOW W H [X Y]
//                    makes WINDOW W × H (at X,Y) and sets it again until it has kept
//                    that size for half a second, 30 s at most: a program that is
//                    still opening its show lays its windows out after they show;
//   clickAt WINDOW X Y
//                    a left click at X,Y in WINDOW as a hand gives it, the button held
//                    for 50 ms (a press and release in the same instant, as xdotool's
//                    own click gives them, the program at times takes for no click);
//   answered WINDOW KEY
//                    gives WINDOW (a box, a dialog) the focus and presses KEY in it
//                    until it is gone, 15 s a try and eight tries at most: a box
//                    that comes up while its program's other window is still
//                    taking the focus may miss the first press;
//   pressed WINDOW KEY
//                    as `answered`, the key typed on the keyboard into WINDOW, made the
//                    focused window: a key sent to a window that closes on its press
//                    loses its release, and the program takes the key for held down
//                    until it next reads the keyboard, which can answer the next box;
//   clicked WINDOW X Y NAME
//                    clicks at X,Y in WINDOW until a window whose name matches NAME
//                    shows, and prints it: a program still busy opening its show may
//                    let a click go, as an operator then clicks again. Each click has
//                    30 s, so that a slow window is not closed again by the next
//                    click on its button; four clicks at most.
// The waits end as soon as what they wait for is there; they are long for the
// sanitizers' builds on a loaded machine, where a program starts in tens of seconds.
// The whole script, with the display and the programs it started, is ended 40 s
// before the test's own time is up: the test then fails on what it printed so far.
inline juce::String runOnOwnDisplay(const juce::String& script, const juce::String& program,
                                    const juce::StringArray& arguments = {})
{
    const juce::String functions = R"sh(
        shown() {
            for i in $(seq $((${2:-120} * 10))); do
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
        sized() {
            local geometry="$2x$3"
            for i in $(seq 60); do
                [ -n "${4:-}" ] && xdotool windowmove --sync "$1" "$4" "$5"
                xdotool windowsize --sync "$1" "$2" "$3"
                sleep 0.5
                xdotool getwindowgeometry "$1" | grep -q "Geometry: $geometry$" && return
            done
        }
        clickAt() {
            xdotool mousemove --window "$1" "$2" "$3" mousedown 1 sleep 0.05 mouseup 1
        }
        # keyedUntilGone WINDOW XDOTOOL-KEY-ARGUMENTS...: what answered and pressed share.
        keyedUntilGone() {
            local window=$1
            shift
            for attempt in $(seq 8); do
                timeout 5 xdotool windowfocus --sync "$window"
                xdotool key "$@"
                for i in $(seq 100); do
                    xdotool search --onlyvisible --name "." | grep -qx "$window" || return
                    sleep 0.1
                done
            done
        }
        answered() { keyedUntilGone "$1" --window "$1" "$2"; }
        pressed() { keyedUntilGone "$1" "$2"; }
        clicked() {
            local found
            for attempt in $(seq 4); do
                clickAt "$1" "$2" "$3"
                found=$(shown "$4" 30)
                [ -n "$found" ] && { echo "$found"; return; }
            done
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
#ifndef OMBRA_TEST_TIMEOUT_S
#define OMBRA_TEST_TIMEOUT_S 300
#endif
    juce::StringArray command{"timeout",
                              "-k",
                              "10",
                              juce::String(OMBRA_TEST_TIMEOUT_S - 40),
                              juce::String(TestPaths::sourceFolder) + "/scripts/with-xvfb.sh",
                              "-screen 0 1280x1024x24",
                              "bash",
                              "-c",
                              functions + script,
                              program};
    command.addArray(arguments);
    return ProcessOutput::of(command).text;
}
