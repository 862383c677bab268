#pragma once

#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "support/RequiredTool.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// A new show in a temporary folder, open on the show database (foreign keys on),
// with scripted prompts. The database object is deleted afterwards so that every
// test starts with a fresh one.
class ShowDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = uniqueTempFolder("ombra-db-test");
        ASSERT_TRUE(folder.createDirectory());
        showFile = folder.getChildFile("Test.omb");
        db = TalvoDatabase::getInstance();
        ASSERT_TRUE(ShowSchema::createNewShow(showFile));
        ASSERT_TRUE(db->execDML("PRAGMA foreign_keys = ON;"));
        ASSERT_EQ(prompts.count(), 0u);
    }

    void TearDown() override
    {
        TalvoDatabase::deleteInstance();
        folder.deleteRecursively();
    }

    int count(const juce::String& sql, const DbParams& params = {})
    {
        return db->execQuery(sql, params).getIntField(0);
    }

    juce::String text(const juce::String& sql, const DbParams& params = {})
    {
        return db->execQuery(sql, params).getTextField(0);
    }

    // Runs an INSERT and gives the new row's id (0 when it failed).
    int insert(const juce::String& sql, const DbParams& params = {})
    {
        db->execQuery(sql, params);
        return db->lastInsertId();
    }

    juce::File folder;
    juce::File showFile;
    TalvoDatabase* db = nullptr;
    ScriptedPrompts prompts;
};

struct RecordedChange
{
    std::string table;
    int id;
    DbChangeType type;
    bool operator==(const RecordedChange&) const = default;
};

inline void PrintTo(const RecordedChange& c, std::ostream* os)
{
    *os << "(" << c.table << ", " << c.id << ", " << static_cast<int>(c.type) << ")";
}

// Records every change; an optional action runs inside dbChanged.
class RecordingObserver : public DbObserver
{
public:
    void dbChanged(const char* table, int id, DbChangeType type) override
    {
        changes.push_back({table, id, type});
        if (onChange)
            onChange();
    }

    std::vector<RecordedChange> changes;
    std::function<void()> onChange;
};

// Switches LC_NUMERIC to a locale whose decimal separator is a comma for its
// lifetime. Uses an installed one when there is one, else compiles a minimal one
// into a temporary folder with localedef. ok() is false when neither works.
class CommaDecimalLocale
{
public:
    CommaDecimalLocale()
    {
        previous = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (std::setlocale(LC_NUMERIC, name) != nullptr && usesComma())
                return;
        generate();
    }

    ~CommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, previous.c_str());
        if (setLocPath)
            unsetenv("LOCPATH");
        if (folder.exists())
            folder.deleteRecursively();
    }

    bool ok() const { return usesComma(); }

private:
    static bool usesComma()
    {
        const auto* conv = std::localeconv();
        return conv != nullptr && conv->decimal_point != nullptr && std::string(conv->decimal_point) == ",";
    }

    void generate()
    {
        if (!juce::File("/usr/bin/localedef").existsAsFile() || std::getenv("LOCPATH") != nullptr)
            return;
        folder = uniqueTempFolder("ombra-locale");
        folder.createDirectory();
        const auto source = folder.getChildFile("comma.src");
        source.replaceWithText("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                               "grouping 3;3\nEND LC_NUMERIC\n");
        juce::ChildProcess localedef;
        const juce::StringArray args{"/usr/bin/localedef",
                                     "-c",
                                     "-i",
                                     source.getFullPathName(),
                                     "-f",
                                     "ANSI_X3.4-1968",
                                     folder.getChildFile("comma_TEST").getFullPathName()};
        if (!localedef.start(args, 0))
            return;
        localedef.waitForProcessToFinish(60000);
        setenv("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
        setLocPath = true;
        std::setlocale(LC_NUMERIC, "comma_TEST");
    }

    std::string previous;
    juce::File folder;
    bool setLocPath = false;
};
