/*
 * Takes patched fixtures through creation, listing, lookup by device number, a column write and a
 * failing list, in one test on one database. The ids are kept in creation order, and the later
 * steps are checked against them. An observer records what each write reports.
 */
#include "DbTestSupport.h"

#include "database/PatchedFixtureModel.h"

TEST_F(ShowDbTest, PatchedFixturesListFindAndReport)
{
    EXPECT_TRUE(db->getPatchedFixtures("DeviceNumber").empty());

    RecordingObserver observer;
    db->addObs(&observer);
    const struct
    {
        int universe, channel, device;
    } patch[] = {{1, 0, 30}, {0, 5, 10}, {0, 100, 20}};
    std::vector<int> ids;
    for (const auto& p : patch)
    {
        PatchedFixtureModel fixture;
        fixture.createPatchedFixture(-1, p.universe, p.channel, p.device, "");
        ASSERT_GT(fixture.id, 0);
        EXPECT_EQ(observer.changes.back(), (RecordedChange{"PatchedFixtures", fixture.id, dbChangeComplete}));
        ids.push_back(fixture.id);
    }
    EXPECT_EQ(observer.changes.size(), 3u);

    auto idsOf = [](const std::vector<PatchedFixtureModel>& list)
    {
        std::vector<int> out;
        for (const auto& m : list)
        {
            EXPECT_EQ(m.table, "PatchedFixtures");
            EXPECT_EQ(m.keyColumn, "PatchedFixtureID");
            out.push_back(m.id);
        }
        return out;
    };
    // Devices 30, 10, 20 sort to the second, third and first created. Universe and channel give
    // the same order: 0/5, 0/100, 1/0.
    EXPECT_EQ(idsOf(db->getPatchedFixtures("DeviceNumber")), (std::vector<int>{ids[1], ids[2], ids[0]}));
    EXPECT_EQ(idsOf(db->getPatchedFixtures("DmxUniverse, DmxChannel")),
              (std::vector<int>{ids[1], ids[2], ids[0]}));

    PatchedFixtureModel found;
    found.getFromDeviceNumber(30);
    EXPECT_EQ(found.id, ids[0]);
    EXPECT_EQ(found.getIntField("DmxUniverse") * 512 + found.getIntField("DmxChannel"), 512);
    EXPECT_EQ(found.getIntField("PanMode"), 0);
    // The model still holds device 30's row, so the 0 shows that a lookup without a match resets
    // the id.
    found.getFromDeviceNumber(31);
    EXPECT_EQ(found.id, 0);

    observer.changes.clear();
    PatchedFixtureModel(ids[2]).setIntField("PanMode", 1, dbChangeComplete);
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"PatchedFixtures", ids[2], dbChangeComplete}}));
    EXPECT_EQ(prompts.count(), 0u);

    // An unknown order column fails the list: error box, empty list.
    EXPECT_TRUE(db->getPatchedFixtures("NoSuchColumn").empty());
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_ERROR");
    // The observer is a local registered by address, so it must be removed before it goes out of
    // scope.
    db->deleteObs(&observer);
}
