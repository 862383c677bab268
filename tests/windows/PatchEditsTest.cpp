#include "windows/PatchEdits.h"

#include "base/TermMsg.h"
#include "database/PatchedFixtureModel.h"
#include "database/ShowFile.h"
#include "fixtures/FixtureLibraryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::String xs(int count)
{
    return juce::String::repeatedString("x", count);
}

// The starter library attached to a new show, which the tests close and open again as
// the program opens a show.
class PatchEditsTest : public StarterLibraryTest
{
protected:
    juce::File show() const { return folder.getChildFile("Test.omb"); }

    void reopen()
    {
        ShowFile::closeShow();
        ASSERT_EQ(ShowFile::openShow(show(), library).status, ShowFile::OpenResult::Status::opened);
    }

    // The names as the patch table and the device views read them, by device number.
    juce::StringArray namesAsRead()
    {
        juce::StringArray names;
        for (const auto& row : PatchEdits::readRows("DeviceNumber"))
        {
            EXPECT_EQ(PatchedFixtureModel(row.id).getCustomName(), row.customName);
            names.add(row.customName);
        }
        return names;
    }
};
} // namespace

// A device name is read back at most 256 characters long. What the patch writes, the
// show opened again gives back whole: a typed name or a fixture's name past that is cut
// when it is written, with a console line, and a device's number after the name is
// kept, so that renamed devices and copies keep names of their own.
TEST_F(PatchEditsTest, NamesAsWrittenAreReadBackWholeWhenTheShowIsOpenedAgain)
{
    const juce::String e = juce::String::charToString(0xe9); // two bytes in UTF-8
    const struct
    {
        const char* name;
        int copies; // of the 8-bit spot named `text` + ":Standard"; 0: dimmers renamed `text`
        int devices;
        juce::String text;
        juce::StringArray read;
        bool cut;
    } cases[] = {
        {"one device named as long as may be", 0, 1, xs(256), {xs(256)}, false},
        {"in characters, not bytes",
         0,
         1,
         juce::String::repeatedString(e, 256),
         {juce::String::repeatedString(e, 256)},
         false},
        {"one character longer", 0, 1, xs(257), {xs(256)}, true},
        {"three devices whose numbers just fit",
         0,
         3,
         xs(254),
         {xs(254) + " 1", xs(254) + " 2", xs(254) + " 3"},
         false},
        {"three devices whose numbers would not",
         0,
         3,
         xs(255),
         {xs(254) + " 1", xs(254) + " 2", xs(254) + " 3"},
         true},
        // 247 + ":Standard" is 256 characters; " 1/3" makes 256 of 243 + 9 + 4.
        {"one copy of a fixture named as long as may be", 1, 1, xs(247), {xs(247) + ":Standard"}, false},
        {"one copy of a longer name", 1, 1, xs(248), {xs(248) + ":Standar"}, true},
        {"three copies whose numbers just fit",
         3,
         3,
         xs(243),
         {xs(243) + ":Standard 1/3", xs(243) + ":Standard 2/3", xs(243) + ":Standard 3/3"},
         false},
        {"three copies whose numbers would not",
         3,
         3,
         xs(244),
         {xs(244) + ":Standar 1/3", xs(244) + ":Standar 2/3", xs(244) + ":Standar 3/3"},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->execDML("DELETE FROM PatchedFixtures"));
        takePendingConsoleText();
        if (c.copies == 0)
        {
            std::vector<int> ids;
            for (int d = 1; d <= c.devices; ++d)
            {
                PatchEdits::patchDimmer(d, 0, d - 1);
                ids.push_back(PatchEdits::readRows("DeviceNumber").back().id);
            }
            PatchEdits::rename(ids, c.text);
        }
        else
        {
            db->execQuery("UPDATE Fixtures.FdFixtures SET Name=? WHERE FixtureID=(SELECT FixtureID FROM "
                          "Fixtures.FdFixtureModes WHERE FixtureModeID=?)",
                          {c.text, spot8});
            ASSERT_EQ(PatchEdits::patchCopies(spot8, 0, 0, 12, c.copies, 1), c.copies);
        }
        const auto console = takePendingConsoleText();
        EXPECT_EQ(console.contains("[Patch]"), c.cut) << console;

        reopen();
        EXPECT_EQ(namesAsRead(), c.read);
        // Nothing stored is longer than what is read.
        EXPECT_EQ(db->execQuery("SELECT max(length(CustomName)) FROM PatchedFixtures").getIntField(0),
                  c.read[0].length());
    }
}
