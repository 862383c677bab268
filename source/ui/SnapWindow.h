#pragma once

#include "ui/ClickedFieldKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Chooses a window's default place; the numbers are stored nowhere but fixed.
enum SnapWindowType
{
    snapMainWindow = 0,
    snapLibraryWindow = 1,
    snapDeviceBrowser = 2,
    snapProgrammerWindow = 3,
    snapCuelistEditor = 4,
    snapShowControlWindow = 5,
    snapDmxOutputWindow = 6,
    snapPatchWindow = 7,
    snapHelpWindow = 8,
    snapConnectionDialog = 9,
    snapPreferencesWindow = 10,
    snapStandaloneExportWindow = 12
};

// The default bounds of a window of `type` on `userArea`; `current` for the types
// without a default place. The library's right column is 15 % of the width but no
// less than minimumLibraryWidth; the centre column takes what is left.
constexpr int minimumLibraryWidth = 288;
juce::Rectangle<int> defaultWindowBounds(int type, juce::Rectangle<int> userArea,
                                         juce::Rectangle<int> current);

// Where a window without a default place (a dialog, a help page, the preferences)
// opens: `window` unchanged when it covers no part of `mainWindow`, whose console and
// command line must stay in sight; otherwise moved beside the main window, to its
// right when at least minimumWidth fits there, else below it, narrowed or shortened to
// the room there and kept inside `area`.
juce::Rectangle<int> clearOfMainWindow(juce::Rectangle<int> window, juce::Rectangle<int> mainWindow,
                                       juce::Rectangle<int> area);

// Magnetic snapping of `proposed` against the other windows' bounds, in list order.
// `last` is the constrainer's previous result (tells a move from a resize).
struct SnapEdges
{
    bool top = false, left = false, bottom = false, right = false;
};
juce::Rectangle<int> snapWindowBounds(juce::Rectangle<int> proposed, juce::Rectangle<int> last,
                                      const juce::Array<juce::Rectangle<int>>& others, SnapEdges stretching,
                                      bool enabled);

class SnapWindow;

class SnapConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit SnapConstrainer(SnapWindow& owner) : owner(owner) {}

    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                     const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                     bool isStretchingBottom, bool isStretchingRight) override;

    juce::Rectangle<int> lastBounds;

private:
    SnapWindow& owner;
};

// The base of the program's top-level windows: registered in snapWindows, placed by
// type, its position kept per show, snapping to the other windows' edges.
class SnapWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    // The title-bar buttons (1 minimise, 2 maximise, 4 close) count in the player
    // only; the main program's windows have all three.
    SnapWindow(SnapWindowType type, const juce::String& name,
               int titleBarButtons = juce::DocumentWindow::allButtons, bool = true);
    ~SnapWindow() override;

    // The stored place (or the default one), pulled fully onto the screen. A window
    // with a default place takes it when its place was saved on a screen of another
    // size.
    void loadWindowBounds(bool useDefault);
    // Every stored window state goes through here: read, held to the screen's work
    // area and the minimum size, and only then given to the window. False (nothing
    // changed) for a text that is no window state.
    bool restoreWindowState(const juce::String& text);
    // A restored window is at least this large.
    static constexpr int minimumWidth = 300;
    static constexpr int minimumHeight = 200;
    // Moves the window wholly onto the user area of its display (shrinking it when
    // larger); a window restored or raised is always within reach.
    void pullOntoScreen();
    // A window that took no stored place moves off the main window (see
    // clearOfMainWindow); called once it has its size and first position. A window
    // placed by its caller whatever was stored (centred over it) asks for it always.
    void keepClearOfMainWindow(bool evenOverAStoredPlace = false);

    // Takes the keys back from a window of the program that closed while it held them
    // (see MainWindowKeys): raised, with the X focus and the keyboard focus, as if the
    // closed window had never opened.
    virtual void takeKeysBack() { toFront(true); }
    // Gives the keys to this window's command line, as the Escape that starts a command
    // does; a window without one takes them back.
    virtual void giveKeysToCommandLine() { takeKeysBack(); }
    // Whether the component is this window's command line or part of it.
    virtual bool isCommandLine(const juce::Component&) const { return false; }

    SnapWindowType getWindowType() const { return windowType; }
    const juce::String& getPositionSettingName() const { return positionSettingName; }
    bool hasUnsavedPosition() const { return positionChanged; }

    // Saves the position now when it changed and no mouse button is down.
    void savePositionIfChanged();

    void lookAndFeelChanged() override;
    void broughtToFront() override;
    void resized() override;
    void moved() override;

    // Positions are show settings (one row per window, named by
    // getPositionSettingName()); with no show open nothing is read or written.

    // Whoever opened the windows (the main window, whose buttons switch off when
    // their window goes) is told when one closes itself.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void snapWindowClosed(SnapWindow* window) = 0;
    };
    static void setOwner(Owner* newOwner) { owner = newOwner; }

    // The program's key listener: set at start-up before any window is made and
    // cleared at shutdown. Windows made while it is set add it and remove it again
    // when destroyed, so keys reach it whichever window has the focus.
    static void setKeyListener(juce::KeyListener* listener) { keyListener = listener; }
    static juce::KeyListener* getKeyListener() { return keyListener; }

    // The user area the default places are cut from; the main display's by default.
    static std::function<juce::Rectangle<int>()> userAreaProvider;

protected:
    // For a window's destructor, before its content goes.
    void tellOwnerClosed()
    {
        if (owner != nullptr)
            owner->snapWindowClosed(this);
    }

private:
    void timerCallback() override;
    void watchPosition();
    bool hasDefaultPlace() const;
    // The name a window's place is stored under for its type and shown title.
    static juce::String storedName(int type, const juce::String& title);
    // The show setting beside a position that names the work area it was saved on.
    static juce::String screenSettingName(const juce::String& positionName);
    bool savedForAnotherScreen(const juce::String& positionName, juce::Rectangle<int> area) const;
    // The user area for a window at `window` (the main display's when empty).
    static juce::Rectangle<int> userArea(juce::Rectangle<int> window);

    static inline Owner* owner = nullptr;
    static inline juce::KeyListener* keyListener = nullptr;
    juce::KeyListener* addedKeyListener = nullptr;
    SnapWindowType windowType;
    juce::String positionSettingName;
    juce::String translatedSettingName; // read when the show has no place under the other
    bool positionChanged = false;
    bool tookStoredPlace = false;
    std::unique_ptr<SnapConstrainer> constrainer;
    ClickedFieldKeys clickedFieldKeys{*this};
};

// Every live snapping window, in creation order.
extern juce::Array<SnapWindow*> snapWindows;
// Magnetic snapping on or off.
extern bool windowSnapEnabled;
