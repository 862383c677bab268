/*
 * Gives the look tests a fixture that writes looks, tweaks, effects and references into the show
 * database and reads them back as plain values. The value types have equality and a PrintTo, so
 * whole lists can be compared in one check and a failure prints their content. Builders return the
 * id of the row they made, which the tests pass on to the model classes or back to the readers.
 * Changes made by the builders are recorded by the observer as well, so tests clear it before the
 * step they examine.
 */
#pragma once

#include "DbTestSupport.h"

#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/TweakModel.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// What a tweak holds, in a form that compares across looks: the library group by id,
// a private group by its devices only.
struct TweakContent
{
    // Private groups are copied with their tweak and get new ids, so comparing those ids would
    // make equal content look different.
    int libraryGroup; // 0 for a private group
    std::vector<unsigned> devices;
    int sortOrder;
    std::vector<std::pair<int, int>> values; // channel, value
    // Compares the vectors element by element, so the order of devices and of values counts.
    bool operator==(const TweakContent&) const = default;
};

// GoogleTest finds this by the type of the argument, so it has to stay in the namespace of
// TweakContent. A tweak prints as, for example, {group 0 devices 7 5 sort 1 values -1=255 2=128}.
inline void PrintTo(const TweakContent& t, std::ostream* os)
{
    *os << "{group " << t.libraryGroup << " devices";
    for (unsigned d : t.devices)
        *os << " " << d;
    *os << " sort " << t.sortOrder << " values";
    for (auto [c, v] : t.values)
        *os << " " << c << "=" << v;
    *os << "}";
}

struct ReferenceContent
{
    int palette;
    // True when the group column is NULL. The group field alone cannot tell this, since NULL reads
    // as 0.
    bool noOverride;
    int group;
    int sortOrder;
    bool operator==(const ReferenceContent&) const = default;
};

inline void PrintTo(const ReferenceContent& r, std::ostream* os)
{
    *os << "{palette " << r.palette;
    if (r.noOverride)
        *os << " no override";
    else
        *os << " group " << r.group;
    *os << " sort " << r.sortOrder << "}";
}

// A show whose changes are recorded, with helpers that build looks and read them back.
class LookModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        // The base opens the database first, because db is null until then.
        ShowDbTest::SetUp();
        db->addObs(&observer);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the base deletes the database object, after which db must
        // not be used.
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    // Returns the new look's id. A number of -1 lets createLook choose one.
    int look(const juce::String& name, bool isPalette, int number)
    {
        LookModel l;
        EXPECT_TRUE(l.createLook(name, "", isPalette, number));
        return l.id;
    }

    // The programmer's own statement for its editing copy.
    int tempCopy(bool isPalette = false)
    {
        // Written as SQL because createLook makes rows with IsTemp 0. Number is left out and reads
        // as 0, which the search tests make use of.
        db->execQuery("INSERT INTO Looks(Name, IsPalette, IsTemp) VALUES('TEMP FOR EDITING', ?, 1)",
                      {isPalette});
        return db->lastInsertId();
    }

    // Each call makes a new group with the same name and the next number, so tests tell them apart
    // by id.
    int libraryGroup(const std::vector<unsigned>& devices)
    {
        GroupModel g;
        EXPECT_TRUE(g.createGroup(true, "Library", "", devices, -1));
        return g.id;
    }

    // groupId -1 makes a private group holding the devices.
    int attributeTweak(int lookId, int groupId, int sortOrder, const std::vector<unsigned>& devices,
                       const std::vector<std::pair<int, int>>& values)
    {
        TweakModel t;
        EXPECT_TRUE(t.createTweak(lookId, groupId, sortOrder));
        // Devices are added just to a private group. For a library group the argument is ignored,
        // since adding them would change a group that other tweaks share.
        if (groupId == -1)
            t.addDevicesToGroup(devices);
        for (auto [channel, value] : values)
            t.addAttributeValue(channel, value);
        return t.id;
    }

    int effectTweak(int lookId, int groupId, int sortOrder, const std::vector<unsigned>& devices,
                    const std::vector<EffectParamText>& params)
    {
        TweakModel t;
        EXPECT_TRUE(t.createTweak(lookId, groupId, sortOrder));
        if (groupId == -1)
            t.addDevicesToGroup(devices);
        // The effect row has to exist before its parameters are set, because they refer to it. The
        // description is filled in so that a test can see that a copy does without it.
        db->execQuery("INSERT INTO Effects(TweakID, PythonFilename, Name, Description) VALUES(?,?,?,?)",
                      {t.id, "/Effects/Chase.py", "Chase", "kept with the source"});
        t.setEffectParams(params);
        return t.id;
    }

    std::vector<TweakContent> contents(int lookId)
    {
        std::vector<TweakContent> out;
        for (const auto& tweak : LookModel(lookId).getTweaks())
        {
            // Devices are read through the group for both kinds, so a tweak on a library group
            // lists that group's devices even though none were given when it was built.
            const GroupModel g = tweak.getGroup();
            TweakContent c{
                g.getIsLibraryGroup() ? g.id : 0, g.getDeviceNumbers(), tweak.getIntField("SortOrder"), {}};
            for (const auto& v : tweak.getAttributeValues())
                c.values.emplace_back(v.getChannel(), v.getValue());
            out.push_back(c);
        }
        return out;
    }

    std::vector<ReferenceContent> references(int lookId)
    {
        std::vector<ReferenceContent> out;
        for (const auto& r : LookModel(lookId).getPalettes())
            out.push_back(
                {r.getIntField("PaletteLookID"),
                 count("SELECT GroupID IS NULL FROM CuesHavePalettes WHERE UniqueID=?", {r.id}) == 1,
                 r.getIntField("GroupID"), r.getIntField("SortOrder")});
        return out;
    }

    // Every row of the look tables, for before-and-after comparisons.
    std::string dump()
    {
        // Sorting by the first column makes equal tables give equal text. The ids are part of it,
        // so rows that were deleted and created anew show up as a difference.
        const char* queries[] = {
            "SELECT * FROM Looks ORDER BY 1",
            "SELECT * FROM Tweaks ORDER BY 1",
            "SELECT * FROM Groups ORDER BY 1",
            "SELECT * FROM GroupDevices ORDER BY 1",
            "SELECT * FROM AttributeValues ORDER BY 1",
            "SELECT * FROM Effects ORDER BY 1",
            "SELECT * FROM EffectParameters ORDER BY 1",
            "SELECT * FROM CuesHavePalettes ORDER BY 1",
        };
        std::string out;
        for (const char* sql : queries)
        {
            out += sql;
            out += "\n";
            for (auto q = db->execQuery(sql); !q.eof(); q.nextRow())
            {
                // NULL is spelled out so that it differs from an empty text.
                for (int i = 0; i < q.numFields(); ++i)
                    out += (q.fieldIsNull(i) ? juce::String("NULL") : q.getTextField(i)).toStdString() + "|";
                out += "\n";
            }
        }
        return out;
    }

    std::vector<int> paletteIds(int lookId)
    {
        std::vector<int> out;
        for (const auto& r : LookModel(lookId).getPalettes())
            out.push_back(r.getIntField("PaletteLookID"));
        return out;
    }

    // The database is given its address, so it has to be removed in TearDown, before the fixture
    // and this member are destroyed.
    RecordingObserver observer;
};
