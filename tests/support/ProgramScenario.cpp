/*
 * Runs the whole program, as TalvoProApp or PlayerApp, inside the test process and drives it
 * through its message loop as a user would. The constructor builds an empty template show,
 * makeShow copies and patches it, and start creates the application. Scripted actions wait in a
 * queue that a 10 ms timer works through one at a time, so they also run inside the modal loops
 * the program opens. runSteps keeps the loop turning until that queue is empty, and boxes that
 * come up once no step is left are watched by the same timer. lastBox and seen record which box
 * was handled last, so none is answered twice.
 */
#include "support/ProgramScenario.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "app/TalvoProApp.h"
#include "base/AppDescription.h"
#include "base/AppPaths.h"
#include "base/SingleInstance.h"
#include "base/TalvoEvent.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "commandline/CliPanel.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "player/PlayerApp.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/ScriptEngineStart.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <iostream>

namespace
{
// Every console line since the scenario began: the console view's own text is trimmed
// at its front, so positions in it move.
juce::String consoleSoFar;
} // namespace

ProgramScenario::ProgramScenario() : templateShow(home.root.getChildFile("template.omb"))
{
    ConsoleLog::resetForTesting();
    // Taken only to be thrown away, so that text left by an earlier scenario doesn't show up in
    // this one's console.
    takePendingConsoleText();
    consoleSoFar.clear();
    // Made once with the program's own schema, before the program holds the database.
    EXPECT_TRUE(ShowSchema::createNewShow(templateShow));
    // Lets go of the connection that creating the template opened, so that the program begins with
    // an instance of its own.
    ShowFile::closeShow();
    TalvoDatabase::deleteInstance();
}

// Takes the program down and puts back the process-wide state that start changed, for the next
// scenario in the same process. Steps still queued count as a failure, since their checks never
// ran.
ProgramScenario::~ProgramScenario()
{
    // First of all, so that no step fires while the application is being shut down.
    stopTimer();
    if (!steps.empty())
    {
        std::string left;
        for (const auto& s : steps)
            left += " " + s.name();
        ADD_FAILURE() << steps.size() << " scenario steps never ran to the end, the first waiting:" << left;
    }
    if (application != nullptr)
    {
        // The quit sequence without its question, then what JUCE does after the loop.
        if (mainWindow != nullptr)
            AppShell::closeForQuit();
        application->shutdown();
        application.reset();
    }
    ProgramKind::setPlayer(false);
    juce::JUCEApplicationBase::createInstance = nullptr;
    TalvoDatabase::deleteInstance();
    ConsoleLog::resetForTesting();
}

// Runs one or more statements, separated by semicolons, over a connection of its own. The
// assertions leave only this function: the caller carries on after a failure.
void ProgramScenario::execOn(const juce::File& show, const juce::String& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(show.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toRawUTF8(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases SQLite's own text.
    const juce::String message = error != nullptr ? juce::String(error) : juce::String();
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

// Gives the first column of the first row as text. A file that doesn't open, a statement that
// fails, no row and a NULL all give the same empty string. Opening read-only also keeps a missing
// file from being created.
juce::String ProgramScenario::valueOf(const juce::File& show, const juce::String& sql)
{
    juce::String value;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(show.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            if (const auto* text = sqlite3_column_text(statement, 0))
                value = textFromUtf8(reinterpret_cast<const char*>(text),
                                     (size_t)sqlite3_column_bytes(statement, 0));
        // Must come before the close, which SQLite refuses while a statement is still open. A null
        // statement is allowed here.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// The copy gets one dimmer, device 1 at the first channel, and an Art-Net output aimed at the port
// of this scenario's own listener, so that dmx.waitForChannel(1, ...) sees its level.
juce::File ProgramScenario::makeShow(const juce::String& name)
{
    const auto show = home.root.getChildFile(name);
    EXPECT_TRUE(templateShow.copyFileTo(show));
    execOn(show, "INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                 "DeviceNumber) VALUES(-1, 'Dim1', 0, 0, 1);"
                 "INSERT INTO Things(Name, Value) VALUES('DmxOutput', 'ARTNET|1|" +
                     juce::String(dmx.port()) + "|127.0.0.1|0|0');");
    return show;
}

void ProgramScenario::startPlayerOn(const juce::File& show)
{
    ASSERT_TRUE(home.setLastShow(show));
    start({}, true);
}

void ProgramScenario::start(const juce::String& commandLine, bool player)
{
    // A scenario starts one application at most.
    jassert(application == nullptr);
    setConsoleAttached(true);
    // A program started by JUCE's entry: its web view starts from the executable.
    juce::JUCEApplicationBase::createInstance = [] { return (juce::JUCEApplicationBase*)nullptr; };
    if (player)
        application = std::make_unique<PlayerApp>();
    else
        application = std::make_unique<TalvoProApp>();
    // Before initialise, which may open a box and stay in its modal loop: the steps that answer
    // the box need the timer by then.
    startTimer(10);
    application->initialise(commandLine);
    scriptEngineHasStarted();
}

// True when the command line reached the running program. If acquire succeeds, no instance was
// running, and the result is false.
bool ProgramScenario::secondLaunch(const juce::String& commandLine)
{
    // What the second launch's initialise does before it quits.
    SingleInstance second(ProgramKind::isPlayer() ? "ombra-player" : "ombra", AppPaths::runtimeFolder());
    if (second.acquire([](const juce::String&) {}))
        return false;
    return second.sendToRunningInstance(AppShell::commandLineForRunningInstance(commandLine));
}

// Feeds the line to the command input key by key, then waits until the console shows it. False
// when there is no command panel or the line doesn't appear in time.
bool ProgramScenario::typeLine(const juce::String& line)
{
    if (cliPanelPtr == nullptr)
        return false;
    auto& input = cliPanelPtr->cmdText;
    for (const auto c : line + "\n")
    {
        // Return goes in as a key code without a character; other characters serve as both.
        TalvoEventKbd key({c == '\n' ? juce::KeyPress::returnKey : (int)c, 0, c == '\n' ? 0 : (int32_t)c},
                          true);
        input.handleEvent(&key);
    }
    return runUntil([&] { return consoleText().contains(line); });
}

// The condition is asked before the clock, so even a timeout of 0 gives it one try.
bool ProgramScenario::runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (!juce::MessageManager::getInstance()->runDispatchLoopUntil(5))
            return condition(); // the program quit
    }
    return true;
}

// Adds an action to the end of the queue. It is tried again on each timer tick until it returns
// true, so it must return false without side effects while what it waits for isn't there.
void ProgramScenario::step(std::function<bool()> action, int timeoutMs, const char* file, int line)
{
    steps.push_back({std::move(action), timeoutMs, file, line});
    // New steps end the quiet state: a box left over after them is a failure again unless another
    // quiet wait completes.
    quietKey.reset();
    if (!isTimerRunning())
        startTimer(10);
}

std::string ProgramScenario::Step::name() const
{
    return juce::File(file).getFileName().toStdString() + ":" + std::to_string(line);
}

// True only when every step was done and none timed out. A program that quits during the last step
// still gives true, as the queue is empty by then; one that quits earlier gives false.
bool ProgramScenario::runSteps()
{
    stepRanOut = false;
    lastTry = juce::Time::getMillisecondCounter();
    while (!steps.empty())
    {
        const auto& front = steps.front();
        const auto idle = juce::Time::getMillisecondCounter() - lastTry;
        // Catches a timer that no longer gets its turn, which the steps' own timeouts can't
        // notice. A step allowed 20,000 ms fails here after 80,000 ms without any try.
        if (idle > (juce::uint32)front.timeoutMs + 60000)
        {
            ADD_FAILURE() << "no scenario step was tried for " << idle << " ms; the step of " << front.name()
                          << " waited";
            return false;
        }
        if (!juce::MessageManager::getInstance()->runDispatchLoopUntil(5))
            break; // the program quit
    }
    return steps.empty() && !stepRanOut;
}

void ProgramScenario::timerCallback()
{
    if (steps.empty())
    {
        answerOrCloseLeftBox();
        return;
    }
    // While steps remain, a box is theirs to answer, so the watch on unanswered boxes starts over.
    unanswered = nullptr;
    // Off the queue while it runs: a step that opens a modal loop lets the next ones
    // run inside it.
    auto current = std::move(steps.front());
    steps.pop_front();
    const auto now = juce::Time::getMillisecondCounter();
    lastTry = now;
    // The timeout counts from the first try, not from the queueing: time spent behind other steps
    // costs nothing.
    if (current.firstTry == 0)
        current.firstTry = now;
    if (current.action())
        return;
    // `now` was read before the action ran, so time the action spent in a modal loop of its own
    // isn't held against this try.
    if (now - current.firstTry > (juce::uint32)current.timeoutMs)
    {
        ADD_FAILURE() << "the scenario step of " << current.name() << " waited in vain for "
                      << current.timeoutMs << " ms";
        // The step is dropped and the ones behind it still get their turn, but runSteps will
        // return false.
        stepRanOut = true;
        return;
    }
    // Back to the front, so that later steps don't overtake it.
    steps.push_front(std::move(current));
}

// Gives a box that no step is waiting for unansweredBoxMs to go away by itself. After that it is
// answered with quietKey, if an earlier answerBoxesUntilQuiet left one, or else reported as a
// failure and closed so that the program can go on.
void ProgramScenario::answerOrCloseLeftBox()
{
    auto* box = dynamic_cast<juce::AlertWindow*>(modalComponent());
    if (box == nullptr || box == lastBox.getComponent() || !box->isShowing())
    {
        unanswered = nullptr;
        return;
    }
    const auto now = juce::Time::getMillisecondCounter();
    if (box != unanswered.getComponent())
    {
        unanswered = box;
        unansweredSince = now;
        return;
    }
    if (now - unansweredSince < (juce::uint32)unansweredBoxMs)
        return;
    unanswered = nullptr;
    // Records the box, so that seen.back() is this one and the next tick doesn't take it for new.
    noteBoxOnTop();
    const auto& b = seen.back();
    if (quietKey)
    {
        std::cout << "[ NOTE ] the box \"" << b.title << "\" came after the answering had gone quiet; "
                  << "answered now\n";
        EXPECT_TRUE(pressKey(*quietKey)) << "the box " << b.title << " did not take the key";
        return;
    }
    ADD_FAILURE() << "the box \"" << b.title << "\" stood unanswered for " << unansweredBoxMs
                  << " ms with no step left; closed. Its text:\n"
                  << b.text << "\nThe console:\n"
                  << consoleText();
    closeWindow(*lastBox);
}

juce::Component* ProgramScenario::modalComponent()
{
    return juce::Component::getCurrentlyModalComponent();
}

// Returns true once for a new alert box and records its title, text and buttons. Other modal
// components, hidden boxes and the box noted last give false, which keeps a waiting step waiting.
bool ProgramScenario::noteBoxOnTop()
{
    auto* box = dynamic_cast<juce::AlertWindow*>(modalComponent());
    if (box == nullptr || box == lastBox.getComponent() || !box->isShowing())
        return false;
    lastBox = box;
    Box b;
    b.title = box->getName();
    // The box keeps its text in a label for screen readers, and its buttons in order.
    for (auto* child : box->getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && b.text.isEmpty())
            b.text = label->getText();
        else if (auto* button = dynamic_cast<juce::TextButton*>(child))
            b.buttons.add(button->getButtonText());
    seen.push_back(b);
    return true;
}

void ProgramScenario::pressOnNextBox(const juce::KeyPress& key, const char* file, int line)
{
    step(
        [this, key]
        {
            if (!noteBoxOnTop())
                return false;
            // The step is done even when the key wasn't taken: the box is already noted, so
            // another try would wait for a different one.
            EXPECT_TRUE(pressKey(key)) << "the box " << seen.back().title << " did not take the key";
            return true;
        },
        stepTimeoutMs, file, line);
}

void ProgramScenario::closeNextBox(const char* file, int line)
{
    step(
        [this]
        {
            if (!noteBoxOnTop())
                return false;
            closeWindow(*lastBox);
            return true;
        },
        stepTimeoutMs, file, line);
}

// Answers boxes with the same key until none has come for quietMs. Each new box queues a step to
// press the key and then this wait again with a fresh clock, so with 2,000 ms three boxes mean
// three answers and then two quiet seconds. Both go to the end of the queue, behind steps already
// there.
void ProgramScenario::answerBoxesUntilQuiet(const juce::KeyPress& key, int quietMs, const char* file,
                                            int line)
{
    step(
        [this, key, quietMs, file, line, since = juce::uint32(0)]() mutable
        {
            const auto now = juce::Time::getMillisecondCounter();
            // The lambda keeps `since` between tries; 0 means that its clock hasn't started.
            if (since == 0)
                since = now;
            // The box just answered stays modal until its loop has ended, which a
            // loaded machine may take a while to get to: it is no new box.
            if (auto* modal = modalComponent(); modal == nullptr || modal == lastBox.getComponent())
            {
                if (now - since <= (juce::uint32)quietMs)
                    return false;
                // Kept for a box that comes later still: answerOrCloseLeftBox presses this key
                // instead of failing the test.
                quietKey = key;
                return true;
            }
            pressOnNextBox(key, file, line);
            answerBoxesUntilQuiet(key, quietMs, file, line);
            return true;
        },
        quietMs + stepTimeoutMs, file, line);
}

// Sends the key to the modal component, else to the window holding the focus, else to the main
// window. False when there is no such window on screen or it made no use of the key.
bool ProgramScenario::pressKey(const juce::KeyPress& key)
{
    juce::Component* target = modalComponent();
    if (target == nullptr)
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            target = focused->getTopLevelComponent();
    if (target == nullptr)
        target = mainWindow;
    auto* peer = target != nullptr ? target->getPeer() : nullptr;
    return peer != nullptr && peer->handleKeyPress(key);
}

void ProgramScenario::click(juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    const auto centre =
        peer->getComponent().getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto none = juce::ModifierKeys();
    const auto left = none.withFlags(juce::ModifierKeys::leftButtonModifier);
    // A move without a button comes first, so that the pointer is over the component when the
    // press arrives.
    peer->handleMouseEvent(mouse, centre, none, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent(mouse, centre, left, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, now + 1);
    peer->handleMouseEvent(mouse, centre, none, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, now + 2);
}

// Asks as the title bar's close button does, so the window decides what closing means.
void ProgramScenario::closeWindow(juce::Component& window)
{
    if (auto* peer = window.getPeer())
        peer->handleUserClosingWindow();
}

juce::String ProgramScenario::openShowPath() const
{
    // Doesn't create the database as a side effect of asking. The path is empty while no show is
    // open.
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    auto* session = ShowFileCommands::session();
    if (db == nullptr || !db->isOpen || session == nullptr)
        return {};
    return session->getCurrentShowPath();
}

juce::String ProgramScenario::consoleText()
{
    // An open that made the script engine has its start line logged before the lines
    // a row reads as its own action's.
    scriptEngineHasStarted();
    // Taking the pending text removes it from the log, so it is gathered here and earlier lines
    // can still be found.
    consoleSoFar += takePendingConsoleText();
    return consoleSoFar;
}

ProgramScenario::ArtnetListener::ArtnetListener()
{
    // Port 0 lets the system pick a free one, which port() then reports.
    socket.bindToPort(0, "127.0.0.1");
}

int ProgramScenario::ArtnetListener::port() const
{
    return socket.getBoundPort();
}

// Channels count from 1 to 512; a number outside that range is never matched and the wait runs its
// full time. Packets that aren't full ArtDmx frames are passed over.
bool ProgramScenario::ArtnetListener::waitForChannel(int channel, int value, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    std::array<uint8_t, 1024> packet{};
    while (juce::Time::getMillisecondCounter() < end)
    {
        // The engine sends from its own thread; the message loop keeps the program going.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        if (socket.waitUntilReady(true, 20) != 1)
            continue;
        const int n = socket.read(packet.data(), (int)packet.size(), false);
        // ArtDmx (opcode 0x5000) of universe 0 with 512 channels.
        if (n < 18 + 512 || std::memcmp(packet.data(), "Art-Net", 8) != 0 || packet[9] != 0x50 ||
            packet[14] != 0 || packet[15] != 0)
            continue;
        // The levels follow an 18-byte header, so channel 1 is packet[18] and becomes last[0].
        // `last` holds the newest frame even when the value doesn't match.
        std::copy(packet.begin() + 18, packet.begin() + 18 + 512, last.begin());
        if (channel >= 1 && channel <= 512 && last[(size_t)channel - 1] == value)
            return true;
    }
    return false;
}

// Empties the programmer when the scope ends, if its window is there, so that values a test left
// in it don't carry over.
ProgrammerContentsDropped::~ProgrammerContentsDropped()
{
    if (auto* window = ProgrammerWindow::current())
        window->getPanel().reset();
}
