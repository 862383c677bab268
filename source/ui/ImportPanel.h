#pragma once

#include "ui/ColouredBox.h"
#include "ui/ImportRules.h"
#include "ui/TalvoTreeView.h"

class ImportTreeItem;

// The content of the "Import Fixtures" window: a help text, a link to the online
// library's web site, the tree of the online library and the button that imports the
// selected fixture into the local fixture library. Owns its children.
class ImportPanel : public ColouredBox, public juce::Button::Listener
{
public:
    ImportPanel();
    ~ImportPanel() override;

    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Shows the root "Online fixture database", open, and fills it with the
    // manufacturers the server lists for this log-in. False (after the error box) when
    // the request failed.
    bool loadLibrary(const FixtureLibraryLogin& login);

    // A click on an item of the tree.
    void itemClicked(ImportTreeItem* item);

    ImportTreeItem* getSelectedFixture() const { return selectedFixture; }
    ImportTreeItem* getRootItem() const;

    // The report of the records the last import left out; hidden while empty.
    void showSkipped(const juce::String& report);

    // The "Error" box of a failed request to the fixture server.
    static void showConnectionFailure();

    // The address the link button opens: the web site on the fixture server's host.
    static juce::String librarySiteAddress();

    // Children, in the order they were made; the panel deletes them.
    juce::GroupComponent* group;
    juce::TextEditor* helpText;
    juce::HyperlinkButton* linkButton;
    TalvoTreeView* treeView;
    juce::TextButton* importButton;
    juce::TextEditor* report;

    static constexpr int reportHeight = 80;

private:
    ImportTreeItem* selectedFixture = nullptr;

    JUCE_DECLARE_NON_COPYABLE(ImportPanel)
};
