/*
 * Exercises reading and writing of named values in the Things table. The fixture writes rows with
 * plain SQL to check the readers, and reads them back with plain SQL to check the writers, so
 * neither side is judged by its own counterpart alone. The last test runs without the fixture, to
 * pin down what happens when no show is open.
 */
#include "DbTestSupport.h"

#include "database/ThingModel.h"

namespace
{
class ThingModelTest : public ShowDbTest
{
protected:
    // Deletes the name first, since the readers take the first row and would otherwise see the
    // value of an earlier case.
    void store(const juce::String& name, const DbValue& value)
    {
        db->execQuery("DELETE FROM Things WHERE Name=?", {name});
        db->execQuery("INSERT INTO Things (Name, Value) VALUES (?, ?)", {name, value});
    }
    ThingModel things;
};
} // namespace

TEST_F(ThingModelTest, TypedReadersParseTheFirstRow)
{
    // Numbers are read as far as the text starts with one, so "17abc" gives 17, and an integer too
    // large stops at 2147483647. Text with bars yields the part after the last bar. A row holding
    // NULL or empty text reads as "", not as the default string.
    const struct
    {
        DbValue stored;
        int asInt;
        float asFloat;
        const char* asString;
    } cases[] = {
        {"42", 42, 42.0f, "42"},
        {"abc", -1, -1.0f, "abc"},
        {"17abc", 17, 17.0f, "17abc"},
        {"-5", -5, -5.0f, "-5"},
        {" 8", 8, 8.0f, " 8"},
        {"2.75", 2, 2.75f, "2.75"},
        {"a|b|c", -1, -1.0f, "c"},
        {nullptr, -1, -1.0f, ""},
        {"", -1, -1.0f, ""},
        {"nan", -1, -1.0f, "nan"},
        {"99999999999", 2147483647, 1.0e11f, "99999999999"},
    };
    for (const auto& c : cases)
    {
        store("Setting", c.stored);
        const auto label = c.stored.getText();
        EXPECT_EQ(things.getIntThing("Setting", -1), c.asInt) << label;
        EXPECT_FLOAT_EQ(things.getFloatThing("Setting", -1.0f), c.asFloat) << label;
        EXPECT_EQ(things.getStringThing("Setting", "default"), c.asString) << label;
    }
    // The default string comes back only here, where the name has no row at all.
    EXPECT_EQ(things.getIntThing("Missing", 7), 7);
    EXPECT_FLOAT_EQ(things.getFloatThing("Missing", 0.5f), 0.5f);
    EXPECT_EQ(things.getStringThing("Missing", "dflt"), "dflt");
    EXPECT_EQ(things.getIntThing("SchemaVersion", -1), 11);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(ThingModelTest, WritesReplaceEveryRowOfTheName)
{
    // A new setting gets the key after the default row.
    EXPECT_EQ(count("SELECT max(ThingID) FROM Things"), 13025);
    things.setStringThing("Fresh", "v");
    EXPECT_EQ(count("SELECT ThingID FROM Things WHERE Name='Fresh'"), 13026);

    things.setIntThing("Number", -5);
    EXPECT_EQ(text("SELECT Value FROM Things WHERE Name='Number'"), "-5");
    EXPECT_EQ(things.getIntThing("Number", 0), -5);

    things.saveThings("List", {"one", "two", "three"});
    const auto rows = things.getThings("List");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(count("SELECT count(*) FROM Things WHERE Name='List' AND Identifier=-1"), 3);
    const juce::String values[] = {"one", "two", "three"};
    for (size_t i = 0; i < 3; ++i)
    {
        // getThings() returns each row as key, bar and value, so the key is cut off before the
        // first bar to look the same row up by ThingID.
        const int key = rows[i].upToFirstOccurrenceOf("|", false, false).getIntValue();
        EXPECT_EQ(rows[i], juce::String(key) + "|" + values[i]);
        EXPECT_EQ(text("SELECT Value FROM Things WHERE ThingID=?", {key}), values[i]);
    }
    // Each save replaces the whole list: three rows become one, and an empty list leaves none.
    things.saveThings("List", {"only"});
    EXPECT_EQ(things.getThings("List").size(), 1u);
    things.saveThings("List", {});
    EXPECT_TRUE(things.getThings("List").empty());
}

TEST_F(ThingModelTest, ValuesPerIdentifier)
{
    things.saveThingWithId("Page", 1, "first");
    things.saveThingWithId("Page", 3, "third");
    things.saveThingWithId("Page", 3, "third again");
    EXPECT_EQ(things.getThingWithId("Page", 1), "first");
    EXPECT_EQ(things.getThingWithId("Page", 3), "third again");
    // An identifier without a row reads as empty text, with no default to pass.
    EXPECT_EQ(things.getThingWithId("Page", 2), "");
    EXPECT_EQ(count("SELECT count(*) FROM Things WHERE Name='Page'"), 2);
}

TEST_F(ThingModelTest, WritesAreSilent)
{
    RecordingObserver observer;
    db->addObs(&observer);
    things.setIntThing("A", 1);
    things.setStringThing("B", "x");
    things.saveThingWithId("C", 1, "y");
    EXPECT_TRUE(observer.changes.empty());
    // The observer is a local object, so it must be taken off the database before it goes out of
    // scope.
    db->deleteObs(&observer);
}

TEST(ThingModelNoShow, ReadersGiveDefaultsWithoutABox)
{
    // Collects the message boxes so that they can be counted below.
    ScriptedPrompts prompts;
    ThingModel things;
    EXPECT_TRUE(things.getThings("X").empty());
    EXPECT_EQ(things.getIntThing("X", 3), 3);
    EXPECT_FLOAT_EQ(things.getFloatThing("X", 1.5f), 1.5f);
    EXPECT_EQ(things.getStringThing("X", "d"), "d");
    things.setStringThing("X", "ignored");
    // This count must come before the next calls, which do show boxes.
    EXPECT_EQ(prompts.count(), 0u);

    // These do not test the open flag: each statement shows the not-open box.
    things.setIntThing("X", 1);
    EXPECT_EQ(things.getThingWithId("X", 1), "");
    const auto boxes = prompts.requests();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].title, "CPPSQLITE_ERROR");
    EXPECT_EQ(boxes[0].text, "CPPSQLITE_ERROR[1000]: Database not open");
    TalvoDatabase::deleteInstance();
}
