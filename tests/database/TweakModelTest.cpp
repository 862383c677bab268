/*
 * Checks tweaks, which tie a look to a group of devices and carry either attribute values or an
 * effect with parameters. The tests create them through TweakModel, look them up through LookModel
 * and compare the rows with direct queries. An observer records the change notices, so each test
 * can also tell which edits are announced, and tests clear it after their preparations. The count
 * of message boxes shows whether a statement was refused.
 */
#include "DbTestSupport.h"

#include "database/EffectModel.h"
#include "database/EffectParameterModel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/TweakModel.h"

namespace
{
class TweakModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        lookId = newLook("Look");
        // Registered after the look exists, so the recording starts with what the test itself
        // does.
        db->addObs(&observer);
    }
    void TearDown() override
    {
        // Must come before the base tear-down, while db can still be used, because the observer is
        // a member of this fixture and the database was given its address.
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    int newLook(const char* name)
    {
        db->execQuery("INSERT INTO Looks(Name) VALUES(?)", {name});
        return db->lastInsertId();
    }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    int libraryGroup(const std::vector<unsigned>& devices)
    {
        GroupModel g;
        EXPECT_TRUE(g.createGroup(true, "Library", "", devices, -1));
        return g.id;
    }

    // groupId -1 makes a private group holding the devices.
    TweakModel tweak(int groupId, int sortOrder = -1, const std::vector<unsigned>& devices = {}, int look = 0)
    {
        // A look of 0 stands for the fixture's own look, since a default argument cannot name the
        // member lookId. The devices are ignored when a group id is given.
        TweakModel t;
        EXPECT_TRUE(t.createTweak(look != 0 ? look : lookId, groupId, sortOrder));
        if (groupId == -1)
            t.addDevicesToGroup(devices);
        return t;
    }

    // The programmer's own statement that turns a new tweak into an effect tweak.
    TweakModel effectTweak(int groupId, int sortOrder = -1, const std::vector<unsigned>& devices = {})
    {
        TweakModel t = tweak(groupId, sortOrder, devices);
        // The row in Effects that names the tweak is what makes isEffect() true. The tweak row
        // itself is not touched.
        db->execQuery("INSERT INTO Effects(TweakID, PythonFilename, Name) VALUES(?,?,?)",
                      {t.id, "/Effects/Chase.py", "Chase"});
        return t;
    }

    // The auto parameter makes this a template, so it takes a list of any model with an id. The
    // order is kept for the comparison.
    std::vector<int> ids(const auto& models)
    {
        std::vector<int> out;
        for (const auto& m : models)
            out.push_back(m.id);
        return out;
    }

    // Gives each parameter as order, name and value joined by bars, such as "2|Speed|0.75", in the
    // order getEffectParameters() returns them.
    std::vector<std::string> parameterRows(const EffectModel& effect)
    {
        std::vector<std::string> out;
        for (const auto& p : effect.getEffectParameters())
            out.push_back(std::to_string(p.getIntField("ParamOrder")) + "|" +
                          p.getStringField("ParamName").toStdString() + "|" +
                          p.getStringField("ParamValue").toStdString());
        return out;
    }

    int lookId = 0;
    RecordingObserver observer;
};

TEST_F(TweakModelTest, CreateTweakOnANewPrivateGroupOrAGivenOne)
{
    const int group = libraryGroup({1, 2});
    // Drops whatever the preparation reported, so that the comparison below sees only the notices
    // from createTweak().
    observer.changes.clear();
    const int groupsBefore = count("SELECT count(*) FROM Groups");

    TweakModel t;
    ASSERT_TRUE(t.createTweak(lookId, -1, -1));
    EXPECT_EQ(count("SELECT count(*) FROM Groups"), groupsBefore + 1);
    EXPECT_EQ(count("SELECT count(*) FROM Tweaks"), 1);
    const GroupModel made(t.groupId);
    EXPECT_NE(made.id, group);
    EXPECT_EQ(made.getIsLibraryGroup(), 0);
    EXPECT_EQ(made.getName(), "");
    EXPECT_EQ(made.getIntField("Number"), 0);
    EXPECT_TRUE(made.getDeviceNumbers().empty());
    EXPECT_EQ(t.getGroup().id, t.groupId);
    EXPECT_EQ(t.getIntField("LookID"), lookId);
    EXPECT_EQ(t.getIntField("SortOrder"), -1);
    // One notice, for the tweak alone: the private group created along with it is not announced.
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Tweaks", t.id, dbChangeComplete}}));

    observer.changes.clear();
    TweakModel onLibrary;
    ASSERT_TRUE(onLibrary.createTweak(lookId, group, 4));
    EXPECT_EQ(count("SELECT count(*) FROM Groups"), groupsBefore + 1) << "no group of its own";
    EXPECT_EQ(onLibrary.groupId, group);
    EXPECT_EQ(onLibrary.getGroup().id, group);
    EXPECT_EQ(onLibrary.getIntField("SortOrder"), 4);
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Tweaks", onLibrary.id, dbChangeComplete}}));
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TweakModelTest, CreateTweakThatFailsNamesNoRow)
{
    const int group = libraryGroup({1});
    // Leaves a valid last insert id on the connection. A failed createTweak() that took its id
    // from there would name this tweak instead of none.
    tweak(group); // the connection's previous insert
    observer.changes.clear();
    const struct
    {
        const char* what;
        int look;
        int group;
    } cases[] = {
        {"no such look, private group", 999, -1},
        {"no such look, library group", 999, group},
        {"no such group", lookId, 999},
    };
    for (const auto& c : cases)
    {
        prompts.clear();
        // Starts with an id that is not 0, to show that the failure resets it and does not merely
        // leave it alone.
        TweakModel t(77);
        EXPECT_FALSE(t.createTweak(c.look, c.group, 0)) << c.what;
        EXPECT_EQ(t.id, 0) << c.what;
        EXPECT_EQ(prompts.count(), 1u) << c.what;
        // Only the tweak made before the loop remains.
        EXPECT_EQ(count("SELECT count(*) FROM Tweaks"), 1) << c.what;
    }
    EXPECT_TRUE(observer.changes.empty());
}

TEST_F(TweakModelTest, TweaksComeInDrawingOrder)
{
    const int group = libraryGroup({1});
    // A sort order of -1 means not placed, and such tweaks go last rather than first. With these
    // numbers made[2] and made[4] (1) come first, then made[1] (3), then made[0] and made[3] (-1),
    // with ties settled by creation.
    const int sortOrders[] = {-1, 3, 1, -1, 1};
    std::vector<int> made;
    for (int s : sortOrders)
        made.push_back(tweak(group, s).id);
    // With sort order 0 it would head the list if the query did not keep to one look.
    tweak(group, 0, {}, newLook("Other")); // another look's

    // 1 (two, by creation), 3, then the unplaced ones by creation.
    EXPECT_EQ(ids(LookModel(lookId).getTweaks()),
              (std::vector<int>{made[2], made[4], made[1], made[0], made[3]}));
}

TEST_F(TweakModelTest, AddAttributeValueKeepsOneRowPerChannel)
{
    TweakModel t = tweak(-1, 0, {1});
    TweakModel other = tweak(-1, 1, {2});
    // Uses the same channel as the writes below, so an update that forgot the tweak id would
    // change this 99.
    other.addAttributeValue(0, 99);
    observer.changes.clear();

    t.addAttributeValue(0, 10);
    t.addAttributeValue(-1, 255);
    // Replaces the 10 and keeps the row's place, so channel 0 is still listed before channel -1.
    t.addAttributeValue(0, 20);
    std::vector<std::pair<int, int>> rows;
    for (const auto& v : t.getAttributeValues())
        rows.emplace_back(v.getChannel(), v.getValue());
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0, 20}, {-1, 255}}));
    EXPECT_EQ(count("SELECT Value FROM AttributeValues WHERE TweakID=?", {other.id}), 99);
    EXPECT_TRUE(t.hasAttributeValue(0));
    EXPECT_TRUE(t.hasAttributeValue(-1));
    EXPECT_FALSE(t.hasAttributeValue(1));
    // The other tweak has a value for channel 0 only, so the -1 row of the first must not be found
    // here. The lookup goes by id through a fresh object.
    EXPECT_FALSE(TweakModel(other.id).hasAttributeValue(-1));
    // Overwriting a value is announced just like adding one, so three calls give three equal
    // notices.
    const RecordedChange change{"Tweaks", t.id, dbChangeComplete};
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{change, change, change}));

    // Inside a transaction the edits are told once, at the commit.
    observer.changes.clear();
    db->startTransaction();
    t.addAttributeValue(1, 1);
    other.addAttributeValue(1, 2);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_TRUE(db->endTransaction());
    // The single notice names the tweak edited last. The edit of t in the same transaction gets no
    // notice of its own, so an observer cannot rely on the id to learn of every changed tweak.
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Tweaks", other.id, dbChangeComplete}}));
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TweakModelTest, AttributeValueReadsGiveZeroForNull)
{
    TweakModel t = tweak(-1);
    // Sets only the owner, leaving the channel and the value NULL.
    db->execQuery("INSERT INTO AttributeValues(TweakID) VALUES(?)", {t.id});
    const auto values = t.getAttributeValues();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].getChannel(), 0);
    EXPECT_EQ(values[0].getValue(), 0);
    // An id without a row reads as 0 too, so a channel of 0 does not prove that the row exists.
    EXPECT_EQ(AttributeValueModel(12345).getChannel(), 0);
    EXPECT_EQ(AttributeValueModel(12345).getValue(), 0);
    EXPECT_EQ(TweakModel(12345).getGroup().id, 0);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TweakModelTest, AddDevicesToGroupAppendsInOrderAndReports)
{
    const int library = libraryGroup({1, 2});
    TweakModel t;
    ASSERT_TRUE(t.createTweak(lookId, -1, 0));
    observer.changes.clear();

    // The numbers are deliberately not sorted, so that storing them in numeric order would show.
    t.addDevicesToGroup({9, 4, 6});
    // Reading by primary key gives the order of insertion, and OrderInGroup must count along with
    // it from 0: 9 gets 0, 4 gets 1, 6 gets 2.
    std::vector<std::pair<int, int>> rows;
    for (auto q = db->execQuery("SELECT DeviceNumber, OrderInGroup FROM GroupDevices WHERE GroupID=? "
                                "ORDER BY GroupDeviceID",
                                {t.groupId});
         !q.eof(); q.nextRow())
        rows.emplace_back(q.getIntField(0), q.getIntField(1));
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{9, 0}, {4, 1}, {6, 2}}));
    // An empty list adds no device but still sends a notice, which is why two are expected below.
    t.addDevicesToGroup({});
    const RecordedChange change{"Tweaks", t.id, dbChangeComplete};
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{change, change}));
    EXPECT_EQ(GroupModel(library).getDeviceNumbers(), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TweakModelTest, FindExistingTweakForAGroupOrExactlyTheseDevices)
{
    const int g = libraryGroup({1, 2});
    const int g53 = libraryGroup({5, 3});
    const int effectOnly = libraryGroup({8});
    const int otherLooks = libraryGroup({9});

    // Lowest sort order on this group, so it would be found first if effect tweaks were not passed
    // over.
    effectTweak(g, 0);
    tweak(g, 2);
    const int g1 = tweak(g, 1).id; // drawn before the one created earlier
    const int on53 = tweak(g53, 3).id;
    // Holds the same devices as the next tweak in the other order. The two must be told apart.
    const TweakModel p35 = tweak(-1, -1, {3, 5});
    const int p53 = tweak(-1, -1, {5, 3}).id;
    const int empty = tweak(-1, -1, {}).id;
    effectTweak(-1, -1, {7});
    // The group exists and is in use, but only by an effect, so looking it up must find nothing.
    effectTweak(effectOnly);
    const int other = newLook("Other");
    tweak(otherLooks, 0, {}, other);
    tweak(-1, 0, {9}, other);

    // With group -1 the device list must match a private group in numbers, order and length: {5,
    // 3} finds p53, {3, 5} finds p35, while {5} and {5, 3, 1} find nothing. An empty list matches
    // the tweak whose group has no devices. An expected 0 means no tweak was found.
    const struct
    {
        int group;
        std::vector<unsigned> devices;
        int expected;
    } cases[] = {
        {g, {}, g1},         {g, {5, 3}, g1},           // with a group the devices do not count
        {g53, {}, on53},     {p35.groupId, {}, p35.id}, // a private group named by its id
        {-1, {5, 3}, p53},   {-1, {3, 5}, p35.id},      {-1, {}, empty}, {-1, {5}, 0},
        {-1, {5, 3, 1}, 0},  {-1, {1, 2}, 0}, // a library group's devices
        {-1, {7}, 0},                         // an effect tweak's
        {-1, {9}, 0},                         // another look's
        {effectOnly, {}, 0}, {otherLooks, {}, 0},       {0, {}, 0},      {999, {}, 0},
    };
    for (const auto& c : cases)
    {
        const TweakModel found = LookModel(lookId).findExistingTweak(c.group, c.devices);
        EXPECT_EQ(found.id, c.expected) << "group " << c.group << ", " << c.devices.size() << " devices";
        // The result carries only the id. Its groupId stays 0 even on a match, unlike after
        // createTweak().
        EXPECT_EQ(found.groupId, 0);
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TweakModelTest, EffectBelongsToItsTweak)
{
    const TweakModel values = tweak(-1);
    const TweakModel effect = effectTweak(-1);
    EXPECT_FALSE(values.isEffect());
    // A tweak without an effect gives a model with id 0 rather than an error.
    EXPECT_EQ(values.getEffect().id, 0);
    EXPECT_TRUE(effect.isEffect());
    EXPECT_EQ(effect.getEffect().id, count("SELECT EffectID FROM Effects WHERE TweakID=?", {effect.id}));
    EXPECT_NE(effect.getEffect().id, 0);
    EXPECT_EQ(effect.getEffect().getStringField("PythonFilename"), "/Effects/Chase.py");
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TweakModelTest, EffectParametersComeInDeclarationOrder)
{
    const EffectModel effect = effectTweak(-1).getEffect();
    // Inserted out of order, so that the result depends on ParamOrder and not on the sequence of
    // the inserts.
    for (int order : {2, 0, 1})
        db->execQuery(
            "INSERT INTO EffectParameters(EffectID, ParamOrder, ParamName, ParamValue) VALUES(?,?,?,?)",
            {effect.id, order, "p" + juce::String(order), juce::String(order * 10)});
    EXPECT_EQ(parameterRows(effect), (std::vector<std::string>{"0|p0|0", "1|p1|10", "2|p2|20"}));
    EXPECT_TRUE(EffectModel(12345).getEffectParameters().empty());
}

TEST_F(TweakModelTest, SetEffectParamsReplacesTheStoredList)
{
    TweakModel t = effectTweak(-1);
    // A second effect, whose one parameter must survive every replacement made on the first.
    TweakModel neighbour = effectTweak(-1);
    neighbour.setEffectParams({{"Speed", "7"}});
    observer.changes.clear();

    // Each step starts from the rows the previous one left: three, then one, then none. The
    // position in the list becomes ParamOrder, counting from 0, and quotes and backslashes must
    // come back unchanged.
    const struct
    {
        std::vector<EffectParamText> params;
        std::vector<std::string> rows;
    } steps[] = {
        {{{"Look", ""}, {"It's", "a\\b"}, {"Speed", "0.75"}}, {"0|Look|", "1|It's|a\\b", "2|Speed|0.75"}},
        {{{"Colour", "1:2:3"}}, {"0|Colour|1:2:3"}},
        {{}, {}},
    };
    for (const auto& step : steps)
    {
        t.setEffectParams(step.params);
        EXPECT_EQ(parameterRows(t.getEffect()), step.rows);
        // A title keeps an empty text, not NULL.
        EXPECT_EQ(count("SELECT count(*) FROM EffectParameters WHERE ParamName='Look' AND ParamValue=''"),
                  step.params.size() == 3 ? 1 : 0);
    }
    EXPECT_EQ(parameterRows(neighbour.getEffect()), std::vector<std::string>{"0|Speed|7"});
    // Unlike addAttributeValue(), setting effect parameters sends no notice.
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TweakModelTest, SetEffectParamsOnAnAttributeTweakStoresNothing)
{
    TweakModel t = tweak(-1);
    t.addAttributeValue(0, 10);
    // The tweak has no row in Effects for the parameters to belong to, so both inserts fail, and
    // each shows its own message box.
    t.setEffectParams({{"Speed", "1"}, {"Size", "2"}});
    EXPECT_EQ(count("SELECT count(*) FROM EffectParameters"), 0);
    EXPECT_EQ(prompts.count(), 2u) << "each insert is refused";
    EXPECT_FALSE(t.isEffect());
}
} // namespace
