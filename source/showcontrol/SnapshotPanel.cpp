#include "showcontrol/SnapshotPanel.h"

#include "base/EventObserverRegistry.h"
#include "base/PromptService.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlGestures.h"
#include "showcontrol/ShowControlLayout.h"
#include "ui/ColourScheme.h"
#include "ui/ColouredBox.h"

namespace
{
juce::String defaultTabName(int page)
{
    return juce::translate("Snapshots") + " " + juce::String(page + 1);
}
} // namespace

SnapshotPanel::SnapshotPanel(ShowControlContext& c, SnapshotTargets& t, const CellGrid& g, bool latching)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), context(c), targets(t), grid(g),
      midiLatching(latching)
{
    if (auto* registry = EventObserverRegistry::installed())
        registry->addObs(this);
    setOutline(0);
    for (int p = 0; p < grid.pages; ++p)
    {
        auto* page = new ColouredBox(darkerColour);
        pages.push_back(page);
        for (int r = 0; r < grid.rows; ++r)
            for (int col = 0; col < grid.columns; ++col)
            {
                auto cell = std::make_unique<SnapshotButton>(*this, CellPosition{p, r, col});
                cell->addListener(this);
                page->addAndMakeVisible(*cell);
                context.getFeedback().sendString(
                    CellFeedback::labelAddress(CellFeedback::Kind::snapshot, {p, r, col}), {});
                cells.push_back(std::move(cell));
            }
        addTab(defaultTabName(p), lighterColour, page, true);
    }
    setTabBarDepth(grid.pages == 1 ? 0 : 30);
    initialise();
    startTimer(100);
}

SnapshotPanel::~SnapshotPanel()
{
    stopTimer();
    if (auto* registry = EventObserverRegistry::installed())
        registry->deleteObs(this);
    for (auto& cell : cells)
    {
        cell->removeListener(this);
        if (auto* parent = cell->getParentComponent())
            parent->removeChildComponent(cell.get());
    }
}

void SnapshotPanel::initialise()
{
    ThingModel things;
    for (int p = 0; p < grid.pages; ++p)
    {
        const auto name = things.getThingWithId("SnapshotBtnTabName", p);
        setTabName(p, name.isEmpty() ? defaultTabName(p) : name);
    }
    for (auto& cell : cells)
        cell->doReset(false);
    for (int id : TalvoDatabase::getInstance()->getIdList("SELECT SnapshotID FROM Snapshots"))
    {
        auto snapshot = std::make_unique<SnapshotModel>(id);
        const int position = snapshot->getIntField("PositionInGrid");
        if (position < 0 || position >= (int)cells.size())
            continue;
        cells[(size_t)position]->setSnapshot(std::move(snapshot));
        cells[(size_t)position]->updateAppearance();
    }
}

void SnapshotPanel::buttonClicked(juce::Button* button)
{
    auto* cell = dynamic_cast<SnapshotButton*>(button);
    if (cell == nullptr)
        return;
    if (context.isEditMode())
    {
        if (cell->getSnapshot() == nullptr)
            return;
        cell->toggleSelection(context);
        cell->setToggleState(!cell->getToggleState(), juce::dontSendNotification);
        context.selectionChanged();
        return;
    }
    if (cell->getSnapshot() == nullptr)
    {
        createSnapshot(cell);
        cell->sendEcho();
        return;
    }
    if (cell->getToggleState())
    {
        targets.recallSnapshot(cell->getSnapshot()->id);
        for (auto& other : cells)
            if (other.get() != cell && other->getSnapshot() != nullptr)
                other->setToggleState(false, juce::sendNotificationSync);
    }
    cell->sendEcho();
}

void SnapshotPanel::createSnapshot(SnapshotButton* cell)
{
    const int index =
        (int)(std::find_if(cells.begin(), cells.end(), [&](auto& c) { return c.get() == cell; }) -
              cells.begin());
    PromptRequest form;
    form.title = juce::translate("Create Snapshot");
    form.text = juce::translate("Enter a name for this snapshot:");
    form.fields.push_back({"Snapshot name", {}, {}});
    // Cancelled, the cell keeps the state its click gave it.
    if (!PromptService::runForm(form) || form.fieldText("Snapshot name").isEmpty())
        return;
    auto* db = TalvoDatabase::getInstance();
    db->execQuery("INSERT INTO Snapshots(Name) VALUES(?)", {form.fieldText("Snapshot name")});
    const int id = db->lastInsertId();
    if (id <= 0)
        return;
    db->notifyObs("Snapshots", id, dbChangeComplete);
    SnapshotModel(id).setIntField("PositionInGrid", index);
    initialise();
    targets.saveCurrentSettingsToSnapshot(id);
    for (auto& other : cells)
        if (other.get() != cell)
            other->setToggleState(false, juce::dontSendNotification);
}

bool SnapshotPanel::handleEvent(TalvoEvent* event)
{
    if (context.isEditMode() || event == nullptr)
        return true;
    bool matched = false;
    for (auto& cellPtr : cells)
    {
        auto* cell = cellPtr.get();
        if (!cell->triggers.matches(event))
            continue;
        matched = true;
        if (auto* midi = dynamic_cast<TalvoEventMidi*>(event))
        {
            const bool on = CellTriggers::isMidiOn(midi->message);
            const bool state = midiLatching ? (on ? !cell->getToggleState() : cell->getToggleState()) : on;
            if (state != cell->getToggleState())
                cell->setToggleState(state, juce::sendNotificationSync);
        }
        else // keys toggle on press and release alike; wing triggers on each event
            cell->setToggleState(!cell->getToggleState(), juce::sendNotificationSync);
    }
    return !matched;
}

void SnapshotPanel::checkLongPress()
{
    if (!ShowControlGestures::longPressActs() || context.isEditMode() || overwriteOpen)
        return;
    for (auto& cellPtr : cells)
    {
        auto* cell = cellPtr.get();
        if (!cell->isDown() || cell->getMillisecondsSinceButtonDown() < 751 || cell->getSnapshot() == nullptr)
            continue;
        overwriteOpen = true;
        PromptRequest form;
        form.title = juce::translate("Overwrite Snapshot");
        form.text = juce::translate("Overwrite the snapshot in this button?");
        form.buttons = {juce::translate("Yes"), juce::translate("No")};
        form.fields.push_back({"Snapshot name", {}, cell->getSnapshot()->getStringField("Name")});
        const bool yes = PromptService::showForm(form) == 0;
        const auto name = form.fieldText("Snapshot name");
        if (yes && name.isNotEmpty() && cell->getSnapshot() != nullptr)
        {
            const int id = cell->getSnapshot()->id;
            cell->getSnapshot()->setStringField("Name", name);
            initialise();
            targets.saveCurrentSettingsToSnapshot(id);
        }
        overwriteOpen = false;
        return;
    }
}

int SnapshotPanel::slotAt(juce::Point<int> point) const
{
    const int perPage = grid.rows * grid.columns;
    const int shown = juce::jmax(0, getCurrentTabIndex());
    if (shown >= (int)pages.size())
        return -1;
    const auto origin = pages[(size_t)shown]->getBounds().getPosition();
    for (int k = 0; k < perPage; ++k)
    {
        const auto area = cells[(size_t)(shown * perPage + k)]->getBounds() + origin;
        if (area.getX() <= point.x && point.x <= area.getRight() && area.getY() <= point.y &&
            point.y <= area.getBottom())
            return shown * perPage + k;
    }
    return -1;
}

void SnapshotPanel::resized()
{
    juce::TabbedComponent::resized();
    const int perPage = grid.rows * grid.columns;
    for (size_t p = 0; p < pages.size(); ++p)
    {
        const int w = pages[p]->getWidth(), h = pages[p]->getHeight();
        for (int k = 0; k < perPage; ++k)
            cells[p * (size_t)perPage + (size_t)k]->setBounds(ShowControlLayout::cellBounds(
                w, h, grid.rows, grid.columns, k / grid.columns, k % grid.columns));
    }
}

void SnapshotPanel::lookAndFeelChanged()
{
    juce::TabbedComponent::lookAndFeelChanged();
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour(i, lighterColour);
    for (auto* page : pages)
    {
        page->colour = darkerColour;
        page->repaint();
    }
    for (auto& cell : cells)
    {
        cell->setColour(juce::TextButton::buttonColourId, darkestColour);
        cell->setColour(juce::TextButton::buttonOnColourId, darkestColour);
        cell->setColour(juce::TextButton::textColourOffId, textColour);
        cell->setColour(juce::TextButton::textColourOnId, textColour);
    }
    if (!cells.empty())
        initialise();
}

void SnapshotPanel::popupMenuClickOnTab(int tabIndex, const juce::String&)
{
    if (!ShowControlGestures::tabsCanBeRenamed())
        return;
    ThingModel things;
    const auto name = things.getThingWithId("SnapshotBtnTabName", tabIndex);
    PromptRequest form;
    form.title = juce::translate("Edit Tab Name");
    form.text = juce::translate("Enter a name for this tab:");
    form.fields.push_back(
        {"Tab name", {}, name.isEmpty() ? juce::translate("Page") + " " + juce::String(tabIndex + 1) : name});
    if (!PromptService::runForm(form))
        return;
    things.saveThingWithId("SnapshotBtnTabName", tabIndex, form.fieldText("Tab name"));
    initialise();
}

bool SnapshotPanel::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString() == "SnapshotButton";
}

void SnapshotPanel::clearHighlight()
{
    if (highlighted != nullptr)
        highlighted->setColour(juce::TextButton::buttonColourId, darkestColour);
    highlighted = nullptr;
}

void SnapshotPanel::itemDragMove(const SourceDetails& details)
{
    clearHighlight();
    const int slot = slotAt(details.localPosition);
    if (slot >= 0)
    {
        highlighted = cells[(size_t)slot].get();
        highlighted->setColour(juce::TextButton::buttonColourId, juce::Colour(0x80ffff00));
    }
}

void SnapshotPanel::itemDragExit(const SourceDetails&)
{
    clearHighlight();
}

void SnapshotPanel::itemDropped(const SourceDetails& details)
{
    clearHighlight();
    auto* source = dynamic_cast<SnapshotButton*>(details.sourceComponent.get());
    auto it = std::find_if(cells.begin(), cells.end(), [&](auto& c) { return c.get() == source; });
    const int t = slotAt(details.localPosition);
    if (it == cells.end() || t < 0)
        return;
    const int s = (int)(it - cells.begin());
    if (s == t)
        return;
    auto* target = cells[(size_t)t].get();
    auto& animator = juce::Desktop::getInstance().getAnimator();
    const auto a = source->getBounds(), b = target->getBounds();
    animator.animateComponent(source, b, 1.0f, 300, false, 0.0, 0.0);
    animator.animateComponent(target, a, 1.0f, 300, false, 0.0, 0.0);
    const bool sourceOn = source->getToggleState();
    source->setToggleState(target->getToggleState(), juce::dontSendNotification);
    target->setToggleState(sourceOn, juce::dontSendNotification);
    const auto sourcePosition = source->getPosition();
    source->setPosition(target->getPosition());
    target->setPosition(sourcePosition);
    std::swap(cells[(size_t)s], cells[(size_t)t]);
    for (int index : {s, t})
    {
        cells[(size_t)index]->updateAppearance();
        if (auto* snapshot = cells[(size_t)index]->getSnapshot())
            snapshot->setIntField("PositionInGrid", index);
    }
}
