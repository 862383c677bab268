#pragma once

#include "base/TalvoEventObserver.h"
#include "database/ShowControlModel.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ColouredBox;

// What the show-control panels (event buttons, faders, snapshots) share: their grid's
// pages as tabs, named from the show under a key of their own and renamed from a tab's
// menu; the cell under a point of the page shown; the drop target's highlight; two cells
// trading places; the scheme's colours; and the sign-up for input events.
class ShowControlPages : public juce::TabbedComponent,
                         public juce::DragAndDropTarget,
                         public TalvoEventObserver
{
public:
    // The cells of a page are listed row after row from page * rows * columns on. A
    // default tab name is the prefix (translated) and the page's number; the rename
    // dialog offers renamePrefix in its place.
    ShowControlPages(const CellGrid& grid, juce::String tabNameKey, juce::String tabPrefix,
                     juce::String renamePrefix);
    ~ShowControlPages() override;

    const CellGrid& getGrid() const { return grid; }
    // The slot of the point on the page shown, -1 outside every cell.
    int slotAt(juce::Point<int> point) const;

    void resized() override;
    void lookAndFeelChanged() override;
    void popupMenuClickOnTab(int tabIndex, const juce::String& tabName) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;

protected:
    // A new page: its box is filled, then shown under its default tab name.
    void addPage(int page, const std::function<void(ColouredBox&)>& fill);
    // Fills a page with a button cell per row and column: each reports its clicks to
    // the panel and starts with an empty label on the feedback.
    template <typename Cell, typename Panel>
    void addButtonCells(juce::Component& page, int p, Panel& panel, CellFeedback::Kind kind,
                        FeedbackSink& feedback, std::vector<std::unique_ptr<Cell>>& cells)
    {
        for (int r = 0; r < grid.rows; ++r)
            for (int col = 0; col < grid.columns; ++col)
            {
                auto cell = std::make_unique<Cell>(panel, CellPosition{p, r, col});
                cell->addListener(&panel);
                page.addAndMakeVisible(*cell);
                feedback.sendString(CellFeedback::labelAddress(kind, {p, r, col}), {});
                cells.push_back(std::move(cell));
            }
    }
    // The tab names the show stores, the default where it stores none.
    void nameTabs();
    // From now on the panel is offered input events, before those signed up earlier.
    void signUpForEvents();

    virtual juce::Component& cellAt(int slot) const = 0;
    // Lays out page p's cells in a page box of that size.
    virtual void layOutPage(int page, int width, int height);
    // The scheme changed: the cells take its colours (the pages and tabs already have).
    virtual void recolourCells() {}
    // A tab was renamed and stored.
    virtual void tabRenamed() {}
    virtual void markDropTarget(juce::Component& cell, bool on);
    void clearHighlight();

    // New rows playing the looks (or cuelists), one each for consecutive cells from slot
    // on, after one question when that overwrites a bound cell. An id of -1 leaves its
    // cell alone.
    void dropRows(int slot, bool cuelists, const std::vector<int>& ids, bool isButton,
                  const juce::String& title, const juce::String& question);
    virtual bool isSlotBound(int) const { return false; }
    // Binds the cell at slot to its new row (panels that take no library drops have none).
    virtual void bindDropped(int, std::unique_ptr<ShowControlModel>) {}

    // The cells glide into each other's place.
    static void animateSwap(juce::Component& a, juce::Component& b);
    // A button cell in the scheme's colours.
    static void recolourButton(juce::Component& cell);
    // The ids of the library's selection, -1 for a folder; none without a library.
    static std::vector<int> librarySelection();

    const CellGrid grid;

private:
    juce::String defaultTabName(int page) const;

    const juce::String tabNameKey, tabPrefix, renamePrefix;
    std::vector<ColouredBox*> pages; // owned by the tabs
    juce::Component* highlighted = nullptr;
    bool signedUp = false;
};
