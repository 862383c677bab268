#include "app/AppGlobals.h"
#include "app/LibraryWindowLinks.h"
#include "app/MainWindow.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "base/TermMsg.h"
#include "commandline/CliPanel.h"
#include "database/LookModel.h"
#include "database/PatchedFixtureModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "programmer/AttributePanel.h"
#include "programmer/FxParameter.h"
#include "programmer/FxStrip.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "programmer/RecorderComponent.h"
#include "programmer/SimpleEditor.h"
#include "scripting/PythonEngine.h"
#include "support/ShellTestSupport.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "windows/DevicesWindow.h"
#include "windows/LibraryPanel.h"
#include "windows/LibraryTree.h"
#include "windows/LibraryWindow.h"

#include <gtest/gtest.h>

namespace
{
// The shell on a show that the test made: nothing is opened or torn down by it.
struct ShowSubsystems : AppSubsystems
{
    bool showIsOpen() override { return true; }
    int engineLayerCount() override { return 0; }
    void closeAllDocuments() override {}
    void startWingDriver() override {}
    void stopEngineThread(int) override {}
    void deleteScriptEngine() override {}
    void deleteDmxEngine() override {}
    void deleteWingDriver() override {}
    void deleteShowDatabase() override {}
    void deleteFixtureProxies() override {}
};

class ProgrammerOpeningTest : public StarterLibraryTest
{
protected:
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        PatchedFixtureModel p;
        p.createPatchedFixture(9000101, 0, 0, 1, "Dimmer 1");
        FixtureProxyFactory::getInstance()->initialiseFactory();
        for (const char* name : {"First", "Second"})
        {
            LookModel look;
            ASSERT_TRUE(look.createLook(name, "", false, -1));
            looks.push_back(look.id);
        }
        ConsoleLog::resetForTesting();
        setConsoleAttached(true);
        SnapWindow::userAreaProvider = [] { return juce::Rectangle<int>(0, 25, 1920, 1055); };
        AppShell::startUp(nullptr, false, &subsystems);
        ASSERT_NE(mainWindow, nullptr);
    }
    void TearDown() override
    {
        if (mainWindow != nullptr)
            AppShell::quitRequested();
        AppShell::shutdown();
        SnapWindow::userAreaProvider = nullptr;
        ConsoleLog::resetForTesting();
        PythonEngine::deleteInstance();
        FixtureProxyFactory::deleteInstance();
        DevicesWindow::deleteHighlightLayer(); // it plays in the engine
        DmxEngine::deleteInstance();
        StarterLibraryTest::TearDown();
    }
    juce::TextButton& button() { return mainWindow->getButton(MainWindow::programmerSlot); }

    // Types the line into the console's input line as the event handler hands keys
    // over, then Return; true when the line was carried out (echoed).
    ::testing::AssertionResult enter(const juce::String& line)
    {
        auto& input = cliPanelPtr->cmdText;
        for (const auto c : line)
        {
            TalvoEventKbd key({(int)c, 0, (int32_t)c}, true);
            input.handleEvent(&key);
        }
        TalvoEventKbd ret({juce::KeyPress::returnKey, 0, 0}, true);
        const auto echoed = [] { return ConsoleLog::consoleText(); };
        const auto before = echoed();
        input.handleEvent(&ret);
        // Other threads log beside it (the script engine's start): the echo is one of
        // the lines the Return added, not necessarily the last.
        const auto after = echoed();
        const auto added = after.startsWith(before) ? after.substring(before.length()) : after;
        if (juce::StringArray::fromLines(added).contains(line))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the Return added to the console: " << added.getLastCharacters(300);
    }
    int output(int channel)
    {
        auto* engine = DmxEngine::instance();
        engine->calculateFrame();
        return engine->getOutFrame()[(size_t)channel];
    }
    void openDeviceBrowser()
    {
        mainWindow->getButton(MainWindow::devicesSlot).setToggleState(true, juce::sendNotificationSync);
        ASSERT_NE(DevicesWindow::current(), nullptr);
    }

    TempShellHome home;
    ShowSubsystems subsystems;
    LibraryWindowLinks links;
    std::vector<int> looks;
};
} // namespace

TEST_F(ProgrammerOpeningTest, TheLibraryOpensALookAndAnOpenProgrammerAsksBeforeLoadingAnother)
{
    links.openLook(looks[0]);
    auto* window = ProgrammerWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(programmerWindow, window);
    EXPECT_TRUE(button().getToggleState());
    auto& panel = window->getPanel();
    EXPECT_EQ(panel.getLookId(), looks[0]);

    // Unchanged contents give way at once.
    links.openLook(looks[1]);
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(panel.getLookId(), looks[1]);

    panel.contentsChanged();
    prompts.queueAnswer(2); // Cancel
    links.openLook(looks[0]);
    EXPECT_EQ(panel.getLookId(), looks[1]);
    EXPECT_TRUE(panel.isModified());
    prompts.queueAnswer(1); // No
    links.openLook(looks[0]);
    EXPECT_EQ(ProgrammerWindow::current(), window);
    EXPECT_EQ(panel.getLookId(), looks[0]);
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE IsTemp=1"), 1);
}

TEST_F(ProgrammerOpeningTest, TheProgrammerButtonAsksBeforeClosingAndCancelKeepsTheWindow)
{
    EXPECT_TRUE(button().isEnabled());
    button().setToggleState(true, juce::sendNotificationSync);
    auto* window = ProgrammerWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getPanel().getLookId(), -1);
    window->getPanel().contentsChanged();

    prompts.queueAnswer(0); // "Save as cue"
    prompts.queueAnswer(1); // then Cancel in the dialog
    button().setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(ProgrammerWindow::current(), window);
    EXPECT_TRUE(button().getToggleState());

    prompts.queueAnswer(2); // "Discard"
    button().setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(ProgrammerWindow::current(), nullptr);
    EXPECT_EQ(programmerWindow, nullptr);
    EXPECT_FALSE(button().getToggleState());
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE IsTemp=1"), 0);
}

TEST_F(ProgrammerOpeningTest, ATypedLevelOpensTheProgrammerOnTheLinesDevicesAndIsAnEdit)
{
    openDeviceBrowser();
    ASSERT_EQ(ProgrammerWindow::current(), nullptr);

    ASSERT_TRUE(enter("1 @ 50"));
    auto* window = ProgrammerWindow::current();
    ASSERT_NE(window, nullptr);
    auto& panel = window->getPanel();
    // The programmer took the line's device before the level was applied: 50 % of
    // 255 truncates to 127, and its Dimmer editor shows what was recorded.
    EXPECT_EQ(panel.getAttributePanel().getFixtureProxies().size(), 1u);
    EXPECT_EQ(output(0), 127);
    ASSERT_GE(panel.getAttributePanel().getNumEditors(), 1);
    auto* dimmer = dynamic_cast<SimpleEditor*>(panel.getAttributePanel().getEditor(0));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getSlider().getValue(), 127.0);

    // The level is an edit: closing asks before it throws the contents away.
    EXPECT_TRUE(panel.isModified());
    prompts.queueAnswer(2); // "Discard"
    window->closeButtonPressed();
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Programmer contents not yet saved");
    EXPECT_EQ(ProgrammerWindow::current(), nullptr);
}

TEST_F(ProgrammerOpeningTest, ATypedLevelOnAStoredCueTurnsSaveOn)
{
    openDeviceBrowser();
    links.openLook(looks[0]);
    auto& panel = ProgrammerWindow::current()->getPanel();
    ASSERT_FALSE(panel.getRecorder().saveBtn->isEnabled());
    ASSERT_TRUE(enter("1 @ 80"));
    EXPECT_TRUE(panel.isModified());
    EXPECT_TRUE(panel.getRecorder().saveBtn->isEnabled());
}

TEST_F(ProgrammerOpeningTest, EffectsFromTheLineOrTheRecorderKeepTheirControlsAndAreEdits)
{
    const auto macros = PythonEngine::defaultMacrosFolder();
    ASSERT_TRUE(macros.createDirectory());
    ASSERT_TRUE(macros.getChildFile("Glow.py").replaceWithText(
        "import _DmxApi as dmx\n"
        "if dmx.QueryParams():\n"
        "    dmx.AddParam(\"Level\", \"%\", 0.0, 1.0, 1.0, False)\n"
        "    dmx.QueryParamsComplete()\n"
        "else:\n"
        "    for d in range(dmx.GetNumSelDevices()):\n"
        "        dmx.SetDimmer(d, dmx.GetParamVal(\"Level\"))\n"));
    openDeviceBrowser();
    auto& devices = *DevicesWindow::current();

    // Typed: the line names no devices, so the selection and the new effect's
    // controls stay.
    links.openLook(looks[0]);
    auto& panel = ProgrammerWindow::current()->getPanel();
    devices.selectDevicesByNumber({1}, false);
    ASSERT_TRUE(enter("fx \"Glow\" 0.4"));
    EXPECT_EQ(devices.getSelectedDeviceNumbers(), std::vector<unsigned>{1});
    EXPECT_EQ(panel.getFxStrip().getParameters().size(), 1u);
    EXPECT_GT(panel.getFxStrip().getEffectTweakId(), 0);
    EXPECT_TRUE(panel.isModified());
    EXPECT_TRUE(panel.getRecorder().saveBtn->isEnabled());

    // From the recorder's "add effect" on unchanged contents.
    prompts.queueAnswer(1); // "No": the typed effect is not kept
    links.openLook(looks[1]);
    ASSERT_FALSE(panel.isModified());
    devices.selectDevicesByNumber({1}, false);
    panel.getRecorder().addEffect("/Glow.py");
    EXPECT_TRUE(panel.isModified());
    EXPECT_TRUE(panel.getRecorder().saveBtn->isEnabled());
}

// `fx` with typed values: the effect's controls and the output show what was typed
// and stored, also after the controls' own change messages have come in.
TEST_F(ProgrammerOpeningTest, ATypedEffectShowsAndPlaysTheTypedValues)
{
    const auto macros = PythonEngine::defaultMacrosFolder();
    ASSERT_TRUE(macros.createDirectory());
    ASSERT_TRUE(macros.getChildFile("Tint.py").replaceWithText(
        "import _DmxApi as dmx\n"
        "if dmx.QueryParams():\n"
        "    dmx.AddParam(\"Level\", \"%\", 0.0, 1.0, 1.0, False)\n"
        "    dmx.AddColourParam(\"Colour\", 255, 255, 255)\n"
        "    dmx.QueryParamsComplete()\n"
        "else:\n"
        "    for d in range(dmx.GetNumSelDevices()):\n"
        "        dmx.SetDimmer(d, dmx.GetParamVal(\"Level\"))\n"));
    openDeviceBrowser();
    links.openLook(looks[0]);
    auto& panel = ProgrammerWindow::current()->getPanel();
    DevicesWindow::current()->selectDevicesByNumber({1}, false);

    ASSERT_TRUE(enter("fx \"Tint\" 0.4"));
    pumpMessages(200);
    const auto& controls = panel.getFxStrip().getParameters();
    ASSERT_EQ(controls.size(), 2u);
    // The typed level, and the colour the script declared, as stored.
    EXPECT_EQ(controls[0]->getValue(), "0.400000");
    EXPECT_EQ(controls[1]->getValue(), "255:255:255");
    const auto stored = TalvoDatabase::getInstance()->readRows<juce::String>(
        "SELECT ParamValue FROM EffectParameters WHERE EffectID=(SELECT EffectID FROM Effects WHERE "
        "TweakID=?) ORDER BY ParamOrder",
        {panel.getFxStrip().getEffectTweakId()}, [](const CppSQLite3Query& q) { return q.getTextField(0); });
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_DOUBLE_EQ(stored[0].getDoubleValue(), 0.4);
    EXPECT_EQ(stored[1], "255:255:255");
    EXPECT_EQ(output(0), 102); // 40 % of 255
}

// The new cue and its contents are stored in one transaction whose last change is
// not on the looks: the open library must still hear of the new look at once.
TEST_F(ProgrammerOpeningTest, ACueSavedAsNewShowsInTheOpenLibraryAtOnce)
{
    mainWindow->getButton(MainWindow::librarySlot).setToggleState(true, juce::sendNotificationSync);
    auto* library = dynamic_cast<LibraryWindow*>(libraryWindow);
    ASSERT_NE(library, nullptr);
    openDeviceBrowser();
    ASSERT_TRUE(enter("1 @ 50"));
    auto& panel = ProgrammerWindow::current()->getPanel();

    prompts.queueTexts({"Opening", "", ""});
    prompts.queueAnswer(0);
    ASSERT_TRUE(panel.getRecorder().saveAsCue());
    LookModel saved;
    ASSERT_TRUE(saved.findLookByName("Opening", false));
    EXPECT_EQ(panel.getLookId(), saved.id);

    auto& tree = library->getPanel().getTree();
    tree.selectCue(saved.id);
    EXPECT_EQ(tree.getSelection(), (std::vector<LibraryEntry>{{libCue, saved.id, "2 : Opening"}}));
}

namespace
{
// The open programmer, counting the selection changes the Device Browser tells it of.
class CountingProgrammer : public DeviceSelectionListener
{
public:
    explicit CountingProgrammer(ProgrammerPanel& panel) : panel(panel) {}
    void deviceSelectionChanged() override
    {
        ++changes;
        panel.deviceSelectionChanged();
    }
    void refreshRecorder() override { panel.refreshRecorder(); }
    DmxEngineLayer* getEngineLayer() override { return panel.getEngineLayer(); }

    ProgrammerPanel& panel;
    int changes = 0;
};
} // namespace

// A long selection line pasted with the clipboard keys is one edit: the programmer
// hears of one new selection, not of one per pasted character, and the line runs.
TEST_F(ProgrammerOpeningTest, APastedLineIsOneEditWithOneSelection)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    PatchedFixtureModel p;
    for (int device = 2; device <= 4; ++device)
        p.createPatchedFixture(9000101, 0, device - 1, device, "Dimmer " + juce::String(device));
    FixtureProxyFactory::getInstance()->initialiseFactory();
    openDeviceBrowser();
    button().setToggleState(true, juce::sendNotificationSync);
    ASSERT_NE(ProgrammerWindow::current(), nullptr);
    auto& devices = *DevicesWindow::current();
    CountingProgrammer counter(ProgrammerWindow::current()->getPanel());

    // Typed and pasted with real keys into the command line, clicked first.
    XInput keys;
    ASSERT_TRUE(keys.available());
    auto& input = cliPanelPtr->cmdText;
    const auto runUntil = [](const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        while (!condition() && juce::Time::getMillisecondCounter() < end)
            pumpMessages(10);
        return condition();
    };
    ASSERT_TRUE(runUntil([&] { return input.isShowing(); }));
    // A loaded machine may map the window after the first click: clicked again.
    const auto lineHasTheKeys = [&]
    { return input.hasKeyboardFocus(false) && input.getPeer() != nullptr && input.getPeer()->isFocused(); };
    for (int attempt = 0; attempt < 10 && !lineHasTheKeys(); ++attempt)
    {
        pumpMessages(200);
        keys.click(input);
        const auto end = juce::Time::getMillisecondCounter() + 3000;
        while (!lineHasTheKeys() && juce::Time::getMillisecondCounter() < end)
            pumpMessages(10);
    }
    ASSERT_TRUE(lineHasTheKeys());
    keys.type("1");
    ASSERT_TRUE(runUntil([&] { return input.getText() == "1"; }));
    // " + 2 + 3 + 4 + 1 + 2 ..." and a level: 610 characters in all.
    juce::String pasted;
    for (int device = 2; pasted.length() < 600; device = device % 4 + 1)
        pasted << " + " << device;
    pasted << " @ 55";
    ASSERT_GE(pasted.length(), 604);
    juce::SystemClipboard::copyTextToClipboard(pasted);
    pumpMessages(100);
    devices.setCurrentProgrammer(&counter);
    counter.changes = 0;

    keys.press("v", true);
    EXPECT_TRUE(runUntil([&] { return input.getText() == "1" + pasted; })) << input.getText();
    pumpMessages(200);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(devices.getSelectedDeviceNumbers(), (std::vector<unsigned>{1, 2, 3, 4}));

    keys.press("Return");
    EXPECT_TRUE(runUntil([&] { return input.getText().isEmpty(); }));
    devices.setCurrentProgrammer(&ProgrammerWindow::current()->getPanel());
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(output(channel), 140) << channel; // 55 % of 255, truncated
}

// The programmer and the patch window are never open together, whichever way the
// programmer is asked for: with the patch window open every path is refused with the
// same box, the Programmer button stays off and a typed level changes nothing; with
// it closed every path opens the programmer.
TEST_F(ProgrammerOpeningTest, EveryPathToTheProgrammerWaitsForThePatchWindow)
{
    struct Path
    {
        const char* name;
        std::function<void()> open;
    };
    const Path paths[] = {
        {"button", [this] { button().setToggleState(true, juce::sendNotificationSync); }},
        {"menu or key mapping", [] { mainWindow->toggleWindow(5); }},
        // A level the line could carry out: it names a device the Device Browser shows.
        {"typed level",
         [this]
         {
             openDeviceBrowser();
             enter("1 @ 40");
         }},
        {"library", [this] { links.openLook(looks[0]); }},
    };
    for (const bool patchOpen : {true, false})
        for (const auto& path : paths)
        {
            SCOPED_TRACE(juce::String(path.name) +
                         (patchOpen ? ", patch window open" : ", patch window closed"));
            auto& patchButton = mainWindow->getButton(MainWindow::patchSlot);
            if (patchOpen)
            {
                patchButton.setToggleState(true, juce::sendNotificationSync);
                ASSERT_NE(patchWindow, nullptr);
            }
            prompts.clear();
            const auto logBefore = ConsoleLog::consoleText().length();
            path.open();

            if (patchOpen)
            {
                EXPECT_EQ(ProgrammerWindow::current(), nullptr);
                EXPECT_EQ(programmerWindow, nullptr);
                EXPECT_FALSE(button().getToggleState());
                ASSERT_EQ(prompts.count(), 1u);
                EXPECT_EQ(prompts.requests()[0].title, "Close patch window first!");
                EXPECT_EQ(prompts.requests()[0].text,
                          "Please close the patch window before opening the programmer.");
                EXPECT_NE(patchWindow, nullptr);
                EXPECT_EQ(output(0), 0);
                EXPECT_FALSE(ConsoleLog::consoleText().substring(logBefore).contains("not carried out"));
                patchButton.setToggleState(false, juce::sendNotificationSync);
                ASSERT_EQ(patchWindow, nullptr);
            }
            else
            {
                EXPECT_EQ(prompts.count(), 0u);
                auto* window = ProgrammerWindow::current();
                ASSERT_NE(window, nullptr);
                EXPECT_TRUE(button().getToggleState());
                if (window->getPanel().isModified())
                    prompts.queueAnswer(2); // "Discard"
                window->closeButtonPressed();
                ASSERT_EQ(ProgrammerWindow::current(), nullptr);
            }
        }
}
