/*
 * Fills the tree lazily: opening a manufacturer makes its fixture items, each given the same
 * log-in, and clicks are passed on to the panel, which keeps the selection.
 */
#include "ui/ImportTreeItem.h"

#include "fixtures/OnlineFixtureDb.h"
#include "ui/ImportPanel.h"

ImportTreeItem::ImportTreeItem(ImportPanel& p, ImportTreeType l, unsigned int id, const juce::String& name,
                               const juce::String& t1, const juce::String& t2, const FixtureLibraryLogin& lg)
    : level(l), panel(p), onlineId(id), text1(t1), text2(t2), login(lg)
{
    text = name;
}

bool ImportTreeItem::mightContainSubItems()
{
    return ImportRules::mightContainSubItems(level);
}

juce::String ImportTreeItem::getUniqueName() const
{
    return text;
}

void ImportTreeItem::itemOpennessChanged(bool isNowOpen)
{
    // Also stops closings, repeat openings and the setOpen() call on new fixture items from
    // reaching the server.
    if (!ImportRules::fetchesOnOpen(level, isNowOpen, fetched))
        return;

    bool error = false;
    const auto fixtures =
        OnlineManufacturerModel((int)onlineId).getFixtures(error, login.name, login.password);
    if (error)
    {
        ImportPanel::showConnectionFailure();
        return;
    }
    for (const auto& f : fixtures)
    {
        auto* item = new ImportTreeItem(panel, ImportTreeType::fixture, (unsigned int)f.id, f.name, f.text1,
                                        f.text2, login);
        addSubItem(item);
        item->setOpen(true);
    }
    // Reached only after a request without error, so a manufacturer with no fixtures is marked as
    // well and isn't asked again.
    fetched = true;
}

void ImportTreeItem::itemClicked(const juce::MouseEvent&)
{
    panel.itemClicked(this);
}
