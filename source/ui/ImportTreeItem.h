#pragma once

#include "ui/ImportRules.h"
#include "ui/TalvoTreeView.h"

class ImportPanel;

// One item of the import window's tree: the root, a manufacturer of the online
// fixture library, or one of its fixtures. A manufacturer fetches its fixtures from
// the server the first time it is opened, blocking the message thread meanwhile.
class ImportTreeItem : public TalvoTreeItem
{
public:
    ImportTreeItem(ImportPanel& panel, ImportTreeType level, unsigned int onlineId, const juce::String& name,
                   const juce::String& text1, const juce::String& text2, const FixtureLibraryLogin& login);

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged(bool isNowOpen) override;
    void itemClicked(const juce::MouseEvent& e) override;

    ImportTreeType getLevel() const { return level; }
    unsigned int getOnlineId() const { return onlineId; }
    const juce::String& getName() const { return text; }
    bool haveFetchedChildren() const { return fetched; }

private:
    const ImportTreeType level;
    ImportPanel& panel;
    const unsigned int onlineId;
    // A fixture's reply fields 3 and 4, travelling with it unread.
    const juce::String text1, text2;
    bool fetched = false;
    const FixtureLibraryLogin login;

    JUCE_DECLARE_NON_COPYABLE(ImportTreeItem)
};
