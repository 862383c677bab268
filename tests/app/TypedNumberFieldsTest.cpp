#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "preferences/HardwareComponent.h"
#include "preferences/HwEditWindow.h"
#include "programmer/AttributePanel.h"
#include "programmer/FxStrip.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "programmer/RecorderComponent.h"
#include "showcontrol/EventButtonPanel.h"
#include "showcontrol/ShowControlButton.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/ComponentWalk.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "windows/BeamWindow.h"
#include "windows/DevicePhysical.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"
#include "windows/Mk2ShowWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{
// A field the operator can type a number into, as the walk found it: an editable
// label that shows a number, alone or as the text box of a slider.
struct Field
{
    juce::String where;
    juce::Component::SafePointer<juce::Label> box;
    juce::Component::SafePointer<juce::Slider> slider;
};

// "24", "12.0", "-3 s": one number, perhaps with a unit after it ("127.0.0.1" is none).
bool showsANumber(const juce::String& text)
{
    auto t = text.trim().trimCharactersAtStart("+-");
    const auto digits = t.initialSectionContainingOnly("0123456789");
    if (digits.isEmpty())
        return false;
    t = t.substring(digits.length());
    if (t.startsWithChar('.'))
        t = t.substring(1).trimCharactersAtStart("0123456789");
    return !t.containsAnyOf("0123456789");
}

juce::String pathOf(juce::Component& c)
{
    return componentPath(c);
}

// Every showing, enabled field of the tree: each slider whose text box can be typed
// into, and each other editable label that shows a number.
void walk(juce::Component& root, std::vector<Field>& found, const std::function<void()>& visitFound)
{
    walkShowing(
        root,
        [&](juce::Component& c)
        {
            if (auto* slider = dynamic_cast<juce::Slider*>(&c))
            {
                for (auto* child : slider->getChildren())
                    if (auto* box = dynamic_cast<juce::Label*>(child);
                        box != nullptr && box->isShowing() &&
                        (box->isEditableOnSingleClick() || box->isEditableOnDoubleClick()))
                        found.push_back({pathOf(*slider) + " [" + slider->getTextValueSuffix().trim() + "]",
                                         box, slider});
                return true;
            }
            if (auto* label = dynamic_cast<juce::Label*>(&c);
                label != nullptr && (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick()) &&
                showsANumber(label->getText()))
            {
                found.push_back({pathOf(*label), label, nullptr});
                return true;
            }
            return false;
        },
        visitFound);
}

// What a field holds: the slider's value, or the label's text.
juce::var held(const Field& f)
{
    if (f.slider != nullptr)
        return f.slider->getValue();
    return f.box->getText();
}

void restore(const Field& f, const juce::var& value)
{
    if (f.slider != nullptr)
        f.slider->setValue((double)value, juce::sendNotificationSync);
    else
        f.box->setText(value.toString(), juce::sendNotificationSync);
}
} // namespace

// The program on a show with a moving head, an RGB par, a bound show-control button
// and an Art-Net connection: every window it opens from the main window's buttons
// (the patch window with its copies, the programmer with the two devices selected and
// an effect on them), from its menu (Preferences, LINK Mk2 with its controls enabled
// as a connected box leaves them), show control's Properties, the stage plan's beam
// properties and the connection's editor is walked for the fields that take a typed
// number, and each is typed "abc", "Open", "1,5", "", "1e999" and "-1" followed by
// Return, as the operator types. Each text is refused (the field keeps its value and a
// console line quotes the text) or taken as its own number: "1,5" as "1.5" is, "-1" as
// -1 (or, in a slider's box, as the slider's lowest: a slider holds what is typed to
// its range) and "Open" as a value the field shows as "Open". Nothing is read as 0,
// the field's lowest or a rounded number by default.
TEST(TypedNumberFields, EveryFieldOfEveryWindowTakesItsNumberOrRefusesTheText)
{
    ProgramScenario program;
    const auto show = program.makeShow("Typed.omb");
    ProgramScenario::execOn(show,
                            "INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                            "DeviceNumber) VALUES(9000602, 'Spot', 0, 20, 2)");
    ProgramScenario::execOn(show,
                            "INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                            "DeviceNumber) VALUES(9000203, 'Par', 0, 40, 3)");
    ProgramScenario::execOn(
        show, "INSERT INTO Things(Name, Value) VALUES('DmxOutput', 'ARTNET|1|6454|127.0.0.1|0|0')");
    ProgramScenario::execOn(show, "INSERT INTO Looks(Name) VALUES('Wash')");
    ProgramScenario::execOn(show, "INSERT INTO ShowControls(LookID, PositionInGrid, IsButton, FadeIn) "
                                  "VALUES((SELECT LookID FROM Looks WHERE Name='Wash'), 0, 1, 2.5)");
    program.start(show);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_NE(DevicesWindow::current(), nullptr);
    const ProgrammerContentsDropped dropContents;

    const juce::StringArray typed{"abc", "Open", "1,5", "", "1e999", "-1"};
    juce::StringArray walked, faults;
    juce::String inField; // what the field took of the last text typed
    const auto typeInto = [&](const Field& f, const juce::String& text) -> juce::var
    {
        f.box->showEditor();
        auto* editor = f.box->getCurrentTextEditor();
        if (editor == nullptr)
            return {};
        editor->selectAll();
        editor->insertTextAtCaret(text); // as keys would, within the field's own limits
        inField = editor->getText();
        editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        program.runUntil([&] { return f.box == nullptr || !f.box->isBeingEdited(); }, 2000);
        program.runUntil([] { return false; }, 20);
        return f.box == nullptr ? juce::var() : held(f);
    };
    const auto check = [&](const Field& f)
    {
        walked.add(f.where);
        const auto before = held(f);
        const auto outcome = [&](const juce::String& text)
        {
            restore(f, before);
            const auto result = typeInto(f, text);
            restore(f, before);
            return result;
        };
        // What the field makes of a text, and whether it took it (no line quotes it).
        const auto tried = [&](const juce::String& text)
        {
            const auto console = ProgramScenario::consoleText().length();
            const auto value = outcome(text);
            return std::pair{value,
                             !ProgramScenario::consoleText().substring(console).contains("\"" + text + "\"")};
        };
        // "1.5" taken is 1.5, not some nearby number such as 2 is.
        const auto [plainComma, plainTaken] = tried("1.5");
        const auto [two, twoTaken] = tried("2");
        const bool plainIsOwn = plainTaken && !(twoTaken && two == plainComma);
        // A slider holds what is typed to its range: 1.5 and 2 bpm are both the
        // slowest tempo.
        const bool held = f.slider != nullptr;
        // What the field shows for what it holds.
        const auto shows = [&](const juce::var& value)
        { return f.slider != nullptr ? f.slider->getTextFromValue((double)value).trim() : value.toString(); };
        for (const auto& text : typed)
        {
            if (f.box == nullptr)
                return;
            restore(f, before);
            const auto console = ProgramScenario::consoleText().length();
            const auto after = typeInto(f, text);
            const auto line = ProgramScenario::consoleText().substring(console);
            const bool refused = after == before && line.contains("\"" + inField + "\"");
            bool taken = false;
            if (text == "1,5")
                taken = after == plainComma && (plainIsOwn || (held && plainTaken));
            else if (text == "-1")
                taken = (double)after == -1.0 || after.toString() == "-1" ||
                        (held && (double)after == f.slider->getMinimum());
            else if (text == "Open")
                taken = shows(after).equalsIgnoreCase(text);
            if (!refused && !taken)
                faults.add(f.where + ": \"" + text + "\" gave " + after.toString() + " (held " +
                           before.toString() + ", console: " + line.trim() + ")");
        }
        restore(f, before);
    };

    // Each top-level window is walked, tab page by tab page.
    std::vector<Field> found;
    const auto visitFound = [&]
    {
        for (const auto& f : found)
            if (f.box != nullptr && f.box->isShowing())
                check(f);
        found.clear();
    };
    const auto walkEveryWindow = [&]
    {
        auto& desktop = juce::Desktop::getInstance();
        std::vector<juce::Component::SafePointer<juce::Component>> windows;
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            windows.emplace_back(desktop.getComponent(i));
        for (auto& window : windows)
            if (window != nullptr)
            {
                walk(*window, found, visitFound);
                visitFound();
            }
    };

    // The windows that open with the show (the patch window, the library, the device
    // browser, the main window); then, the patch window closed as it asks, every
    // other window the main window's buttons open, the menu's windows, the moving
    // head selected for the programmer's editors, show control in edit mode with its
    // button selected (Properties), and the beam properties.
    mainWindow->getButton(MainWindow::patchSlot).setToggleState(true, juce::sendNotificationSync);
    program.runUntil([] { return false; }, 200);
    walkEveryWindow();
    mainWindow->getButton(MainWindow::patchSlot).setToggleState(false, juce::sendNotificationSync);
    for (const auto slot : {MainWindow::programmerSlot, MainWindow::cuelistSlot, MainWindow::showControlSlot,
                            MainWindow::monitorSlot})
        mainWindow->getButton(slot).setToggleState(true, juce::sendNotificationSync);
    commandManager->invokeDirectly(AppCommands::preferences, false);
    commandManager->invokeDirectly(AppCommands::standaloneMode, false);
    DevicesWindow::current()->selectDevicesByNumber({2, 3}, false);
    ASSERT_NE(showControlWindow, nullptr);
    auto& showControl = dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel();
    showControl.setEditMode(true);
    showControl.getButtons().getButtons()[0]->selected = true;
    showControl.selectionChanged();
    DevicesWindow::current()->getTabs().getPhysicalPanel().getPlan().getBeamWindow().toggle();
    program.runUntil([] { return false; }, 500);
    // The LINK Mk2 controls as a connected box leaves them.
    std::function<void(juce::Component&)> enableMk2 = [&](juce::Component& c)
    {
        if (auto* mk2 = dynamic_cast<Mk2Panel*>(&c))
            mk2->enableControls(true);
        for (auto* child : c.getChildren())
            enableMk2(*child);
    };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        enableMk2(*juce::Desktop::getInstance().getComponent(i));
    // The connection's editor, as a double click on its line opens it.
    HardwareComponent hardware;
    auto connection = hardware.createEditor(0);
    ASSERT_NE(connection, nullptr);
    connection->setVisible(true);
    walkEveryWindow();
    connection.reset();

    // The programmer's editors of each kind of device alone (two kinds share only a
    // dimmer editor), then the effect strip of an effect on the par, on its own: a
    // level typed into an attribute editor is recorded in place of the effect.
    const auto walkProgrammer = [&](juce::Component& part)
    {
        program.runUntil([] { return false; }, 200);
        walk(part, found, visitFound);
        visitFound();
    };
    ASSERT_NE(ProgrammerWindow::current(), nullptr);
    auto& programmer = ProgrammerWindow::current()->getPanel();
    for (const unsigned device : {2u, 3u})
    {
        DevicesWindow::current()->selectDevicesByNumber({device}, false);
        walkProgrammer(*ProgrammerWindow::current());
    }
    programmer.getRecorder().addEffect("/Colour/Dimmer and Colour.py");
    ASSERT_FALSE(programmer.getFxStrip().getParameters().empty());
    walkProgrammer(programmer.getFxStrip());

    EXPECT_EQ(faults, juce::StringArray()) << faults.joinIntoString("\n");
    // The walk reached the fields the operator meets first in each kind of window.
    const auto reached = [&](const juce::String& part)
    {
        for (const auto& w : walked)
            if (w.contains(part))
                return true;
        return false;
    };
    for (const char* part :
         {"Grand Master", "Tempo", "Fade in", "Radio group", "DMX frame rate", "Button rows",
          "Interface contrast", "Distance", "Copies", "Pan", "Shutter", "Dimmer", "Red", "Level",
          "LoopDelaySlider", "LoopCountSlider", "Node port", "First Universe"})
        EXPECT_TRUE(reached(part)) << part << " not walked; walked:\n" << walked.joinIntoString("\n");
}

// Text typed into the grand master's box leaves the light on the wire as it was: a
// dimmer at full stays at 255 (it went to 0, a blackout); a number typed after it
// still takes (40 % of 255 is 102).
TEST(TypedNumberFields, TextTypedIntoTheGrandMasterKeepsTheLightOnTheWire)
{
    ProgramScenario program;
    const auto show = program.makeShow("Master.omb");
    program.start(show);
    const ProgrammerContentsDropped dropContents;
    mainWindow->getButton(MainWindow::showControlSlot).setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(program.typeLine("1 @ 100"));

    juce::Slider* master = nullptr;
    std::function<void(juce::Component&)> find = [&](juce::Component& c)
    {
        if (auto* s = dynamic_cast<juce::Slider*>(&c);
            s != nullptr && s->getTextFromValue(s->getValue()).startsWith("Grand Master"))
            master = s;
        for (auto* child : c.getChildren())
            find(*child);
    };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        find(*juce::Desktop::getInstance().getComponent(i));
    ASSERT_NE(master, nullptr);
    juce::Label* box = nullptr;
    for (auto* child : master->getChildren())
        if (auto* l = dynamic_cast<juce::Label*>(child))
            box = l;
    ASSERT_NE(box, nullptr);
    const auto type = [&](const juce::String& text)
    {
        box->showEditor();
        ASSERT_NE(box->getCurrentTextEditor(), nullptr);
        box->getCurrentTextEditor()->setText(text);
        box->getCurrentTextEditor()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        program.runUntil([&] { return !box->isBeingEdited(); }, 2000);
    };
    type("100");
    ASSERT_TRUE(program.dmx.waitForChannel(1, 255));
    const double full = master->getValue();
    for (const char* text : {"abc", "", "x12"})
    {
        type(text);
        EXPECT_EQ(master->getValue(), full) << text;
        // A blackout reaches the wire within a frame or two.
        EXPECT_FALSE(program.dmx.waitForChannel(1, 0, 1000)) << text;
    }
    type("40");
    EXPECT_TRUE(program.dmx.waitForChannel(1, 102)) << (int)program.dmx.last[0];
}
