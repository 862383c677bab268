#pragma once

#include "base/EventObserverRegistry.h"
#include "base/TriggerSourceNames.h"
#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/ShowControlModel.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/SnapshotModel.h"
#include "database/TalvoDatabase.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Stands in for the event handler's observer list: newest first, as it asks them.
class RecordingObserverList : public EventObserverRegistry
{
public:
    RecordingObserverList() { previous = EventObserverRegistry::install(this); }
    ~RecordingObserverList() override { EventObserverRegistry::install(previous); }

    void addObs(TalvoEventObserver* o) override { observers.push_back(o); }
    void deleteObs(TalvoEventObserver* o) override
    {
        auto it = std::find(observers.rbegin(), observers.rend(), o);
        if (it != observers.rend())
            observers.erase(std::next(it).base());
    }

    // Offers the event as the handler does; true when nobody consumed it.
    bool offer(TalvoEvent& event)
    {
        const auto asked = observers;
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (!(*it)->handleEvent(&event))
                return false;
        return true;
    }

    std::vector<TalvoEventObserver*> observers;

private:
    EventObserverRegistry* previous = nullptr;
};

// An open new show with a cuelist of cues, show-control cells and snapshots to give
// triggers to.
class TriggerShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.getFile().exists());
        const auto show = folder.getFile().getChildFile("Triggers.omb");
        const auto library = folder.getFile().getChildFile("Fixtures.omb");
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        ASSERT_TRUE(ShowSchema::createNewShow(library)); // any database attaches as the library
        ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
        ASSERT_TRUE(look.createLook("Look", "", false, 1));
        ASSERT_TRUE(cuelist.createCuelist("List", "", 1));
        loadTriggerSourceNames(); // as the program does at start; wing texts name the wing
    }
    void TearDown() override
    {
        ShowFile::closeShow();
        TalvoDatabase::deleteInstance();
    }

    CueModel* addCue()
    {
        auto cue = std::make_unique<CueModel>();
        EXPECT_TRUE(cue->createCue(cuelist.id, look.id));
        rows.push_back(std::move(cue));
        return static_cast<CueModel*>(rows.back().get());
    }
    ShowControlModel* addCell()
    {
        auto cell = std::make_unique<ShowControlModel>();
        EXPECT_TRUE(cell->createShowControl(look.id, -1));
        rows.push_back(std::move(cell));
        return static_cast<ShowControlModel*>(rows.back().get());
    }
    SnapshotModel* addSnapshot()
    {
        auto* db = TalvoDatabase::getInstance();
        db->execQuery("INSERT INTO Snapshots (Name) VALUES ('Snap')");
        rows.push_back(std::make_unique<SnapshotModel>(db->lastInsertId()));
        return static_cast<SnapshotModel*>(rows.back().get());
    }

    // Every stored parameter text of that source for the row, oldest first.
    static std::vector<juce::String> stored(const DbModel* row, int source)
    {
        std::vector<juce::String> texts;
        auto q = TalvoDatabase::getInstance()->execQuery(
            "SELECT Params FROM Triggers WHERE " + row->keyColumn + " = ? AND Source = ? ORDER BY TriggerID",
            {row->id, source});
        for (; !q.eof(); q.nextRow())
            texts.push_back(q.getTextField(0));
        return texts;
    }

    TempFolder folder{"ombra-trigger-dialog"};
    LookModel look;
    CuelistModel cuelist;
    std::vector<std::unique_ptr<DbModel>> rows;
    ScriptedPrompts prompts;
    RecordingObserverList observers;
};
