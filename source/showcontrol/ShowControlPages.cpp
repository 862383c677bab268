/*
 * Spreads a grid of cells over tabbed pages and converts between a slot number, its page and its
 * place on that page. A derived panel supplies the cells through cellAt() and has to add its pages
 * with addPage() before nameTabs(), which sets names by tab index. A drag goes through slotAt() to
 * the highlighted cell, and dropRows() turns library ids into new rows that it hands to
 * bindDropped().
 */
#include "showcontrol/ShowControlPages.h"

#include "base/EventObserverRegistry.h"
#include "base/PromptService.h"
#include "database/ThingModel.h"
#include "showcontrol/ShowControlGestures.h"
#include "showcontrol/ShowControlLayout.h"
#include "ui/ColourScheme.h"
#include "ui/ColouredBox.h"
#include "windows/LibraryWindow.h"

ShowControlPages::ShowControlPages(const CellGrid& g, juce::String key, juce::String prefix,
                                   juce::String renameText)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), grid(g), tabNameKey(std::move(key)),
      tabPrefix(std::move(prefix)), renamePrefix(std::move(renameText))
{
    setOutline(0);
    // A single page needs no tabs, so a depth of 0 hides the bar.
    setTabBarDepth(grid.pages == 1 ? 0 : 30);
}

ShowControlPages::~ShowControlPages()
{
    // signedUp is set only when a registry was there to take the panel, so a panel that never
    // signed up is not removed from one installed later.
    if (auto* registry = EventObserverRegistry::installed(); registry != nullptr && signedUp)
        registry->deleteObs(this);
}

void ShowControlPages::signUpForEvents()
{
    if (auto* registry = EventObserverRegistry::installed())
    {
        registry->addObs(this);
        signedUp = true;
    }
}

juce::String ShowControlPages::defaultTabName(int page) const
{
    return juce::translate(tabPrefix) + " " + juce::String(page + 1);
}

void ShowControlPages::addPage(int page, const std::function<void(ColouredBox&)>& fill)
{
    auto* box = new ColouredBox(darkerColour);
    box->setOpaque(box->colour.isOpaque()); // the tabs behind it are then not painted
    pages.push_back(box);
    // The cells must exist before addTab(), which lays the component out and so reaches cellAt()
    // for this page through resized(). The last argument of addTab() gives the box to the tabs;
    // pages keeps a plain pointer.
    fill(*box);
    addTab(defaultTabName(page), lighterColour, box, true);
}

void ShowControlPages::nameTabs()
{
    ThingModel things;
    for (int p = 0; p < grid.pages; ++p)
    {
        const auto name = things.getThingWithId(tabNameKey, p);
        setTabName(p, name.isEmpty() ? defaultTabName(p) : name);
    }
}

void ShowControlPages::popupMenuClickOnTab(int tabIndex, const juce::String&)
{
    if (!ShowControlGestures::tabsCanBeRenamed())
        return;
    ThingModel things;
    const auto name = things.getThingWithId(tabNameKey, tabIndex);
    PromptRequest form;
    form.title = juce::translate("Edit Tab Name");
    form.text = juce::translate("Enter a name for this tab:");
    form.fields.push_back(
        {"Tab name",
         {},
         name.isEmpty() ? juce::translate(renamePrefix) + " " + juce::String(tabIndex + 1) : name});
    if (!PromptService::runForm(form))
        return;
    // Only the stored name changes here; showing it is left to tabRenamed(). An empty name brings
    // the default back at the next nameTabs().
    things.saveThingWithId(tabNameKey, tabIndex, form.fieldText("Tab name"));
    tabRenamed();
}

int ShowControlPages::slotAt(juce::Point<int> point) const
{
    const int perPage = grid.rows * grid.columns;
    // No current tab gives -1, which counts as page 0; the check below then covers a panel without
    // pages.
    const int shown = juce::jmax(0, getCurrentTabIndex());
    if (shown >= (int)pages.size())
        return -1;
    // Cell bounds are relative to their page box, so the box's position is added to compare them
    // with a point in this component.
    const auto origin = pages[(size_t)shown]->getBounds().getPosition();
    for (int k = 0; k < perPage; ++k)
    {
        const auto area = cellAt(shown * perPage + k).getBounds() + origin;
        // Right and bottom edges count as inside. With the 5-pixel gap between cells laid out by
        // layOutPage(), a point still matches one cell at most.
        if (area.getX() <= point.x && point.x <= area.getRight() && area.getY() <= point.y &&
            point.y <= area.getBottom())
            return shown * perPage + k;
    }
    return -1;
}

void ShowControlPages::resized()
{
    juce::TabbedComponent::resized();
    for (size_t p = 0; p < pages.size(); ++p)
        layOutPage((int)p, pages[p]->getWidth(), pages[p]->getHeight());
}

// Slots run row by row: in a grid of 2 rows and 4 columns, k = 5 is row 1, column 1, and on page 1
// that is slot 13.
void ShowControlPages::layOutPage(int page, int width, int height)
{
    const int perPage = grid.rows * grid.columns;
    for (int k = 0; k < perPage; ++k)
        cellAt(page * perPage + k)
            .setBounds(ShowControlLayout::cellBounds(width, height, grid.rows, grid.columns, k / grid.columns,
                                                     k % grid.columns));
}

void ShowControlPages::lookAndFeelChanged()
{
    juce::TabbedComponent::lookAndFeelChanged();
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour(i, lighterColour);
    for (auto* page : pages)
    {
        page->colour = darkerColour;
        // The new colour may be translucent where the old one was not, so opacity is worked out
        // again; an opaque box must cover all it hides.
        page->setOpaque(page->colour.isOpaque());
        page->repaint();
    }
    recolourCells();
}

void ShowControlPages::recolourButton(juce::Component& cell)
{
    cell.setColour(juce::TextButton::buttonColourId, darkestColour);
    cell.setColour(juce::TextButton::buttonOnColourId, darkestColour);
    cell.setColour(juce::TextButton::textColourOffId, textColour);
    cell.setColour(juce::TextButton::textColourOnId, textColour);
}

void ShowControlPages::markDropTarget(juce::Component& cell, bool on)
{
    // Unmarking sets the scheme's plain button colour, not the colour the cell had before; a panel
    // whose cells look different has to override this.
    cell.setColour(juce::TextButton::buttonColourId, on ? juce::Colour(0x80ffff00) : darkestColour);
}

void ShowControlPages::clearHighlight()
{
    if (highlighted != nullptr)
        markDropTarget(*highlighted, false);
    highlighted = nullptr;
}

void ShowControlPages::itemDragMove(const SourceDetails& details)
{
    // The old mark goes first, so at most one cell is highlighted and moving off the cells leaves
    // none.
    clearHighlight();
    const int slot = slotAt(details.localPosition);
    if (slot >= 0)
    {
        highlighted = &cellAt(slot);
        markDropTarget(*highlighted, true);
    }
}

void ShowControlPages::itemDragExit(const SourceDetails&)
{
    clearHighlight();
}

void ShowControlPages::animateSwap(juce::Component& a, juce::Component& b)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // Both places are read before either animation starts, so each cell heads for the other's
    // original place, in 300 ms and at full opacity.
    const auto boundsA = a.getBounds(), boundsB = b.getBounds();
    animator.animateComponent(&a, boundsB, 1.0f, 300, false, 0.0, 0.0);
    animator.animateComponent(&b, boundsA, 1.0f, 300, false, 0.0, 0.0);
}

void ShowControlPages::dropRows(int slot, bool cuelists, const std::vector<int>& ids, bool isButton,
                                const juce::String& title, const juce::String& question)
{
    const auto slots = ShowControlGrid::dropSlots(grid, slot, (int)ids.size());
    if (slots.empty())
        return;
    bool overwrites = false;
    for (int s : slots)
        overwrites = overwrites || isSlotBound(s);
    // The answer comes before any row is created, so a refusal leaves the database and the cells
    // untouched.
    if (overwrites && !PromptService::askYesNo(title, question, PromptRequest::Icon::none))
        return;
    for (size_t j = 0; j < slots.size(); ++j)
    {
        // Ids and slots pair up by index: ids 7, -1, 9 on slots 4, 5, 6 make rows for 4 and 6 and
        // leave 5 as it is.
        if (ids[j] == -1)
            continue;
        auto row = std::make_unique<ShowControlModel>();
        // The look id is the first argument and the cuelist id the second, with -1 for the one not
        // used. A row that can't be created is skipped and its cell keeps its binding.
        if (!(cuelists ? row->createShowControl(-1, ids[j]) : row->createShowControl(ids[j], -1)))
            continue;
        row->setIntField("PositionInGrid", slots[j]);
        row->setIntField("IsButton", isButton ? 1 : 0);
        bindDropped(slots[j], std::move(row));
    }
}

std::vector<int> ShowControlPages::librarySelection()
{
    std::vector<int> ids;
    if (auto* library = LibraryWindow::getOpenWindow())
        for (const auto& entry : library->getPanel().getTree().getSelection())
            ids.push_back(entry.id > 0 ? entry.id : -1);
    return ids;
}
