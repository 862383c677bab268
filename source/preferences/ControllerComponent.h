#pragma once

#include "preferences/MappingRows.h"
#include "preferences/PreferencesTablePage.h"

class PreferencesHost;
class LearnWindow;

// The "Remote Control" page: the show's event mappings with "learn new mapping",
// "edit", "delete" and "?". Each change is written at once; the page then reloads
// and the event handler rebuilds its action map.
class ControllerComponent : public PreferencesTablePage
{
public:
    explicit ControllerComponent(PreferencesHost& host);

    // Reloads the mappings; the remembered line stays.
    void initialise();

    void buttonClicked(juce::Button* button) override;

    int getNumRows() override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    void cellDoubleClicked(int row, int column, const juce::MouseEvent& event) override;

    // The action dialog: true when confirmed, with the chosen action (-1 for none)
    // and parameter. `typedAhead` is text typed for it before it opened.
    static bool editAction(const juce::String& title, int& action, juce::String& parameter,
                           const juce::String& typedAhead = {});

    // What a finished learn dialog stores: its event asks for an action, and a
    // confirmed action becomes a new mapping.
    void storeLearned(const LearnWindow& learnWindow);

    const MappingRows& getRows() const { return rows; }

    TalvoButton* addBtnCC = nullptr;
    TalvoButton* editBtnCC = nullptr;
    TalvoButton* deleteBtnCC = nullptr;
    TalvoButton* helpBtnCC = nullptr;

private:
    // One showing of the action dialog; false on Cancel.
    static bool runActionDialog(const juce::String& title, int& action, juce::String& parameter,
                                const juce::String& typedAhead);
    void learn();
    void editSelected();
    void deleteSelected();
    void changed();

    PreferencesHost& host;
    MappingRows rows;
};
