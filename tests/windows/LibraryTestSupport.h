#pragma once

#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"
#include "windows/LibraryDeviceSelection.h"
#include "windows/LibraryLinks.h"

#include <gtest/gtest.h>

// A new show opened through the show-file code, in a temporary home, with scripted
// boxes and helpers to fill the library.
class LibraryShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto show = home.root.getChildFile("Library.omb");
        const auto library = home.root.getChildFile("Fixtures.omb");
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        ASSERT_TRUE(ShowSchema::createNewShow(library)); // any database attaches as the library
        ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
        // Borrowed from the singleton that TearDown deletes, so db must not be used after that.
        db = TalvoDatabase::getInstance();
    }
    void TearDown() override
    {
        ShowFile::closeShow();
        TalvoDatabase::deleteInstance();
    }

    int cuelist(const juce::String& name, int number, const juce::String& folder = {})
    {
        CuelistModel c;
        // EXPECT, not ASSERT, in helpers that return a value: a fatal gtest assertion returns
        // nothing and would not compile here.
        EXPECT_TRUE(c.createCuelist(name, folder, number));
        return c.id;
    }
    int look(const juce::String& name, int number, bool palette = false, const juce::String& folder = {})
    {
        // Cues and palettes are both rows of Looks; the palette flag decides which section lists
        // them.
        LookModel l;
        EXPECT_TRUE(l.createLook(name, folder, palette, number));
        return l.id;
    }
    int group(const juce::String& name, int number, const juce::String& folder = {},
              const std::vector<unsigned>& devices = {1, 2}, bool library = true)
    {
        GroupModel g;
        EXPECT_TRUE(g.createGroup(library, name, folder, devices, number));
        return g.id;
    }
    int count(const juce::String& sql, const DbParams& params = {})
    {
        return db->execQuery(sql, params).getIntField(0);
    }
    juce::String text(const juce::String& sql, const DbParams& params = {})
    {
        return db->execQuery(sql, params).getTextField(0);
    }
    // Titles of the boxes shown so far, then forgets them.
    juce::StringArray takeTitles()
    {
        juce::StringArray titles;
        for (const auto& r : prompts.requests())
            titles.add(r.title);
        prompts.clear();
        return titles;
    }

    TempShellHome home;
    ScriptedPrompts prompts;
    TalvoDatabase* db = nullptr;
};

// A device selection and an editor opener that record what the library asks.
class FakeDevicesAndEditors : public LibraryLinks, public LibraryDeviceSelection
{
public:
    // Null stands for a closed devices window, so a test can switch devicesOpen between two
    // clicks.
    LibraryDeviceSelection* deviceSelection() override { return devicesOpen ? this : nullptr; }
    // Both kinds share one list, so the order of calls across them can be checked: id 3 is logged
    // as "cuelist 3".
    void openCuelist(int id) override { opened.push_back("cuelist " + std::to_string(id)); }
    void openLook(int id) override { opened.push_back("look " + std::to_string(id)); }
    std::vector<unsigned> getSelectedDeviceNumbers() override { return selected; }
    void selectDevicesByGroup(int groupId) override { groupsSelected.push_back(groupId); }

    bool devicesOpen = true;
    std::vector<unsigned> selected;
    std::vector<int> groupsSelected;
    std::vector<std::string> opened;
};
