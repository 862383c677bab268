#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The cue table's columns: laid out once, then the category timing columns shown or
// hidden from the "advanced timings" menu.
class CueTableHeader
{
public:
    // Adds the 32 columns to the header, the category timings hidden.
    explicit CueTableHeader(juce::TableHeaderComponent& header);

    bool isVisible(int columnId) const { return header.isColumnVisible(columnId); }
    void showAll(bool show);
    // Shows the category columns that hold a text in some row (texts: column k + 1's).
    void showUsed(const std::vector<juce::StringArray>& texts);
    // Shows or hides the three columns of a category 1..8.
    void toggleCategory(int category);

    // The menu: 1 "Show All", 2 "Show Used", 3 "Hide All", 4..11 the categories,
    // ticked where shown.
    juce::PopupMenu menu() const;
    // Applies a menu item (0 does nothing).
    void apply(int item, const std::vector<juce::StringArray>& texts);

private:
    juce::TableHeaderComponent& header;
};
