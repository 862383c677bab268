#pragma once

#include "database/CueModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// The small dialogs that edit cells of the cue table, for the selected cues of the
// editing copy: each asks, checks what was typed (with a message when it is refused)
// and writes it to every selected cue.
class CueCellDialogs
{
public:
    // cueIds: the selected cues, in table order (not empty).
    CueCellDialogs(int cuelistId, std::vector<int> cueIds);

    // Those that return true have changed rows that the table must rebuild now; the
    // others leave that to the show's change notifications.
    bool editNumber(const juce::String& current);
    bool editLook();
    bool editDescription(const juce::String& current);
    void editTrigger(juce::Component* centreAround);
    bool editFinishAction();
    void editTiming(int columnId, const juce::String& current);

    struct NewCuelist
    {
        juce::String name, folder;
        int number = 0;
    };
    // Asks the name, number and folder of a cuelist to save the copy as.
    static std::optional<NewCuelist> askNewCuelist();
    static void showError(const juce::String& text);

private:
    // Writes each selected cue (with its place in the selection) in one transaction.
    void writeEach(const std::function<void(CueModel&, size_t)>& write) const;

    const int cuelistId;
    const std::vector<int> cueIds;
};
