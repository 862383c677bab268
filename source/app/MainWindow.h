#pragma once

#include "app/AppSubsystems.h"
#include "app/ProgramCommandContext.h"
#include "commandline/CliPanel.h"
#include "ui/ColouredBox.h"
#include "ui/SnapWindow.h"
#include "ui/TalvoLookAndFeel.h"

#include <array>
#include <vector>

// The program's first window: seven window buttons over the console panel. Its
// destructor is the shutdown order of the whole program.
class MainWindow : public SnapWindow,
                   public juce::FileDragAndDropTarget,
                   public juce::Button::Listener,
                   private CliPanel::Listener,
                   private SnapWindow::Owner,
                   private juce::FocusChangeListener
{
public:
    // The window buttons in the order of their slots in the bar.
    enum Slot
    {
        librarySlot = 0,
        devicesSlot,
        programmerSlot,
        cuelistSlot,
        showControlSlot,
        monitorSlot,
        patchSlot,
        numSlots
    };

    // Opens `show`, or the last show when none is named.
    explicit MainWindow(AppSubsystems& subsystems, const juce::File& show = {});
    ~MainWindow() override;

    void buttonClicked(juce::Button*) override;
    void toggleWindow(int action);

    static void doResetWindows();

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void closeButtonPressed() override;
    // Raised, the keys on the window itself, as before any command: keys typed next
    // meet the show's keyboard triggers, and Escape starts a command. Nothing inside it
    // (a button last clicked, the command line) takes them from the window's own late
    // focus-in.
    void takeKeysBack() override;
    // Raised, with the keys on the command line, as after Escape.
    void giveKeysToCommandLine() override;
    void focusLost(FocusChangeType cause) override;
    bool keyStateChanged(bool isKeyDown) override;
    bool isCommandLine(const juce::Component& c) const override;
    void resized() override;
    void lookAndFeelChanged() override;

    bool doFileOpen(const juce::File& show);
    void closeAllDocuments();

    // A show without patched fixtures: the patch window opens (its button on), comes
    // to the front, and a box tells the user to patch first.
    void showPatchHint();
    // The About box: the program's description and rights line.
    static void doHelpAbout();
    static juce::String patchHintText();

    // A patch line needs the patch window: it opens whatever else is open, its
    // button on without notification, and comes to the front with the focus.
    void openPatchWindowForCommand();
    // Opens the cuelist in the editor: the open editor first offers to save what it
    // holds; a closed one is opened.
    void openCuelistEditor(int cuelistId);

    // Edits a look in the programmer: an open one asks to save its contents first
    // (and keeps them on Cancel); otherwise the window opens with its button on,
    // unless the patch window is open: a box says so and false is returned.
    bool createProgrammerWindow(int lookId);

    juce::TextButton& getButton(Slot slot);
    CliPanel& getConsolePanel() { return *consolePanel; }

    // Called by a show window's destructor: unless the main window is closing, its
    // button goes off without notification and its pointer becomes null.
    static void showWindowDestroyed(SnapWindow* window);

    bool isClosing = false;
    juce::String currentShowPath;

private:
    void resetWindowLayoutRequested() override { doResetWindows(); }
    // The player started with no show ever opened: says so and ends the process.
    [[noreturn]] static void endPlayerWithoutShow();
    // Ends the player at once with status 0, when no show could be opened.
    [[noreturn]] static void endPlayer();
    void snapWindowClosed(SnapWindow* window) override { showWindowDestroyed(window); }
    void globalFocusChanged(juce::Component* focused) override;
    // The prompt asks for Escape, as the keys are not on the command line.
    void showUnstartedPrompt();
    // The keys were taken back: the window's focus-in from the X server, still to come,
    // would give them to what had them when it lost it.
    bool keysClaimedBack = false;
    juce::uint32 keysClaimedAt = 0;
    static constexpr juce::uint32 claimMs = 2000;

    struct WindowSlot
    {
        juce::TextButton* button;
        SnapWindow** pointer;
        int action;
    };
    WindowSlot* findSlot(juce::Button* button);
    void openWindow(WindowSlot& slot, Slot index);
    // The programmer, the cuelist editor and show control wait for the patch window
    // to close: true, after a box that says so, while it is open.
    static bool refusedWhilePatching(Slot index);
    // Creates the slot's window without the button's checks.
    void createSlotWindow(WindowSlot& slot, Slot index);
    void closeWindow(WindowSlot& slot, Slot index);
    // The narrowest width at which the button's whole text shows.
    static int narrowestTextWidth(juce::TextButton& button, int height);
    // Consecutive items in rows no wider than rowWidth, 10 px apart.
    static std::vector<std::vector<size_t>> wrapIntoRows(const std::vector<int>& widths, int rowWidth);
    static constexpr int buttonHeight = 30;

    AppSubsystems& subsystems;
    juce::TextButton libraryButton, devicesButton, programmerButton, cuelistButton, showControlButton,
        monitorButton, patchButton;
    ProgramCommandContext commandContext;
    CliPanel* consolePanel = nullptr;
    juce::Component* buttonBar = nullptr;
    ColouredBox* contentBox = nullptr;
    std::array<WindowSlot, numSlots> slots;
    // The Show Control window's own look; lives while that window may use it.
    std::unique_ptr<ShowControlLookAndFeel> showControlLookAndFeel;
};
