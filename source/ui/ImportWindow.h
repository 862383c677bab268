#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ImportPanel;

// The modal "Import Fixtures" window around an ImportPanel, which it owns. Its close
// button ends the modal loop with 0; whoever ran it deletes it.
class ImportWindow : public juce::DocumentWindow
{
public:
    static constexpr int defaultWidth = 500;
    static constexpr int defaultHeight = 600;

    ImportWindow();
    ~ImportWindow() override;

    void closeButtonPressed() override;

    ImportPanel& getPanel() { return *panel; }

private:
    ImportPanel* panel;

    JUCE_DECLARE_NON_COPYABLE(ImportWindow)
};
