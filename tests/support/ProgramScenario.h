#pragma once

#include "support/ShellTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TalvoProApp;

// The real program inside a test process, for journeys across its seams: the
// application object initialised as main() does (its alert boxes, its
// single-instance socket, its main window and show session), under the test's Xvfb.
//
//   ProgramScenario program;                       // a temporary home, nothing running
//   const auto show = program.makeShow("A.omb");   // one dimmer, Art-Net to the listener
//   program.start(show);                           // `ombra A.omb`
//   program.pressOnNextBox(juce::KeyPress::escapeKey);
//   program.secondLaunch(other);                   // `ombra other.omb`, through the socket
//   ASSERT_TRUE(program.runUntil([&] { return program.boxes().size() == 1; }));
//
// Boxes and dialogs run their own modal loops on the test's stack, so whatever must
// happen while one is open is queued with step() (or pressOnNextBox) before the call
// that opens it: the steps run in order from a timer, inside any modal loop, each
// polled until it returns true. Keys reach the program the way X11 key events do,
// through the window's peer (ComponentPeer::handleKeyPress), clicks as mouse events
// through the peer, and a window is closed the way its title bar's close button does
// it (handleUserClosingWindow).
class ProgramScenario : private juce::Timer
{
public:
    // A box as it came up: its title, text and buttons.
    struct Box
    {
        juce::String title, text;
        juce::StringArray buttons;
    };

    ProgramScenario();
    ~ProgramScenario() override;

    // A show file in the temporary home with one dimmer patched at channel 1 and an
    // Art-Net output to the listener; can be made at any time.
    juce::File makeShow(const juce::String& name);
    // Runs SQL on a show file with a connection of its own (not the program's).
    static void execOn(const juce::File& show, const juce::String& sql);
    // The first column of the first row, as text; empty without one.
    static juce::String valueOf(const juce::File& show, const juce::String& sql);

    // Initialises the program (the player with `player`) as its first launch with this
    // command line; a show named there opens at once, as in the program.
    void start(const juce::String& commandLine = {}, bool player = false);
    void start(const juce::File& show) { start(show.getFullPathName().quoted()); }
    // Starts the player as a user does, on the show the settings name as opened last.
    void startPlayerOn(const juce::File& show);
    TalvoProApp& app() { return *application; }

    // `ombra <commandLine>` typed in this process's folder: the second launch finds the
    // running instance and hands its show over the socket; false when nobody listened.
    bool secondLaunch(const juce::String& commandLine);
    bool secondLaunch(const juce::File& show) { return secondLaunch(show.getFullPathName().quoted()); }

    // Types the line into the console's command line as the event handler hands keys
    // over, then Return, and runs the messages that follow; false when the console
    // never echoed it (the line was not carried out).
    bool typeLine(const juce::String& line);

    // Runs the message loop until the condition holds; false when the time ran out.
    // The waits are long for the sanitizers' builds on a loaded machine; each ends as
    // soon as what it waits for is there.
    bool runUntil(const std::function<bool()>& condition, int timeoutMs = stepTimeoutMs);

    // Queues a step (see above). A step may itself open a modal loop (a click that
    // opens a dialog): the steps after it run inside that loop. A step still false
    // after its time (counted from its first try, so a long scenario gives each step
    // its own) fails the test, naming the line that queued it, and is dropped, so a
    // dialog the test waits on is not left open for ever; steps left over when the
    // scenario ends fail it too.
    void step(std::function<bool()> action, int timeoutMs = stepTimeoutMs,
              const char* file = __builtin_FILE(), int line = __builtin_LINE());
    bool stepsDone() const { return steps.empty(); }
    // Runs the message loop until every queued step has run to its end; false when one
    // ran out of its time (the failure names it). No bound of its own: each step has
    // its time from its first try, so a scenario of many steps on a slow, loaded
    // machine is not cut short as a whole. Should no step be tried at all for a
    // step's time and a minute more (the program stuck outside any loop that runs the
    // steps), it fails naming the step that waited.
    bool runSteps();
    // The time a step has by default: long enough for a box to come up under the
    // slowest sanitizer on a loaded two-core machine running twice as many tests as
    // it has cores (a second launch there once took longer than a minute).
    static constexpr int stepTimeoutMs = 180000;
    // A step: waits for the next alert box on top of the modal stack, notes it in
    // boxes(), then presses the key on it.
    void pressOnNextBox(const juce::KeyPress& key, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());
    // A step: waits for the next alert box and closes it from its title bar.
    void closeNextBox(const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // A step: presses the key on every alert box that comes up (noting each in
    // boxes(), so that a test can count them) until none has come for quietMs.
    void answerBoxesUntilQuiet(const juce::KeyPress& key, int quietMs = 500,
                               const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // An alert box left on top with no step to answer it holds the test in its modal
    // loop, out of reach of runUntil's bound: after this long it is noted in boxes().
    // A box that came after answerBoxesUntilQuiet had gone quiet (a loaded machine may
    // hand the program its file that late) is answered with that key; any other is
    // closed and fails the test, with its text and the console.
    static constexpr int unansweredBoxMs = 20000;

    // The top of the modal stack, or null.
    static juce::Component* modalComponent();
    // Presses the key in the window that has the keyboard (a modal one first).
    static bool pressKey(const juce::KeyPress& key);
    // A left click in the middle of the component, through its window's peer as the
    // mouse's events arrive.
    static void click(juce::Component& component);
    // Asks the window to close, as its close button in the title bar would.
    static void closeWindow(juce::Component& window);

    const std::vector<Box>& boxes() const { return seen; }
    // The show the program has open now (its path), empty for none.
    juce::String openShowPath() const;
    // Every console line since the scenario began.
    static juce::String consoleText();

    TempShellHome home;

    // Art-Net from the program, read on 127.0.0.1.
    class ArtnetListener
    {
    public:
        ArtnetListener();
        int port() const;
        // The next ArtDmx frame of universe 0 whose channel (1-based) holds `value`;
        // false when none came in time.
        bool waitForChannel(int channel, int value, int timeoutMs = 30000);
        // The latest frame of universe 0 read by waitForChannel.
        std::array<uint8_t, 512> last{};

    private:
        juce::DatagramSocket socket{false};
    };
    ArtnetListener dmx;

private:
    void timerCallback() override;
    bool noteBoxOnTop();

    juce::File templateShow;
    std::unique_ptr<TalvoProApp> application;
    struct Step
    {
        std::function<bool()> action;
        int timeoutMs;
        const char* file; // where the step was queued
        int line;
        juce::uint32 firstTry = 0;
        // "file:line", for the failures that name it.
        std::string name() const;
    };
    std::deque<Step> steps;
    bool stepRanOut = false;
    // When a step was last tried: runSteps' watch on a program that runs none.
    juce::uint32 lastTry = 0;
    std::vector<Box> seen;
    juce::Component::SafePointer<juce::Component> lastBox;
    // The box on top that no step answers, and since when.
    juce::Component::SafePointer<juce::Component> unanswered;
    juce::uint32 unansweredSince = 0;
    // The key of the last answering that went quiet.
    std::optional<juce::KeyPress> quietKey;
    void answerOrCloseLeftBox();
};

// Empties the programmer when the test's scope ends, however it ends, so that the
// program has nothing left to ask about when it quits.
struct ProgrammerContentsDropped
{
    ProgrammerContentsDropped() = default;
    ProgrammerContentsDropped(const ProgrammerContentsDropped&) = delete;
    ProgrammerContentsDropped& operator=(const ProgrammerContentsDropped&) = delete;
    ~ProgrammerContentsDropped();
};
