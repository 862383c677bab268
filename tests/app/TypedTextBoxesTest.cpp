#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "base/KeyPressText.h"
#include "base/TriggerText.h"
#include "commandline/CliPanel.h"
#include "engine/DmxEngine.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "remote/TalvoEventHandler.h"
#include "showcontrol/EventButtonPanel.h"
#include "showcontrol/ShowControlButton.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/ComponentWalk.h"
#include "support/LookCell.h"
#include "support/ProgramScenario.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"
#include "support/UsbLinkEmulator.h"
#include "support/XKeys.h"
#include "ui/MainWindowKeys.h"
#include "ui/ModalLoop.h"
#include "windows/BeamWindow.h"
#include "windows/DevicePhysical.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"
#include "windows/Mk2ShowWindow.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_osc/juce_osc.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// Named, as the test files of a unity build share their unnamed namespace.
namespace TypedTextBoxes
{
namespace
{
// A component that takes typed text, as the walk found it: an editable label (a
// slider's box, a combo box's, a name) or a text box.
struct Box
{
    juce::String where;
    juce::Component::SafePointer<juce::Label> label;
    juce::Component::SafePointer<juce::TextEditor> text;
    juce::Component* component() const
    {
        return label != nullptr ? static_cast<juce::Component*>(label) : text.getComponent();
    }
};

// Where a box is, and its kind.
juce::String pathOf(juce::Component& c)
{
    return componentPath(c) + " (" + typeid(c).name() + ")";
}

// Every showing, enabled component of the tree that takes typed text, by what it is.
void walk(juce::Component& root, std::vector<Box>& found, const std::function<void()>& visitFound)
{
    walkShowing(
        root,
        [&](juce::Component& c)
        {
            if (MainWindowKeys::isCommandLine(c))
                return true;
            if (auto* label = dynamic_cast<juce::Label*>(&c);
                label != nullptr && (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick()))
            {
                found.push_back({pathOf(*label), label, nullptr});
                return true;
            }
            if (auto* text = dynamic_cast<juce::TextEditor*>(&c);
                text != nullptr && ModalLoop::takesTypedText(text))
            {
                found.push_back({pathOf(*text), nullptr, text});
                return true;
            }
            return false;
        },
        visitFound);
}

// The editor being typed into for the box, while it is.
juce::TextEditor* typedInto(const Box& box)
{
    if (box.label != nullptr)
        return box.label->isBeingEdited() ? box.label->getCurrentTextEditor() : nullptr;
    return box.text != nullptr && box.text->hasKeyboardFocus(false) ? box.text.getComponent() : nullptr;
}

juce::String held(const Box& box)
{
    if (box.label != nullptr)
        return box.label->getText();
    return box.text != nullptr ? box.text->getText() : juce::String();
}

bool boxOnTop()
{
    auto* modal = ProgramScenario::modalComponent();
    return modal != nullptr && !ModalLoop::isFieldBeingEdited(modal);
}

// One actor besides the operator.
struct Actor
{
    juce::String what;
    std::function<void()> fire;
};

// Remote actions 1 to 20 on MIDI notes 40 + the action (a note's value is 1), with the
// parameters each needs: a line typed, submaster 0, channel 2 for direct control.
void mapEveryRemoteAction(const juce::File& show)
{
    for (int action = 1; action <= 20; ++action)
    {
        const juce::String param = action == 1                    ? "7"
                                   : action >= 10 && action <= 12 ? "0"
                                   : action == 19 || action == 20 ? "2"
                                                                  : "";
        ProgramScenario::execOn(
            show, "INSERT INTO EventMappings (Source, Event, Action, ActionParam) VALUES (2, '144:" +
                      juce::String(40 + action) + ":127', " + juce::String(action) + ", '" + param + "')");
    }
    ProgramScenario::execOn(show, "INSERT INTO Things (Name, Value) VALUES ('OscOn', '1'), ('OscIn', '0')");
}

std::vector<Actor> remoteActors()
{
    std::vector<Actor> actors;
    for (int action = 1; action <= 20; ++action)
        actors.push_back({"remote action " + juce::String(action) + " (MIDI)", [action]
                          {
                              talvoEventHandler->handleIncomingMidiMessage(
                                  juce::MidiMessage::noteOn(1, 40 + action, (juce::uint8)127));
                          }});
    // The show's own keyboard trigger for the programmer.
    actors.push_back(
        {"a keyboard trigger (ctrl + P)",
         [] { talvoEventHandler->queueKeyEvent(TalvoEventKbd(keyPressFromDescription("ctrl + P"), true)); }});
    actors.push_back({"a Fader Wing fader", []
                      {
                          WingEvent event;
                          event.kind = 2;
                          event.sliders.push_back({1, 0, 200});
                          talvoEventHandler->queueWingEvent(event);
                      }});
    actors.push_back({"OSC's grand master and speed", []
                      {
                          juce::OSCSender osc;
                          ASSERT_TRUE(osc.connect("127.0.0.1", talvoEventHandler->getOscInputPort()));
                          EXPECT_TRUE(osc.send("/sc/gm", 0.5f));
                          EXPECT_TRUE(osc.send("/sc/speed", 0.5f));
                      }});
    return actors;
}

// Lets the event handler's tick and what it started run.
void letItRun(ProgramScenario& program)
{
    program.runUntil([] { return false; }, 60);
}

// Drops the file onto the component, at its centre, as a file manager drops it on the
// window there; whether the window took it or turned it down is the window's.
void dropOnto(ProgramScenario& program, juce::Component& target, const juce::File& file)
{
    auto* peer = target.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto at = peer->getComponent().getLocalPoint(&target, target.getLocalBounds().getCentre());
    juce::ChildProcess drop;
    ASSERT_TRUE(drop.start(juce::StringArray{TestPaths::xdndDropProgram,
                                             juce::String((juce::pointer_sized_uint)peer->getNativeHandle()),
                                             juce::String(at.x), juce::String(at.y), file.getFullPathName()},
                           0));
    EXPECT_TRUE(program.runUntil([&] { return !drop.isRunning(); }, 60000));
}

// A second of silence, as a sound file the operator drops.
juce::File writeSound(const juce::File& folder)
{
    const auto file = folder.getChildFile("Sound.wav");
    juce::AudioBuffer<float> silence(1, 44100);
    silence.clear();
    std::unique_ptr<juce::OutputStream> out(file.createOutputStream().release());
    juce::WavAudioFormat wav;
    if (std::unique_ptr<juce::AudioFormatWriter> writer{wav.createWriterFor(out.get(), 44100, 1, 16, {}, 0)})
    {
        out.release();
        writer->writeFromAudioSampleBuffer(silence, 0, silence.getNumSamples());
    }
    return file;
}

// A LINK Mk2 box of a firmware that takes a new name, for the export window to connect to.
UsbLinkEmulator::Settings mk2Box()
{
    UsbLinkEmulator::Settings s;
    s.parameters = {8, 4, 0, 0, 0};
    return s;
}
} // namespace

// The program with every window the walk opens (as the typed-number walk opens them:
// the main window's buttons, the menu's Preferences and LINK Mk2 connected to a box by
// its connect button, show control's Properties with a button selected, the stage
// plan's menu item for the beam properties). Every component that takes typed text
// (found by what it is: an editable label, a text box) is given the keys and typed "4",
// as the first key of "40". Then every other actor comes in turn: each remote action 1
// to 20, a keyboard trigger, a Fader Wing fader, OSC, the show dropped on the main
// window, a sound dropped on the box's window and the show dropped on the box itself,
// with a cell playing. The box still holds "4" and the keys after each, and no box has
// come up to take them: remote actions that would take the keys (a window, the command
// line, a question) are refused with a line, drops are not taken, levels go on. The
// operator's "0" lands in the box, their Escape ends it and drops what was typed, and
// Escape then a line lands on the command line. Before, an action that opened a window,
// typed or asked took the field's keys and committed "4", and its box took the
// operator's next keys; the show dropped on the main window ended a label's field with
// "4" and asked whether to close the playing show.
// The boxes are shared out among three processes by their names, each walking every
// window and trying its own share: the whole walk is longer than a test may take under
// the sanitizers.
constexpr int walkShares = 3;
class TypedTextBoxWalk : public ::testing::TestWithParam<int>
{
};

TEST_P(TypedTextBoxWalk, EveryBoxKeepsItsHalfTypedValueAndKeysWhateverElseActs)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    const auto show = program.makeShow("Boxes.omb");
    ProgramScenario::execOn(show, "INSERT INTO Looks(Name) VALUES('Wash')");
    ProgramScenario::execOn(show, "INSERT INTO ShowControls(LookID, PositionInGrid, IsButton, FadeIn) "
                                  "VALUES((SELECT LookID FROM Looks WHERE Name='Wash'), 0, 1, 2.5)");
    mapEveryRemoteAction(show);
    // A LINK Mk2 box on the USB bus, for the export window to connect to.
    UsbLinkEmulator mk2Hardware{mk2Box()};
    const UsbEmulatorDiscovery onTheBus{{mk2Hardware.path()}};
    program.start(show);
    ASSERT_NE(mainWindow, nullptr);
    const ProgrammerContentsDropped dropContents;
    auto& line = cliPanelPtr->cmdText;
    // A cell learned on "=", which plays through the walk: a show change then asks
    // before it closes the show.
    ShowControlModel(addLookCell(1, 5)).addTrigger(triggerKeyboard, TriggerText::keyboardParams({'=', 0, 0}));
    const auto somethingPlays = [] { return !DmxEngine::instance()->getLayers().empty(); };
    const auto keepSomethingPlaying = [&]
    {
        if (!somethingPlays())
            talvoEventHandler->queueKeyEvent(TalvoEventKbd({'=', 0, '='}, true));
        return program.runUntil(somethingPlays, 10000);
    };
    const auto sound = writeSound(show.getParentDirectory());

    // The windows: all but the patch window, which the programmer and show control keep
    // closed, with Properties, the beam properties (from the stage plan's menu) and
    // LINK Mk2 connected to the box by a click on its connect button.
    for (const auto slot : {MainWindow::devicesSlot, MainWindow::cuelistSlot, MainWindow::showControlSlot,
                            MainWindow::monitorSlot, MainWindow::librarySlot})
        if (!mainWindow->getButton(slot).getToggleState())
            mainWindow->getButton(slot).setToggleState(true, juce::sendNotificationSync);
    commandManager->invokeDirectly(AppCommands::preferences, false);
    commandManager->invokeDirectly(AppCommands::standaloneMode, false);
    ASSERT_NE(showControlWindow, nullptr);
    ASSERT_TRUE(keepSomethingPlaying());
    auto& showControl = dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel();
    showControl.setEditMode(true);
    showControl.getButtons().getButtons()[0]->selected = true;
    showControl.selectionChanged();
    ASSERT_NE(DevicesWindow::current(), nullptr);
    DevicesWindow::current()->getTabs().getPhysicalPanel().editMenuItemChosen(300); // "Configure beams"
    ASSERT_NE(Mk2ShowWindow::current, nullptr);
    auto& mk2 = Mk2ShowWindow::current->getPanel();
    for (int attempt = 0; attempt < 5 && !mk2.connectButton.getToggleState(); ++attempt)
    {
        Mk2ShowWindow::current->toFront(true);
        program.runUntil([&] { return Mk2ShowWindow::current->getPeer()->isFocused(); }, 3000);
        keys.click(mk2.connectButton);
        program.runUntil([&] { return mk2.connectButton.getToggleState(); }, 3000);
    }
    ASSERT_TRUE(program.runUntil([&] { return mk2.isConnected() && mk2.delaySlider.isEnabled(); }, 30000))
        << mk2.connectButton.getButtonText();
    program.runUntil([] { return false; }, 500);

    const auto actors = remoteActors();
    juce::StringArray walked, faults, unreached;
    std::set<const juce::Component*> walkedComponents;
    const auto windowsNow = []
    {
        std::vector<juce::Component*> windows;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            windows.push_back(juce::Desktop::getInstance().getComponent(i));
        std::sort(windows.begin(), windows.end()); // which ones, whatever their order
        return windows;
    };

    const auto check = [&](const Box& box)
    {
        auto* component = box.component();
        if (component == nullptr || !component->isShowing())
            return;
        SCOPED_TRACE(box.where);
        auto* window = component->getTopLevelComponent();
        // The window is raised with the keys, as a click gives them.
        const auto hasKeys = [&] { return window->getPeer() != nullptr && window->getPeer()->isFocused(); };
        window->toFront(true);
        program.runUntil(hasKeys, 3000);
        // A window the raise leaves without them is clicked where the box is.
        for (int attempt = 0; attempt < 3 && !hasKeys(); ++attempt)
        {
            keys.click(*component);
            program.runUntil(hasKeys, 2000);
        }
        const auto before = held(box);
        for (int attempt = 0; attempt < 3 && typedInto(box) == nullptr; ++attempt)
        {
            if (box.label != nullptr)
                box.label->showEditor();
            else if (box.text != nullptr)
                box.text->grabKeyboardFocus();
            program.runUntil([&] { return typedInto(box) != nullptr; }, 1000);
        }
        if (typedInto(box) == nullptr)
        {
            unreached.add(box.where);
            return;
        }
        typedInto(box)->selectAll();
        keys.type("4");
        const auto tookTheFour = [&]
        {
            return program.runUntil(
                [&] { return typedInto(box) != nullptr && typedInto(box)->getText() == "4"; }, 3000);
        };
        bool took = tookTheFour();
        // A box whose editor ended before the key came is clicked, twice for a label's, as
        // the operator does, and typed into again.
        for (int attempt = 0; attempt < 2 && !took; ++attempt)
        {
            window->toFront(true);
            program.runUntil(hasKeys, 3000);
            keys.click(*component);
            if (box.label != nullptr)
                keys.click(*component);
            program.runUntil([&] { return typedInto(box) != nullptr; }, 2000);
            if (typedInto(box) == nullptr)
                continue;
            typedInto(box)->selectAll();
            keys.type("4");
            took = tookTheFour();
        }
        if (!took)
        {
            // A box that takes no digit (its own filter) has nothing half typed.
            unreached.add(box.where + " (took no \"4\"; " +
                          (hasKeys() ? juce::String("its window has the keys")
                                     : juce::String("its window has not the keys")) +
                          ")");
            keys.press("Escape");
            program.runUntil([&] { return typedInto(box) == nullptr; }, 3000);
            return;
        }
        walked.add(box.where);
        walkedComponents.insert(component);
        const int consoleAtBox = ProgramScenario::consoleText().length();
        const auto windowsBefore = windowsNow();
        const auto changedWindows = [&]
        {
            juce::StringArray names;
            const auto now = windowsNow();
            for (auto* w : now)
                if (std::find(windowsBefore.begin(), windowsBefore.end(), w) == windowsBefore.end())
                    names.add("+" + juce::String(typeid(*w).name()) + " '" + w->getName() + "'");
            for (auto* w : windowsBefore)
                if (std::find(now.begin(), now.end(), w) == now.end())
                    names.add("-" + juce::String::toHexString((juce::pointer_sized_int)w));
            return names.joinIntoString(", ");
        };
        const int boxesBefore = (int)program.boxes().size();
        // A box an actor raises is noted and closed, so that the walk goes on.
        auto over = std::make_shared<bool>(false);
        auto raised = std::make_shared<juce::StringArray>();
        // Each box once: one answered may still be on top for a moment.
        program.step(
            [over, raised, answered = juce::Component::SafePointer<juce::Component>()]() mutable
            {
                if (boxOnTop() && ProgramScenario::modalComponent() != answered.getComponent())
                {
                    answered = ProgramScenario::modalComponent();
                    raised->add(answered->getName());
                    ProgramScenario::pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
                }
                return *over;
            });
        // Then drops: the show dropped on the main window, a sound dropped on the box's
        // window and the show dropped on the box itself. Something plays, so that a show
        // that opened would ask before it closes this one.
        auto all = actors;
        all.push_back({"the show dropped on the main window", [&]
                       {
                           EXPECT_TRUE(keepSomethingPlaying());
                           dropOnto(program, *mainWindow, show);
                       }});
        all.push_back({"a sound dropped on the box's window", [&] { dropOnto(program, *window, sound); }});
        all.push_back({"the show dropped on the box", [&] { dropOnto(program, *component, show); }});
        for (const auto& actor : all)
        {
            actor.fire();
            letItRun(program);
            auto* editor = typedInto(box);
            const auto text = editor != nullptr ? editor->getText() : juce::String("<not being typed into>");
            // A window an action opened would take the keys; one that went is no matter.
            if (text != "4" || !raised->isEmpty() || changedWindows().contains("+"))
            {
                faults.add(box.where + ", after " + actor.what + ": the box holds " + text.quoted() +
                           ", boxes raised: " + raised->joinIntoString(", ") +
                           ", windows came or went: " + changedWindows() +
                           ", console: " + ProgramScenario::consoleText().substring(consoleAtBox).trim());
                break;
            }
        }
        EXPECT_EQ((int)program.boxes().size(), boxesBefore);

        // The operator's next keys: the rest of the value, then Escape, which drops it.
        if (typedInto(box) != nullptr)
        {
            keys.type("0");
            if (!program.runUntil(
                    [&] { return typedInto(box) != nullptr && typedInto(box)->getText() == "40"; }, 60000))
                faults.add(box.where + ": the operator's \"0\" did not reach the box");
            keys.press("Escape");
            if (!program.runUntil([&] { return typedInto(box) == nullptr; }, 60000))
                faults.add(box.where + ": Escape did not end the box");
            // What it holds may have moved with a light actor (OSC's grand master), but
            // never to what was typed.
            else if (program.runUntil([] { return false; }, 50);
                     held(box) != before && held(box).contains("40") && !before.contains("40"))
                faults.add(box.where + ": Escape kept " + held(box).quoted() + " (held " + before.quoted() +
                           ")");
        }
        *over = true;
        program.runSteps();
        EXPECT_EQ(program.openShowPath(), show.getFullPathName());

        // Escape then a line lands on the command line.
        const auto& history = line.getHistory();
        const int entries = history.size();
        keys.press("Escape");
        // The beam window goes with Escape, as a dialog does; the line then starts with
        // the next Escape, as had the window never opened. It comes back for its next box.
        auto* beam = dynamic_cast<BeamWindow*>(window);
        const bool beamWent = beam != nullptr && program.runUntil([&] { return !beam->isShowing(); }, 3000);
        if (beamWent)
            keys.press("Escape");
        keys.type("1 @ 20");
        keys.press("Return");
        if (!program.runUntil([&] { return history.size() > entries; }, 60000) ||
            history[entries] != "1 @ 20")
            faults.add(box.where + ": Escape and \"1 @ 20\" did not land on the command line (" +
                       (history.size() > entries ? history[entries] : juce::String("nothing")) + ")");
        // What a wrongly run action opened goes, and the line's programmer contents; its
        // window goes out of the way of the next box's.
        {
            const ProgrammerContentsDropped dropped;
        }
        if (programmerWindow != nullptr)
            programmerWindow->setTopLeftPosition(1550, 950);
        if (beamWent)
            DevicesWindow::current()->getTabs().getPhysicalPanel().editMenuItemChosen(300);
        line.setText({}, false);
    };

    std::vector<Box> found;
    juce::StringArray otherShares; // the boxes found that other processes try
    const auto visitFound = [&]
    {
        const auto boxes = found;
        found.clear();
        for (const auto& box : boxes)
            if ((int)((juce::uint32)box.where.hashCode() % walkShares) == GetParam())
                check(box);
            else
                otherShares.add(box.where);
    };
    std::vector<juce::Component::SafePointer<juce::Component>> windows;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        windows.emplace_back(juce::Desktop::getInstance().getComponent(i));
    for (auto& window : windows)
        if (window != nullptr)
        {
            walk(*window, found, visitFound);
            visitFound();
        }

    EXPECT_EQ(faults, juce::StringArray()) << faults.joinIntoString("\n");
    // The walk reached the boxes of every kind the operator meets first.
    const auto reached = [&](const juce::String& part)
    {
        for (const auto& w : walked)
            if (w.contains(part))
                return true;
        for (const auto& w : otherShares)
            if (w.contains(part))
                return true;
        return false;
    };
    // (Tempo's box, beside the grand master's, was not found showing by the walk once
    // under the sanitizers on a loaded machine; it is checked where it is met.)
    const auto notWalked = [&] {
        return "walked:\n" + walked.joinIntoString("\n") + "\nnot reached:\n" +
               unreached.joinIntoString("\n");
    };
    for (const char* part : {"Grand Master", "Fade in", "Properties > Name", "Receive port"})
        EXPECT_TRUE(reached(part)) << part << " not walked; " << notWalked();
    // The beam window's power, reached with real keys.
    const auto walkedIn = [&](const juce::Component& c)
    {
        for (const auto* w : walkedComponents)
            if (w == &c || w->getParentComponent() == &c)
                return true;
        return false;
    };
    EXPECT_TRUE(
        walkedIn(
            DevicesWindow::current()->getTabs().getPhysicalPanel().getPlan().getBeamWindow().powerSlider) ||
        (reached("Beam properties > Distance") &&
         !walked.joinIntoString("\n").contains("Beam properties > Distance")))
        << "the beam window's power not walked; " << notWalked();
}

INSTANTIATE_TEST_SUITE_P(Share1, TypedTextBoxWalk, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Share2, TypedTextBoxWalk, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Share3, TypedTextBoxWalk, ::testing::Values(2));

// Show control's Properties: its name box is a plain text box, not a label's field. A
// name typed there and ended with Return is stored, and Escape then a line lands on the
// command line: Escape did not leave the box, and "Act Y2 @ 44" was stored as the name.
// While the box is typed into, a second launch of the program with another show waits,
// with a line that says so: the question
// that closing the playing show asks came at once and took the operator's next keys
// (" two" and Return closed the show). The operator's keys land in the box; once it is
// left, the show opens.
TEST(TypedTextBoxes, APlainTextBoxEndsOnReturnOrEscapeAndHoldsAShowChangeBack)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    const auto show = program.makeShow("Names.omb");
    ProgramScenario::execOn(show, "INSERT INTO Looks(Name) VALUES('Wash')");
    ProgramScenario::execOn(show, "INSERT INTO ShowControls(LookID, PositionInGrid, IsButton, Name) "
                                  "VALUES((SELECT LookID FROM Looks WHERE Name='Wash'), 0, 1, 'Old')");
    program.start(show);
    const ProgrammerContentsDropped dropContents;
    auto& line = cliPanelPtr->cmdText;
    const auto& history = line.getHistory();
    mainWindow->toggleWindow(9);
    ASSERT_TRUE(
        program.runUntil([] { return showControlWindow != nullptr && showControlWindow->isShowing(); }));
    auto& panel = dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel();
    panel.setEditMode(true);
    panel.getButtons().getButtons()[0]->selected = true;
    panel.selectionChanged();
    program.runUntil([] { return false; }, 300);
    juce::TextEditor* name = nullptr;
    std::function<void(juce::Component&)> find = [&](juce::Component& c)
    {
        if (auto* text = dynamic_cast<juce::TextEditor*>(&c);
            text != nullptr && name == nullptr && text->getName() == "Name" && text->isShowing())
            name = text;
        for (auto* child : c.getChildren())
            find(*child);
    };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        find(*juce::Desktop::getInstance().getComponent(i));
    ASSERT_NE(name, nullptr);
    const auto storedName = [&]
    { return ProgramScenario::valueOf(show, "SELECT Name FROM ShowControls WHERE PositionInGrid=0"); };
    const auto typeIntoName = [&](const juce::String& text)
    {
        // The line's programmer may have come over show control.
        name->getTopLevelComponent()->toFront(true);
        for (int attempt = 0; attempt < 10 && !name->hasKeyboardFocus(false); ++attempt)
        {
            keys.click(*name);
            program.runUntil([&] { return name->hasKeyboardFocus(false); }, 2000);
        }
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_TRUE(name->hasKeyboardFocus(false))
            << (focused != nullptr ? juce::String(typeid(*focused).name()) + " " + focused->getName()
                                   : "nothing")
            << " in " << (focused != nullptr ? focused->getTopLevelComponent()->getName() : "");
        keys.press("a", true); // Ctrl+A
        keys.type(text);
        ASSERT_TRUE(program.runUntil([&] { return name->getText() == text; }, 5000)) << name->getText();
    };
    const auto typeLine = [&](const juce::String& typed)
    {
        const int entries = history.size();
        keys.press("Escape");
        keys.type(typed);
        keys.press("Return");
        EXPECT_TRUE(program.runUntil([&] { return history.size() > entries; }, 5000));
        EXPECT_EQ(history.size() > entries ? history[entries] : juce::String(), typed);
        // The programmer the line opened goes, so that show control is in reach again.
        {
            const ProgrammerContentsDropped dropped;
        }
        if (programmerWindow != nullptr)
            mainWindow->toggleWindow(5);
        program.runUntil([] { return programmerWindow == nullptr; }, 5000);
    };

    // Return takes the name and leaves the box; Escape and a line land on the line.
    typeIntoName("Act Y");
    keys.press("Return");
    typeLine("1 @ 44");
    EXPECT_TRUE(program.runUntil([&] { return storedName() == "Act Y"; }, 5000)) << storedName();
    EXPECT_FALSE(name->hasKeyboardFocus(false));
    // Escape drops what was typed, as in a label's field, and leaves the box.
    typeIntoName("Dropped");
    keys.press("Escape");
    typeLine("1 @ 22");
    program.runUntil([] { return false; }, 300);
    EXPECT_EQ(storedName(), "Act Y");
    EXPECT_EQ(name->getText(), "Act Y");

    // Something plays, so that closing the show asks.
    ASSERT_TRUE(program.typeLine("1 @ 50"));
    ASSERT_TRUE(program.runUntil([] { return !DmxEngine::instance()->getLayers().empty(); }));
    // Its programmer, left empty so that closing the show asks nothing of it, out of the
    // way of show control.
    ASSERT_TRUE(program.runUntil([] { return ProgrammerWindow::current() != nullptr; }));
    ProgrammerWindow::current()->getPanel().reset();
    programmerWindow->setTopLeftPosition(1550, 950);
    const auto next = program.makeShow("Next.omb");
    typeIntoName("Act");
    const int consoleBefore = ProgramScenario::consoleText().length();
    const int boxesBefore = (int)program.boxes().size();
    ASSERT_TRUE(program.secondLaunch(next));
    EXPECT_TRUE(program.runUntil(
        [&]
        {
            return ProgramScenario::consoleText()
                .substring(consoleBefore)
                .contains("[Show] A field is being typed into; this show opens when it has been left: " +
                          next.getFullPathName());
        }));
    program.runUntil([] { return false; }, 300);
    EXPECT_EQ(ProgramScenario::modalComponent(), nullptr);
    EXPECT_EQ(program.openShowPath(), show.getFullPathName());
    EXPECT_EQ(storedName(), "Act Y");
    // The operator's keys land in the box, and Return ends it: then the show opens.
    program.answerBoxesUntilQuiet(juce::KeyPress(juce::KeyPress::returnKey), 3000);
    keys.type(" two");
    EXPECT_TRUE(program.runUntil([&] { return name->getText() == "Act two"; }, 5000)) << name->getText();
    EXPECT_EQ((int)program.boxes().size(), boxesBefore);
    keys.press("Return");
    EXPECT_TRUE(program.runUntil([&] { return program.openShowPath() == next.getFullPathName(); }, 30000));
    EXPECT_TRUE(program.runSteps());
    EXPECT_EQ(storedName(), "Act two");
}

} // namespace TypedTextBoxes
