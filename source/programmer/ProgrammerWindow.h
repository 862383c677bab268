#pragma once

#include "ui/SnapWindow.h"

class ProgrammerPanel;

// The programmer window: one look under edit on the programmer's own layer.
class ProgrammerWindow : public SnapWindow
{
public:
    // Opens and starts editing the look (-1: new, empty contents).
    explicit ProgrammerWindow(int lookId);
    ~ProgrammerWindow() override;

    // The open window, or null.
    static ProgrammerWindow* current() { return instance; }

    // Asks to save first; Cancel keeps the window open.
    void closeButtonPressed() override;
    // Coming to the front makes it the devices window's programmer.
    void broughtToFront() override;

    // The command line's record commands: the contents become a new cue or palette
    // ("Cue 12" / "Palette 12", or the name), which the programmer goes on editing.
    void saveNewLookByNumber(int number, bool isPalette);
    void saveNewLookByName(const juce::String& name, bool isPalette);

    ProgrammerPanel& getPanel() { return *panel; }

private:
    static inline ProgrammerWindow* instance = nullptr;
    ProgrammerPanel* panel; // the window's content: deleted with it
};
