#include "cuelists/CuelistEditingCopy.h"

#include "cuelists/CuelistTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A show-control cell (cell 1 of the engine's show data) plays cuelist A (40), B (80),
// C (120), each 1 s in, 1 s hold and 1 s out; the editor's copy of the cuelist is
// saved back into it, and the cell takes each save as the program gives it.
//
// Frame n after Go reads t = (n - 1) * 41666 us: A loads on frame 1, B on 50, C on
// 98 and the cue after C on 146 (t = 6.0000 s), in 25 frames later; C holds 120 from
// frame 123 to 145.
class CuelistEditingCopyTest : public CuelistShowTest
{
protected:
    static constexpr int cell = 1;

    void TearDown() override
    {
        engineOfTest.getShowData().clear();
        CuelistShowTest::TearDown();
    }

    // A cue on a look of its own that sets the dimmer to `level`, last in the cuelist.
    CueModel addCue(int cuelistId, int level)
    {
        LookModel l = look();
        values(l, dimmers, {{-1, level}});
        CueModel cue;
        EXPECT_TRUE(cue.createCue(cuelistId, l.id));
        EXPECT_TRUE(CuelistModel(cuelistId).moveCue(cue.id, 9999999));
        return cue;
    }

    void cellTakes(const CuelistModel& stored)
    {
        engineOfTest.getShowData().updateShowDataCuelist(
            cell, CuelistRenderer(&engineOfTest).renderCuelist(stored));
    }

    static std::vector<int> idsOf(const CuelistModel& c)
    {
        std::vector<int> ids;
        for (const auto& cue : c.getCues())
            ids.push_back(cue.id);
        return ids;
    }
};
} // namespace

// C, the last cue, is deleted in the editor while the cell plays it, and a cue N (200)
// is added as the new first cue (number 0.5); the cuelist is saved. N is a new cue,
// under an id no cue of the cuelist had: the cell runs C out as it was stored and
// then wraps to the first cue, N, which comes in by frame 171.
TEST_F(CuelistEditingCopyTest, ACueAddedAfterTheLastWasDeletedIsANewCue)
{
    const struct
    {
        const char* what;
        bool cAddedInEditor; // C came into the cuelist by a save of the copy
        bool deletionSaved;  // the deletion is saved before N is added
        int finishOfN;       // 1: the cuelist stops after N
    } rows[] = {
        {"C stored before the editor opened", false, false, 0},
        {"C stored before the editor opened, N stops the cuelist", false, false, 1},
        {"C added in the editor, deleted and saved, then N added and saved", true, true, 0},
        {"C added in the editor, deleted and N added in one save", true, false, 0},
    };
    int row = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        auto stored = makeCuelist("List " + juce::String(++row),
                                  r.cAddedInEditor
                                      ? std::vector<CueSpec>{{40, 1, 1, 1}, {80, 1, 1, 1}}
                                      : std::vector<CueSpec>{{40, 1, 1, 1}, {80, 1, 1, 1}, {120, 1, 1, 1}});
        CuelistEditingCopy copy;
        copy.makeFrom(stored.id);
        ASSERT_GT(copy.copyId(), 0);
        if (r.cAddedInEditor)
        {
            addCue(copy.copyId(), 120);
            ASSERT_TRUE(copy.saveBack());
        }
        const auto had = idsOf(stored);
        ASSERT_EQ(had.size(), 3u);
        const auto copyHad = idsOf(CuelistModel(copy.copyId()));
        ASSERT_EQ(copyHad.size(), 3u);

        auto& show = engineOfTest.getShowData();
        ASSERT_NE(show.addShowDataCuelist(cell, CuelistRenderer(&engineOfTest).renderCuelist(stored)),
                  nullptr);
        show.runShowDataCuelist(cell, false, false, 0xffff);
        ASSERT_EQ(frames(130), 120) << "C holds";
        int frame = 130;

        CueModel(copyHad[2]).deleteCue();
        if (r.deletionSaved)
        {
            ASSERT_TRUE(copy.saveBack());
            cellTakes(stored);
            EXPECT_EQ(frames(1), 120);
            ++frame;
        }
        auto n = addCue(copy.copyId(), 200);
        n.setIntField("NumberMajor", 0);
        n.setIntField("NumberMinor", 5);
        n.setIntField("FinishAction", r.finishOfN);
        ASSERT_TRUE(copy.saveBack());
        cellTakes(stored);

        // The stored rows: N new, A and B where they were, C gone.
        const auto now = idsOf(stored);
        ASSERT_EQ(now.size(), 3u);
        EXPECT_EQ(now[1], had[0]) << "A keeps its id";
        EXPECT_EQ(now[2], had[1]) << "B keeps its id";
        EXPECT_EQ(std::count(had.begin(), had.end(), now[0]), 0) << "N took the id " << now[0] << " of a cue";
        EXPECT_EQ(CueModel(now[0]).getLook().id, n.getLook().id);
        EXPECT_EQ(CueModel(now[0]).getFinishAction(), r.finishOfN);
        EXPECT_EQ(db->execQuery("SELECT count(*) FROM Cues WHERE CueID=?", {had[2]}).getIntField(0), 0);
        EXPECT_EQ(std::count(copyHad.begin(), copyHad.end(), n.id), 0)
            << "N took the id of a cue of the copy";

        for (; frame < 145; ++frame)
            ASSERT_EQ(frames(1), 120) << "C runs out as stored, frame " << frame + 1;
        EXPECT_EQ(frames(180 - frame), 200) << "N, frame 180";
        EXPECT_EQ(frames(10), 200) << "N, frame 190";
        show.clear();
    }
}
