/*
 * Checks how the general settings travel between the show's Things rows and the values the
 * preferences show. Reading takes the frame rate and font sizes in force as arguments and falls
 * back on them where no usable row exists; the other settings have fixed defaults. Numbers out of
 * range are limited on reading, and lists are stored as one text with bars between the parts. The
 * tests also cover the parsing of typed numbers and the writers, which must leave a single row for
 * a name.
 */
#include "preferences/GeneralSettings.h"

#include "database/DbTestSupport.h"
#include "database/ThingModel.h"
#include "remote/OscSend.h"

#include <gtest/gtest.h>

#include <cmath>

using GeneralSettingsTest = ShowDbTest;

TEST_F(GeneralSettingsTest, AShowWithoutRowsShowsTheDefaultsAndTheRatesInForce)
{
    // The rate and the three sizes are unlike each other and unlike the sizes other tests pass, so
    // a built-in default in place of the arguments would show up.
    const auto shown = GeneralSettings::read(30.0, {13.0f, 17.0f, 18.0f});
    EXPECT_TRUE(shown.windowSnap);
    EXPECT_EQ(shown.frameRate, 30.0);
    EXPECT_EQ(shown.fonts, (std::array<float, 3>{13.0f, 17.0f, 18.0f}));
    EXPECT_TRUE(shown.showButtonPanel);
    // The parts are rows, columns and pages; the submaster grid below has only rows and pages.
    EXPECT_EQ(shown.buttonGrid, (std::array<int, 3>{10, 5, 3}));
    EXPECT_TRUE(shown.showSubmasterPanel);
    EXPECT_EQ(shown.submasters, (std::array<int, 2>{10, 3}));
    EXPECT_TRUE(shown.showSnapshotPanel);
    EXPECT_EQ(shown.snapshots, (std::array<int, 3>{4, 8, 1}));
    EXPECT_TRUE(shown.showTimelinePanel);
    EXPECT_FALSE(shown.midiLatching);
    EXPECT_EQ(shown.devicesPerRow, 10);
    EXPECT_TRUE(shown.showBeams);
    EXPECT_FALSE(shown.playImmediately);
    EXPECT_FALSE(shown.oscOn);
    EXPECT_EQ(shown.oscIn, 8000);
    EXPECT_EQ(shown.oscOutAddress, "127.0.0.1");
    EXPECT_EQ(shown.oscOut, 8001);
}

TEST_F(GeneralSettingsTest, StoredRowsAreShownWithinTheirRanges)
{
    struct Case
    {
        const char* name;
        const char* value;
    };
    // Several values lie outside their range or lack parts on purpose, to show that reading limits
    // each part by itself instead of rejecting the row.
    const Case rows[] = {{"WindowSnap", "0"},
                         {"DmxRefreshRate", "12.5"},
                         {"Fonts", "5|20|x|30"},
                         {"ShowControlGridSize", "0|0|0"},
                         {"ShowControlSubmasters", "51|7"},
                         {"ShowControlSnapshots", "2|99"},
                         {"DevicesGrid", "1"},
                         {"ShowBeams", "0"},
                         {"CuelistPlayImmediate", "1"},
                         {"OscOn", "2"},
                         {"OscIn", "9000"},
                         {"OscOutAdd", ""},
                         {"OscOut", "9001"},
                         {"MidiLatching", "1"},
                         {"ShowTimelinePanel", "0"}};
    ThingModel things;
    for (const auto& row : rows)
        things.saveThings(row.name, {row.value});

    // The rate passed in differs from the stored 12.5, so the check below proves that the row wins
    // over the rate in force.
    const auto shown = GeneralSettings::read(24.0, {12.0f, 16.0f, 16.0f});
    EXPECT_FALSE(shown.windowSnap);
    EXPECT_EQ(shown.frameRate, 12.5);
    // The small size is raised to 8; the text that is no number stops the reading,
    // so the show-control size keeps the size in force.
    EXPECT_EQ(shown.fonts, (std::array<float, 3>{8.0f, 20.0f, 16.0f}));
    EXPECT_EQ(shown.buttonGrid, (std::array<int, 3>{1, 1, 1}));
    // Only the part out of range changes: 51 rows become 50, while the 7 pages stay.
    EXPECT_EQ(shown.submasters, (std::array<int, 2>{50, 7}));
    // The row "2|99" has no third part, so the pages take their default of 1, while the 99 columns
    // are held to 50.
    EXPECT_EQ(shown.snapshots, (std::array<int, 3>{2, 50, 1}));
    // The lower bound here is 2, not 1 as for the button grid.
    EXPECT_EQ(shown.devicesPerRow, 2);
    EXPECT_FALSE(shown.showBeams);
    EXPECT_TRUE(shown.playImmediately);
    EXPECT_TRUE(shown.oscOn); // OSC is on for any value but 0
    EXPECT_EQ(shown.oscIn, 9000);
    EXPECT_EQ(shown.oscOutAddress, "");
    EXPECT_EQ(shown.oscOut, 9001);
    EXPECT_TRUE(shown.midiLatching);
    EXPECT_FALSE(shown.showTimelinePanel);

    // The row above tested the lower bound; this one tests the upper, where 99 is held to 50.
    things.saveThings("DevicesGrid", {"99"});
    EXPECT_EQ(GeneralSettings::read(24.0, {12.0f, 16.0f, 16.0f}).devicesPerRow, 50);
}

TEST_F(GeneralSettingsTest, AFontSizeBeyondAnyFloatStopsTheReadingLikeText)
{
    // 1e39 is a finite number as text but above the largest float (about 3.4e38): it
    // would show as an infinite size. The sizes before it are read, the rest stay.
    ThingModel().saveThings("Fonts", {"30|1e39|20"});
    // The last two sizes in force differ from each other and from the stored 20, so the result
    // shows that reading stopped at the second part and did not skip to the third.
    const auto shown = GeneralSettings::read(24.0, {12.0f, 16.0f, 17.0f});
    EXPECT_EQ(shown.fonts, (std::array<float, 3>{30.0f, 16.0f, 17.0f}));
}

// The page showed a stored OSC address whole (a 4 MB row took seconds and hundreds
// of MB in its text field); it shows what the sender sends to, cut where the sender
// cuts it.
TEST_F(GeneralSettingsTest, TheOscAddressIsReadOnlyAsFarAsItIsSent)
{
    const juce::String host = "127.0.0.1";
    const struct
    {
        const char* name;
        juce::String stored;
    } cases[] = {
        {"one character past the bound", juce::String::repeatedString("h", OscSend::maxAddressLength + 1)},
        {"1 MB", host + juce::String::repeatedString("x", 1 << 20)},
        {"4 MB", host + juce::String::repeatedString("y", 4 << 20)},
    };
    // Each text is longer than the bound, so the result must have exactly the greatest length, and
    // the prefix check shows that the cut is made at the end.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThingModel().saveThings("OscOutAdd", {c.stored});
        const auto shown = GeneralSettings::read(24.0, {12.0f, 16.0f, 16.0f}).oscOutAddress;
        EXPECT_EQ(shown.length(), OscSend::maxAddressLength);
        EXPECT_TRUE(c.stored.startsWith(shown));
    }
}

TEST_F(GeneralSettingsTest, TypedNumbers)
{
    // A leading number is enough here and what follows it is ignored, while "x12" gives no value
    // because it does not start with one. A comma serves as the decimal point, and results that
    // are not finite are refused.
    EXPECT_EQ(GeneralSettings::typedFrameRate("25"), 25.0);
    EXPECT_EQ(GeneralSettings::typedFrameRate("25 fps"), 25.0);
    EXPECT_EQ(GeneralSettings::typedFrameRate("12,5"), 12.5);
    for (const char* noRate : {"abc", "", "x12", "nan", "inf", "-inf", "1e999"})
        EXPECT_FALSE(GeneralSettings::typedFrameRate(noRate).has_value()) << noRate;

    // Unlike the frame rate, a font size always yields a number here: text without one ends at the
    // minimum of 8, just as 5 does.
    EXPECT_EQ(GeneralSettings::appliedFontSize("5"), 8.0f);
    EXPECT_EQ(GeneralSettings::appliedFontSize("14"), 14.0f);
    EXPECT_EQ(GeneralSettings::appliedFontSize("x"), 8.0f);

    // Whole numbers lose their decimal point, so a rate of 24.0 is written as "24".
    EXPECT_EQ(GeneralSettings::generalNumber(24.0), "24");
    EXPECT_EQ(GeneralSettings::generalNumber(12.5), "12.5");
    EXPECT_EQ(GeneralSettings::generalNumber(1.35), "1.35");
}

TEST_F(GeneralSettingsTest, WritersLeaveOneRowOfTheName)
{
    // Two rows of one name are put in first, so a writer that only added a row would leave three,
    // and one that only updated them would leave two.
    insert("INSERT INTO Things(Name, Value) VALUES('DevicesGrid', '4'), ('DevicesGrid', '5')");
    GeneralSettings::writeNumbers("DevicesGrid", {7});
    GeneralSettings::writeNumbers("ShowControlGridSize", {5, 1, 1});
    GeneralSettings::writeSwitch("WindowSnap", false);
    GeneralSettings::writeFrameRate(12.5);
    EXPECT_EQ(count("SELECT count(*) FROM Things WHERE Name='DevicesGrid'"), 1);
    EXPECT_EQ(text("SELECT Value FROM Things WHERE Name='DevicesGrid'"), "7");
    EXPECT_EQ(text("SELECT Value FROM Things WHERE Name='ShowControlGridSize'"), "5|1|1");
    EXPECT_EQ(text("SELECT Value FROM Things WHERE Name='WindowSnap'"), "0");
    EXPECT_EQ(text("SELECT Value FROM Things WHERE Name='DmxRefreshRate'"), "12.5");
}
