/*
 * Drives the application shell from start-up to quit with fake subsystems and checks its windows,
 * prompts, console text and shutdown order. A test sets fields of the fixture's TestSubsystems,
 * calls startUp, then acts through mainWindow or AppShell and reads the outcome from the global
 * window pointers, the buttons and ScriptedPrompts. The shell holds a pointer to the same
 * TestSubsystems, so fields changed after start-up still count. Fake windows and recorded shutdown
 * steps write to one shared log, which gives their order relative to each other. TearDown brings
 * the shell down again, because its state is global and would reach the next test.
 */
#include "app/MainWindow.h"
#include "app/AppGlobals.h"
#include "app/ProgramRemoteTargets.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "base/TermMsg.h"
#include "commandline/CliPanel.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureImport.h"
#include "remote/TalvoEventHandler.h"
#include "support/ButtonTextFits.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/TalvoLookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Null unless a test wants the order of events. FakeShowWindow and TestSubsystems::record append
// to the same vector, so window destructions and shutdown steps end up in one sequence.
std::vector<juce::String>* destroyedLog = nullptr;

// A stand-in for a show window that is not built yet; it keeps the destructor
// contract of the real ones.
class FakeShowWindow : public SnapWindow
{
public:
    explicit FakeShowWindow(SnapWindowType type, const juce::String& name) : SnapWindow(type, name) {}
    ~FakeShowWindow() override
    {
        // The window's name is the slot's text from slotNames, so a log entry such as "Library"
        // tells which window went and when.
        if (destroyedLog != nullptr)
            destroyedLog->push_back(getName());
        // Reports the window's end to MainWindow. Tests that delete or toggle a window away then
        // expect its global pointer to be null and its button to be off.
        MainWindow::showWindowDestroyed(this);
    }
    void closeButtonPressed() override {}
};

// Indexed by MainWindow::Slot and used twice: as the expected button texts and as the names of the
// fake windows. The shutdown test compares those names, so a changed text must be changed there
// too.
const char* const slotNames[] = {"Library",      "Device Browser", "Programmer",    "Cuelist",
                                 "Show Control", "DMX Output",     "Patch Fixtures"};

// Runs parallel to slotNames: index 6 gives snapPatchWindow here and "Patch Fixtures" there.
// Reordering one array without the other gives fake windows the wrong type for their name.
const SnapWindowType slotTypes[] = {snapLibraryWindow, snapDeviceBrowser,     snapProgrammerWindow,
                                    snapCuelistEditor, snapShowControlWindow, snapDmxOutputWindow,
                                    snapPatchWindow};

// The shell's subsystems with a show, an engine and windows that are stand-ins where
// a test says so, and each shutdown step recorded instead of run.
struct TestSubsystems : AppSubsystems
{
    bool showIsOpen() override { return showOpen; }
    int engineLayerCount() override { return layers; }
    bool openShow(const juce::File& show) override
    {
        // With no function set, the call goes to the real openShow, whose console line two of the
        // tests check.
        return open ? open(show) : AppSubsystems::openShow(show);
    }
    void closeAllDocuments() override { record("closeAllDocuments"); }
    // Ignores the slot: either every window can be built or none can.
    bool hasWindow(int) override { return fakeWindows; }
    SnapWindow* createWindow(int slot) override
    {
        return fakeWindows ? new FakeShowWindow(slotTypes[slot], slotNames[slot]) : nullptr;
    }
    void stopEngineThread(int timeoutMs) override
    {
        // The timeout becomes part of the entry, so the shutdown test checks its value as well as
        // the step's place. The entry is written before the hook runs, and the hook may block
        // until a thread has ended.
        record("stopEngineThread " + juce::String(timeoutMs));
        if (onStopEngine)
            onStopEngine();
    }
    void deleteScriptEngine() override
    {
        // The entry depends on whether the console panel still exists at this moment, which lets
        // the log prove that the panel went before the script engine.
        record(cliPanelPtr == nullptr ? "deleteScriptEngine (console gone)" : "deleteScriptEngine");
    }
    void deleteDmxEngine() override { record("deleteDmxEngine"); }
    // No wing driver here: its sockets and thread belong to the program's own run.
    void startWingDriver() override { ++wingDriverStarts; }
    void deleteWingDriver() override { record("deleteWingDriver"); }
    void deleteEventHandler() override
    {
        record("deleteEventHandler");
        // Unlike the other deletions, this one is also carried out: the shell creates a real event
        // handler at start-up, and a test expects its pointer to be null after quitting.
        AppSubsystems::deleteEventHandler();
    }
    void deleteShowDatabase() override { record("deleteShowDatabase"); }
    void deleteFixtureProxies() override { record("deleteFixtureProxies"); }

    void record(const juce::String& step)
    {
        if (destroyedLog != nullptr)
            destroyedLog->push_back(step);
    }

    // The defaults describe a bare shell: no show, nothing playing and no windows to build.
    bool showOpen = false;
    int layers = 0;
    int wingDriverStarts = 0;
    bool fakeWindows = false;
    // Replaces openShow when set; its result says whether the show was opened.
    std::function<bool(const juce::File&)> open;
    std::function<void()> onStopEngine;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Console text outlives a single test. The start-up test compares the whole log, so lines
        // left from an earlier test would break it.
        ConsoleLog::resetForTesting();
        setConsoleAttached(true);
        // A fixed user area in place of the real screen's, so the bounds expected after a layout
        // reset do not depend on the display the tests run on.
        SnapWindow::userAreaProvider = [] { return juce::Rectangle<int>(0, 25, 1920, 1055); };
    }
    void TearDown() override
    {
        // A test that has quit by itself has no main window left; for the others the quit comes
        // first, then the shutdown.
        if (mainWindow != nullptr)
            AppShell::quitRequested();
        AppShell::shutdown();
        SnapWindow::userAreaProvider = nullptr;
        destroyedLog = nullptr;
        ConsoleLog::resetForTesting();
    }

    // Called before startUp by the tests that need windows. Without it the buttons stay disabled,
    // as the start-up test expects.
    void installFakeWindows() { subsystems.fakeWindows = true; }
    void startUp() { AppShell::startUp(nullptr, false, &subsystems); }

    static juce::TextButton& button(MainWindow::Slot slot) { return mainWindow->getButton(slot); }

    // Declared before the subsystems, so it is constructed first and destroyed last.
    TempShellHome home;
    TestSubsystems subsystems;
};
} // namespace

TEST_F(MainWindowTest, StartUpConsoleOrderAndLayout)
{
    // Stored before startUp because start-up reads it to load the last show.
    settingsProps().setValue("lastShow", "/shows/Last Show.omb");
    startUp();
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_NE(cliPanelPtr, nullptr);
    cliPanelPtr->refreshLogView();

    // trimEnd touches the end of the text and nothing else, so the blank third line still counts
    // in the comparison.
    const auto lines = juce::StringArray::fromLines(cliPanelPtr->logView.getText().trimEnd());
    const juce::StringArray expected{"********** Ombra | build 1.9.4",
                                     "********** " + getRightsLine(),
                                     " ",
                                     "Initialising application...",
                                     "Language set to English",
                                     "[Show] Opening show files is not available yet: /shows/Last Show.omb",
                                     "Loaded last show: /shows/Last Show.omb",
                                     "Ready!"};
    EXPECT_EQ(lines, expected);

    // Seven buttons in slot order, 10 px apart, sharing the row by what their texts
    // need: each shows its whole text, at the default width and at 710.
    EXPECT_EQ(mainWindow->getName(), "Ombra");
    // setSize takes the outer width while the layout works on the content width. The difference is
    // added back below so that the content comes out at exactly 710.
    const int border = mainWindow->getWidth() - mainWindow->getContentComponent()->getWidth();
    for (int width : {mainWindow->getContentComponent()->getWidth(), 710})
    {
        mainWindow->setSize(width + border, 500);
        ASSERT_EQ(mainWindow->getContentComponent()->getWidth(), width);
        // The expected left edge of the next button: a button that ends at 100 puts the next one
        // at 110.
        int x = 10;
        for (int i = 0; i < MainWindow::numSlots; ++i)
        {
            auto& b = button(static_cast<MainWindow::Slot>(i));
            EXPECT_EQ(b.getButtonText(), slotNames[i]);
            EXPECT_EQ(b.getX(), x) << slotNames[i];
            EXPECT_EQ(b.getY(), 10) << slotNames[i];
            EXPECT_EQ(b.getHeight(), 30) << slotNames[i];
            EXPECT_TRUE(buttonTextFits(b)) << slotNames[i] << " at " << width;
            EXPECT_FALSE(b.getToggleState());
            EXPECT_FALSE(b.isEnabled()) << "no window built yet for " << slotNames[i];
            x = b.getRight() + 10;
        }
        // After the loop x is 10 past the last button's right edge, so x - 10 is that edge and
        // must lie inside the content.
        EXPECT_LE(x - 10, width);
    }
    mainWindow->setSize(710 + border, 500);
    // The console starts at 40, right below the button row (10 px margin plus 30 px height), and
    // takes the remaining height.
    EXPECT_EQ(cliPanelPtr->getBounds(),
              juce::Rectangle<int>(0, 40, 710, mainWindow->getContentComponent()->getHeight() - 40));
    EXPECT_EQ(cliPanelPtr->promptLabel.getText(), "Press ESC to start command");
    EXPECT_EQ(cliPanelPtr->layoutButton.getButtonText(), "Default layout");
    EXPECT_EQ(cliPanelPtr->helpButton.getButtonText(), "?");
    EXPECT_EQ(lf, &juce::LookAndFeel::getDefaultLookAndFeel());
}

TEST_F(MainWindowTest, NoShowFoundWithoutAnOpenShow)
{
    // Windows could be built here, so the refusals below come from the missing show and not from
    // missing windows.
    installFakeWindows();
    startUp();
    ScriptedPrompts prompts;
    // Actions 3 to 9 cover the seven windows but do not follow the slot order: show control is
    // slot 4 and action 9, patch is slot 6 and action 7.
    for (int action = 3; action <= 9; ++action)
        mainWindow->toggleWindow(action);
    ASSERT_EQ(prompts.count(), 7u);
    EXPECT_EQ(prompts.requests()[0].title, "No show found!");
    EXPECT_EQ(prompts.requests()[0].text,
              "Open or create a show first (from the File menu), or drag a show file onto the main window.");
    EXPECT_EQ(prompts.requests()[0].icon, PromptRequest::Icon::none);
    for (int i = 0; i < MainWindow::numSlots; ++i)
        EXPECT_FALSE(button(static_cast<MainWindow::Slot>(i)).getToggleState());
    for (auto* w : {libraryWindow, devicesWindow, programmerWindow, cuelistWindow, showControlWindow,
                    monitorWindow, patchWindow})
        EXPECT_EQ(w, nullptr);
}

TEST_F(MainWindowTest, PatchWindowExclusionRules)
{
    installFakeWindows();
    subsystems.showOpen = true;
    // A reference to the field the shell asks through engineLayerCount, so changing it takes
    // effect at the next toggle.
    int& layers = subsystems.layers;
    startUp();
    ScriptedPrompts prompts;

    mainWindow->toggleWindow(5); // programmer
    ASSERT_NE(programmerWindow, nullptr);
    EXPECT_TRUE(button(MainWindow::programmerSlot).getToggleState());
    EXPECT_TRUE(button(MainWindow::programmerSlot).isEnabled());

    mainWindow->toggleWindow(7); // patch: refused while the programmer is open
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Close windows first!");
    EXPECT_EQ(
        prompts.requests()[0].text,
        "Please close programmer, cuelist editor & show control windows before opening the patch window.");
    EXPECT_EQ(patchWindow, nullptr);
    EXPECT_FALSE(button(MainWindow::patchSlot).getToggleState());
    EXPECT_NE(programmerWindow, nullptr);

    mainWindow->toggleWindow(5); // closes the programmer
    EXPECT_EQ(programmerWindow, nullptr);
    mainWindow->toggleWindow(7);
    ASSERT_NE(patchWindow, nullptr);

    struct Refusal
    {
        int action;
        MainWindow::Slot slot;
        const char* text;
    };
    const Refusal refusals[] = {
        {5, MainWindow::programmerSlot, "Please close the patch window before opening the programmer."},
        {6, MainWindow::cuelistSlot, "Please close the patch window before opening the cuelist editor."},
        {9, MainWindow::showControlSlot, "Please close the patch window before opening show control."},
    };
    for (const auto& r : refusals)
    {
        // Drops the earlier requests, so that count 1 and requests()[0] refer to this refusal
        // alone.
        prompts.clear();
        mainWindow->toggleWindow(r.action);
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].title, "Close patch window first!");
        EXPECT_EQ(prompts.requests()[0].text, r.text);
        EXPECT_FALSE(button(r.slot).getToggleState());
    }
    EXPECT_EQ(programmerWindow, nullptr);
    EXPECT_EQ(cuelistWindow, nullptr);
    EXPECT_EQ(showControlWindow, nullptr);

    // Windows without exclusions open beside the patch window.
    mainWindow->toggleWindow(3);
    mainWindow->toggleWindow(8);
    EXPECT_NE(libraryWindow, nullptr);
    EXPECT_NE(monitorWindow, nullptr);

    // A window closed by itself switches its button off.
    delete patchWindow;
    EXPECT_EQ(patchWindow, nullptr);
    EXPECT_FALSE(button(MainWindow::patchSlot).getToggleState());

    // Show control asks before it stops a playing show; "No" keeps it.
    mainWindow->toggleWindow(9);
    ASSERT_NE(showControlWindow, nullptr);
    // FakeShowWindow sets no look and feel of its own, so this one was given to it from outside
    // the class.
    EXPECT_NE(dynamic_cast<ShowControlLookAndFeel*>(&showControlWindow->getLookAndFeel()), nullptr);
    layers = 2;
    prompts.clear();
    // Answers are button indices: 0 is "Yes" and 1 is "No".
    prompts.queueAnswer(1);
    mainWindow->toggleWindow(9);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Really stop show?");
    EXPECT_NE(showControlWindow, nullptr);
    EXPECT_TRUE(button(MainWindow::showControlSlot).getToggleState());
    // With no engine layers the show does not count as playing, so the same action closes the
    // window without a question.
    layers = 0;
    prompts.clear();
    mainWindow->toggleWindow(9);
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(showControlWindow, nullptr);

    // Actions outside 3..9 do nothing.
    mainWindow->toggleWindow(10);
    mainWindow->toggleWindow(2);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(MainWindowTest, DroppedFilesAndSecondLaunch)
{
    std::vector<juce::String> opened;
    const juce::String failing = "/shows/two.omb";
    subsystems.open = [&](const juce::File& f)
    {
        // Logged before the result is decided, so a show that fails to open appears in the list
        // too.
        opened.push_back(f.getFullPathName());
        return f.getFullPathName() != failing;
    };
    startUp();

    // One show file among the dragged files is enough, and the case of its extension does not
    // matter.
    EXPECT_FALSE(mainWindow->isInterestedInFileDrag({"/a/readme.txt", "/a/b.png"}));
    EXPECT_TRUE(mainWindow->isInterestedInFileDrag({"/a/readme.txt", "/a/SHOW.OMB"}));

    mainWindow->filesDropped({"/shows/one.omb", "/shows/notes.txt", "/shows/two.omb"}, 0, 0);
    // Dropped files are tried from last to first: two.omb fails, notes.txt is skipped, then
    // one.omb opens and becomes the current show.
    EXPECT_EQ(opened, (std::vector<juce::String>{"/shows/two.omb", "/shows/one.omb"}));
    EXPECT_EQ(mainWindow->currentShowPath, "/shows/one.omb");

    EXPECT_EQ(AppShell::showFileFromCommandLine("  "), juce::File());

    // A second launch's quoted path reaches doFileOpen without the quotes.
    opened.clear();
    AppShell::openFromCommandLine("\"/shows/My Show.omb\"");
    EXPECT_EQ(opened, (std::vector<juce::String>{"/shows/My Show.omb"}));

    // Without show files built yet, doFileOpen logs the path.
    subsystems.open = nullptr;
    // Takes away what start-up and the earlier openings logged, so the comparison below sees one
    // line and nothing else.
    takePendingConsoleText();
    AppShell::openFromCommandLine("/shows/Next.omb");
    EXPECT_EQ(takePendingConsoleText(), "[Show] Opening show files is not available yet: /shows/Next.omb\n");
}

TEST_F(MainWindowTest, QuitAsksWhilePlayingThenShutsDownInOrder)
{
    installFakeWindows();
    std::vector<juce::String> order;
    destroyedLog = &order;

    // A stand-in engine thread that logs until it is stopped.
    std::atomic<bool> engineRunning{true};
    // Keeps logging from a second thread through the refused quit and into the real one, so
    // messages arrive while the shell begins to shut down.
    std::thread engine(
        [&]
        {
            while (engineRunning)
            {
                TermMsg("[DMX engine] frame");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    subsystems.showOpen = true;
    subsystems.layers = 3;
    subsystems.onStopEngine = [&]
    {
        // The flag must fall before the join, or the loop would never end and the join would wait
        // forever. After the join no engine message can arrive while the windows are being
        // destroyed.
        engineRunning = false;
        engine.join();
    };

    startUp();
    // Every show window open at once (set directly: the buttons' rules would refuse some).
    SnapWindow** pointers[] = {&libraryWindow,     &devicesWindow, &programmerWindow, &cuelistWindow,
                               &showControlWindow, &monitorWindow, &patchWindow};
    // The pointer list is in slot order, because index i picks both the pointer and the window
    // that createWindow builds for it.
    for (int i = 0; i < MainWindow::numSlots; ++i)
        *pointers[i] = subsystems.createWindow(i);
    settingsProps().setValue("recentShows", "/shows/a.omb");

    ScriptedPrompts prompts;
    prompts.queueAnswer(1); // "No"
    EXPECT_FALSE(AppShell::quitRequested());
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Really close OMBRA?");
    EXPECT_EQ(prompts.requests()[0].text,
              "Do you really want to close OMBRA? This will stop all active cues & cuelists!");
    EXPECT_EQ(prompts.requests()[0].buttons, juce::StringArray({"Yes", "No"}));
    EXPECT_NE(mainWindow, nullptr);
    // The refused quit must not have run a single shutdown step. Start-up records none either, so
    // the log is still empty.
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(engineRunning);

    // Nothing is queued for this second question, so the prompt takes the first button.
    EXPECT_TRUE(AppShell::quitRequested()); // "Yes"
    EXPECT_EQ(mainWindow, nullptr);
    // Plain names are entries from window destructors, the rest are recorded steps. Documents
    // close and the engine thread stops while the windows still exist; the engine, event handler
    // and database go after the windows.
    const std::vector<juce::String> expected{"closeAllDocuments",
                                             "stopEngineThread 3000",
                                             "Patch Fixtures",
                                             "Show Control",
                                             "Device Browser",
                                             "Library",
                                             "DMX Output",
                                             "Programmer",
                                             "Cuelist",
                                             "deleteScriptEngine (console gone)",
                                             "deleteDmxEngine",
                                             "deleteWingDriver",
                                             "deleteEventHandler",
                                             "deleteShowDatabase",
                                             "deleteFixtureProxies"};
    EXPECT_EQ(order, expected);
    for (auto* p : pointers)
        EXPECT_EQ(*p, nullptr);

    // The settings were written after everything else was gone.
    EXPECT_EQ(StoredSettings::getInstanceWithoutCreating(), nullptr);
    // Reads the file from disk through a new object, since the settings instance is gone by now.
    // Finding the value proves that the quit saved it.
    juce::PropertiesFile written(home.settingsFile(), StoredSettings::fileOptions());
    EXPECT_EQ(written.getValue("recentShows"), "/shows/a.omb");
    EXPECT_TRUE(written.containsKey("swatchColour23"));
}

// The question needs both an open show and running engine layers. The first half has a show
// without layers, the second has layers without a show, and neither asks.
TEST_F(MainWindowTest, QuitWithoutAPlayingShowAsksNothing)
{
    subsystems.showOpen = true;
    startUp();
    ScriptedPrompts prompts;
    EXPECT_TRUE(AppShell::quitRequested());
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(mainWindow, nullptr);

    subsystems.showOpen = false;
    subsystems.layers = 5;
    // A second start in the same test works because the accepted quit has already taken the whole
    // shell down.
    startUp();
    EXPECT_TRUE(AppShell::quitRequested());
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(MainWindowTest, DefaultLayoutMovesEveryWindowOnYes)
{
    installFakeWindows();
    startUp();
    // Set directly, because no show is open and toggleWindow would refuse.
    libraryWindow = subsystems.createWindow(MainWindow::librarySlot);
    mainWindow->setTopLeftPosition(400, 300);
    libraryWindow->setTopLeftPosition(50, 60);

    ScriptedPrompts prompts;
    prompts.queueAnswer(1);
    MainWindow::doResetWindows();
    // The main window was moved to a known place first, so an unchanged position shows that "No"
    // moved nothing.
    EXPECT_EQ(mainWindow->getPosition(), juce::Point<int>(400, 300));
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Reset window layout");

    MainWindow::doResetWindows();
    // The main window goes to the top left of the 1920 x 1055 user area, whose top is at 25. The
    // library fills the height at the right edge: 1632 + 288 = 1920.
    EXPECT_EQ(mainWindow->getBounds(), juce::Rectangle<int>(0, 25, 576, 316));
    EXPECT_EQ(libraryWindow->getBounds(), juce::Rectangle<int>(1632, 25, 288, 1055));
}

TEST_F(MainWindowTest, QuitIsRefusedWhileAFixtureImportRuns)
{
    startUp();
    {
        // The import counts as running for the lifetime of this object. The inner braces end it,
        // and the same quit request then succeeds.
        FixtureImport::BusyScope importing;
        takePendingConsoleText();
        EXPECT_FALSE(AppShell::quitRequested());
        EXPECT_NE(mainWindow, nullptr);
        EXPECT_TRUE(takePendingConsoleText().contains("A fixture import is running"));
    }
    EXPECT_TRUE(AppShell::quitRequested());
    EXPECT_EQ(mainWindow, nullptr);
}

TEST_F(MainWindowTest, QuittingClosesTheHelpWindows)
{
    startUp();
    // A plain component takes the place of the web view, so the help windows open without a
    // browser engine.
    HtmlHelpWindow::setWebViewFactory(
        [](const juce::String&, juce::String&) -> std::unique_ptr<juce::Component>
        { return std::make_unique<juce::Component>("fake web view"); });
    ASSERT_NE(HtmlHelpWindow::show(mainWindow, "CliHelp.html"), nullptr);
    ASSERT_NE(HtmlHelpWindow::show(mainWindow, "DmxOutputHelp.html"), nullptr);
    EXPECT_TRUE(AppShell::quitRequested());
    for (auto* window : snapWindows)
        EXPECT_EQ(dynamic_cast<HtmlHelpWindow*>(window), nullptr);
    // The factory is global, so it is put back for later tests.
    HtmlHelpWindow::setWebViewFactory(nullptr);
}

// The event handler exists from start-up to shutdown, engine layers sign up with it,
// and remote-control actions reach the main window's buttons.
TEST_F(MainWindowTest, EventHandlerLivesFromStartUpToShutdownAndReachesTheWindowButtons)
{
    installFakeWindows();
    subsystems.showOpen = true;
    startUp();
    ASSERT_NE(talvoEventHandler, nullptr);
    EXPECT_EQ(EventObserverRegistry::installed(), talvoEventHandler);
    EXPECT_EQ(subsystems.wingDriverStarts, 1); // the main window looks for wings once built

    struct AskedLayer : DmxEngineLayer
    {
        using DmxEngineLayer::DmxEngineLayer;
        // Counts how often the handler asks this layer.
        bool handleEvent(TalvoEvent*) override
        {
            ++asked;
            return true;
        }
        int asked = 0;
    };
    TalvoEventKbd key({65, 0, 0}, true);
    {
        // The engine is declared first, so the layer is destroyed before the engine it was built
        // with.
        DmxEngine engine;
        AskedLayer layer(&engine);
        talvoEventHandler->updateObs(&key);
        EXPECT_EQ(layer.asked, 1);
    }
    // Had the layer not signed off in its destructor, this call would reach a destroyed object.
    talvoEventHandler->updateObs(&key); // the deleted layer signed off

    ProgramRemoteTargets targets;
    // Takes the same action numbers as MainWindow::toggleWindow, and a second call with the same
    // number closes the window again.
    targets.toggleWindow(8); // DMX output
    EXPECT_NE(monitorWindow, nullptr);
    EXPECT_TRUE(button(MainWindow::monitorSlot).getToggleState());
    targets.toggleWindow(8);
    EXPECT_EQ(monitorWindow, nullptr);

    EXPECT_TRUE(AppShell::quitRequested());
    EXPECT_EQ(talvoEventHandler, nullptr);
    EXPECT_EQ(EventObserverRegistry::installed(), nullptr);
}
