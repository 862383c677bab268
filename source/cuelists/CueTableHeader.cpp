/*
 * Sets up the cue table's header and shows or hides its category columns from a menu. Columns are
 * registered under the ids of CueTableColumns and shown or hidden by id, so dragging one elsewhere
 * does not disturb this. menu and apply share one numbering of items and must change together;
 * neither touches the general columns 1 to 8.
 */
#include "cuelists/CueTableHeader.h"

#include "cuelists/CueTableColumns.h"

CueTableHeader::CueTableHeader(juce::TableHeaderComponent& h) : header(h)
{
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                      juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    for (int id = 1; id <= CueTableColumns::numColumns; ++id)
    {
        const bool wide = id == CueTableColumns::description;
        header.addColumn(TRANS(CueTableColumns::title(id)), id, id == 1 ? 100 : (wide ? 300 : 200), 30,
                         wide ? 600 : 400, flags);
        // The flags make a new column visible, so category columns are hidden right after being
        // added.
        if (id >= CueTableColumns::firstCategoryColumn)
            header.setColumnVisible(id, false);
    }
    header.setStretchToFitActive(true);
}

void CueTableHeader::showAll(bool show)
{
    for (int id = CueTableColumns::firstCategoryColumn; id <= CueTableColumns::numColumns; ++id)
        header.setColumnVisible(id, show);
}

void CueTableHeader::showUsed(const std::vector<juce::StringArray>& texts)
{
    // Hiding first makes columns disappear that were shown earlier but hold no text now.
    showAll(false);
    for (int id : CueTableColumns::usedCategoryColumns(texts))
        header.setColumnVisible(id, true);
}

void CueTableHeader::toggleCategory(int category)
{
    // Categories count from 1: category 2 gives 9 + 3 = 12, so ids 12 to 14. The in column alone
    // decides the direction, so a partly shown group ends up uniform.
    const int first = CueTableColumns::firstCategoryColumn + (category - 1) * 3;
    const bool show = !isVisible(first);
    for (int id = first; id < first + 3; ++id)
        header.setColumnVisible(id, show);
}

juce::PopupMenu CueTableHeader::menu() const
{
    juce::PopupMenu menu;
    menu.addItem(1, TRANS("Show All"));
    menu.addItem(2, TRANS("Show Used"));
    menu.addItem(3, TRANS("Hide All"));
    menu.addSeparator();
    static const char* const names[] = {"Position", "Colour", "Gobo",   "Focus",
                                        "Shape",    "Beam",   "Dimmer", "Control"};
    // Items 4 to 11 stand for categories 1 to 8, ticked by their in column; the names must follow
    // the category order.
    for (int c = 1; c <= 8; ++c)
        menu.addItem(c + 3, TRANS(names[c - 1]), true,
                     isVisible(CueTableColumns::firstCategoryColumn + (c - 1) * 3));
    return menu;
}

// Undoes the menu's offset of 3, so item 5 toggles category 2. Zero, the result of a dismissed
// popup, changes nothing.
void CueTableHeader::apply(int item, const std::vector<juce::StringArray>& texts)
{
    if (item == 1)
        showAll(true);
    else if (item == 2)
        showUsed(texts);
    else if (item == 3)
        showAll(false);
    else if (item > 3)
        toggleCategory(item - 3);
}
