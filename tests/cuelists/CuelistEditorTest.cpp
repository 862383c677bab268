#include "cuelists/CuelistWindow.h"

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "cuelists/AudioFileBytes.h"
#include "cuelists/CueTableColumns.h"
#include "cuelists/CuelistEditorLinks.h"
#include "cuelists/CuelistTestSupport.h"
#include "cuelists/SavedCuelistListener.h"
#include "database/ShowFile.h"
#include "support/Eventually.h"
#include "support/ProgramScenario.h"
#include "ui/EventWindow.h"
#include "windows/LibraryCommands.h"
#include "windows/LibraryKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// The prompt host of a test that answers every box with one button, and every form
// with that button and a text typed into its first field; each only after
// `meanwhile` has run, as the show goes on while the operator reads the question.
class AnsweredAfterMeanwhile : public PromptHost
{
public:
    AnsweredAfterMeanwhile(std::function<void()> meanwhile, int answer, juce::String typed)
        : meanwhile(std::move(meanwhile)), answer(answer), typed(std::move(typed))
    {
        previous = PromptService::setHost(this);
    }
    ~AnsweredAfterMeanwhile() override { PromptService::setHost(previous); }

    int showPrompt(const PromptRequest&) override
    {
        meanwhile();
        return answer;
    }
    int showForm(PromptRequest& form) override
    {
        meanwhile();
        if (!form.fields.empty())
            form.fields.front().text = typed;
        return answer;
    }

private:
    std::function<void()> meanwhile;
    int answer;
    juce::String typed;
    PromptHost* previous = nullptr;
};

struct Links : CuelistEditorLinks, SavedCuelistListener
{
    void openLook(int lookId) override { opened.push_back(lookId); }
    void selectLookInLibrary(int) override {}
    std::optional<std::vector<int>> selectedLibraryItems() override { return library; }
    std::optional<std::vector<int>> library;
    void cuelistSaved(int cuelistId) override { saved.push_back(cuelistId); }
    std::vector<int> opened, saved;
};

// The editor on a stored cuelist "Act 1" of three cues (levels 200, 100, 50; 1 s in,
// 0 s hold, 2 s out each).
class CuelistEditorTest : public CuelistShowTest
{
protected:
    void SetUp() override
    {
        CuelistShowTest::SetUp();
        stored =
            makeCuelist("Act 1", {{200, 1.0f, 0.0f, 2.0f}, {100, 1.0f, 0.0f, 2.0f}, {50, 1.0f, 0.0f, 2.0f}});
        window = std::make_unique<CuelistWindow>(stored.id, &engineOfTest, &links);
        table().setSavedListener(&links);
        prompts.clear();
    }
    void TearDown() override
    {
        window.reset();
        CuelistShowTest::TearDown();
    }

    CuelistComponent& table() { return window->getTable(); }
    int copyId() { return table().getEditCuelistId(); }
    juce::String cueText(int cuelistId, int row, const char* column)
    {
        return text(juce::String("SELECT ") + column +
                        " FROM Cues WHERE CuelistID=? ORDER BY NumberMajor, NumberMinor LIMIT 1 OFFSET ?",
                    {cuelistId, row});
    }
    void select(const std::vector<int>& rows)
    {
        table().getTable().deselectAllRows();
        for (int r : rows)
            table().getTable().selectRow(r, false, false);
    }
    void doubleClick(int row, int column)
    {
        table().cellClicked(row, column, mouseAt(table(), 0, 0));
        table().cellDoubleClicked(row, column, mouseAt(table(), 0, 0));
    }
    juce::String lastPromptText() { return prompts.requests().empty() ? "" : prompts.requests().back().text; }

    Links links;
    CuelistModel stored;
    std::unique_ptr<CuelistWindow> window;
};
} // namespace

TEST_F(CuelistEditorTest, OpensACopyWithTheCuesInTheTable)
{
    EXPECT_NE(copyId(), stored.id);
    EXPECT_EQ(count("SELECT IsTemp FROM Cuelists WHERE CuelistID=?", {copyId()}), 1);
    EXPECT_EQ(text("SELECT Name FROM Cuelists WHERE CuelistID=?", {copyId()}), "Act 1");
    EXPECT_EQ(window->getName(), "[Cuelist] 'Act 1'");
    ASSERT_EQ(table().getNumRows(), 3);
    const char* expected[][8] = {{"1", "Look", "Look", "none", "Run next cue", "1.00", "0.00", "2.00"},
                                 {"2", "Look", "Look", "none", "Run next cue", "1.00", "0.00", "2.00"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column <= 8; ++column)
            EXPECT_EQ(table().getCellText(row, column), expected[row][column - 1]) << row << "," << column;
    // No category times: their columns are hidden and empty.
    EXPECT_EQ(table().getCellText(0, 9), "");
    EXPECT_FALSE(table().isColumnVisible(9));
    EXPECT_TRUE(table().isColumnVisible(8));
    EXPECT_FALSE(table().isModified());
    // The copy plays on the window's layer and lies on the timeline.
    EXPECT_EQ(window->getLayer().cuelist.cues.size(), 3u);
    EXPECT_EQ(window->getTimeline().getCueSpans().size(), 3u);

    // Closing removes the copy and leaves the stored cuelist as it was.
    window.reset();
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE IsTemp=1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CuelistID=?", {stored.id}), 3);
}

// A FLAC file of ten frames of 4,096 samples (928 ms) whose header claims a day, stored
// at the header's length by an earlier drop: opening the editor cuts the event to its
// frames where the cuelist itself is stored, not only in the editing copy, and that is
// no edit of the cuelist: nothing to save, no question when the editor closes.
TEST_F(CuelistEditorTest, AFlacEventLongerThanItsFramesIsCutInTheStoredCuelistWithoutAnEdit)
{
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto crafted =
        AudioFileBytes::flacOfFrames({4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096}, 2,
                                     (juce::int64)24 * 3600 * 44100 - 1, false);
    ASSERT_TRUE(
        mediaFolder().getChildFile("crafted.flac").replaceWithData(crafted.getData(), crafted.getSize()));
    window.reset();
    AudioEventModel event;
    event.createAudioEvent(stored.id, "crafted.flac", 1.0f, 0, 0, 500, 86399999);
    ASSERT_NE(event.id, 0);
    prompts.clear();
    window = std::make_unique<CuelistWindow>(stored.id, &engineOfTest, &links);
    const auto lengthIn = [this](int cuelistId)
    { return count("SELECT LengthMs FROM AudioEvents WHERE CuelistID=?", {cuelistId}); };
    ASSERT_EQ(window->getTimeline().getAudioEvents().size(), 1u);
    EXPECT_EQ(window->getTimeline().getAudioEvents()[0]->length, 928);
    EXPECT_TRUE(eventually(
        [&]
        {
            pumpMessages(2);
            return lengthIn(stored.id) == 928 && lengthIn(copyId()) == 928;
        }))
        << lengthIn(stored.id) << " " << lengthIn(copyId());
    pumpMessages(20);
    EXPECT_FALSE(table().isModified());
    window.reset();
    EXPECT_TRUE(prompts.requests().empty()) << lastPromptText();
    EXPECT_EQ(lengthIn(stored.id), 928);
}

// A drop whose editor the operator closes (the title bar's close button) before the
// file is copied in places no event, in the editing copy or anywhere, and leaves nothing
// in the media folder; the console says why the file was not added.
TEST_F(CuelistEditorTest, ADropWhoseEditorIsClosedBeforeItsCopyIsInLeavesNothing)
{
    dropLongWavOn(window->getTimeline());
    ASSERT_FALSE(HasFatalFailure());
    takePendingConsoleText();
    ASSERT_NE(window->getPeer(), nullptr);
    // The window deletes itself as the close button closes it.
    juce::Component::SafePointer<juce::Component> closing(window.release());
    ProgramScenario::closeWindow(*closing);
    ASSERT_EQ(closing.getComponent(), nullptr);
    pumpMessages(50);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 0);
    EXPECT_TRUE(mediaFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*").isEmpty());
    EXPECT_EQ(takePendingConsoleText().trimEnd(),
              "The audio file 'long.wav' was not added: its timeline closed before the file was "
              "copied into the media folder.");
}

TEST_F(CuelistEditorTest, DialogsEditTheCopyAndSaveWritesItBack)
{
    // Two rows renamed at once are numbered.
    select({0, 1});
    prompts.queueTexts({"Intro"});
    table().cellDoubleClicked(1, 3, mouseAt(table(), 0, 0));
    EXPECT_EQ(cueText(copyId(), 0, "Name"), "Intro 1");
    EXPECT_EQ(cueText(copyId(), 1, "Name"), "Intro 2");
    EXPECT_EQ(table().getCellText(1, 3), "Intro 2");
    EXPECT_TRUE(table().isModified());
    EXPECT_TRUE(table().getToolbarButton("save").isEnabled());

    // A fade-in time for both; refused texts change nothing.
    for (const char* refused : {"abc", "nan", "-2"})
    {
        prompts.queueTexts({refused});
        table().cellDoubleClicked(0, 6, mouseAt(table(), 0, 0));
        EXPECT_EQ(lastPromptText(), "Fade in time not recognised - try again.") << refused;
    }
    EXPECT_EQ(cueText(copyId(), 0, "FadeInTime"), "1.0");
    prompts.queueTexts({"2.5"});
    table().cellDoubleClicked(0, 6, mouseAt(table(), 0, 0));
    EXPECT_EQ(table().getCellText(0, 6), "2.50");
    EXPECT_EQ(table().getCellText(1, 6), "2.50");
    EXPECT_EQ(table().getCellText(2, 6), "1.00");

    // "No fade out" stores -1, shown as "No Fade".
    select({2});
    prompts.queueAnswer(1);
    table().cellDoubleClicked(2, 8, mouseAt(table(), 0, 0));
    EXPECT_EQ(cueText(copyId(), 2, "FadeOutTime"), "-1.0");
    EXPECT_EQ(table().getCellText(2, 8), "No Fade");
    // "OK" on the cell as it shows no fade is no time: it keeps no fade.
    prompts.queueTexts({"No Fade"});
    table().cellDoubleClicked(2, 8, mouseAt(table(), 0, 0));
    EXPECT_EQ(lastPromptText(), "Fade out time not recognised - try again.");
    EXPECT_EQ(cueText(copyId(), 2, "FadeOutTime"), "-1.0");
    prompts.queueTexts({"2"});
    table().cellDoubleClicked(2, 8, mouseAt(table(), 0, 0));
    EXPECT_EQ(table().getCellText(2, 8), "2.00");
    prompts.queueAnswer(1);
    table().cellDoubleClicked(2, 8, mouseAt(table(), 0, 0));
    EXPECT_EQ(cueText(copyId(), 2, "FadeOutTime"), "-1.0");

    // A category time: a number sets it; a cleared field, and letters, make it follow
    // its default again; a negative one, and a number with letters after it, are
    // refused.
    prompts.queueTexts({"0.5"});
    table().cellDoubleClicked(2, 9, mouseAt(table(), 0, 0));
    EXPECT_EQ(table().getCellText(2, 9), "0.50");
    for (const char* refused : {"-1", "1abc"})
    {
        prompts.queueTexts({refused});
        table().cellDoubleClicked(2, 9, mouseAt(table(), 0, 0));
        EXPECT_EQ(lastPromptText(), "Fade in time not recognised - try again.") << refused;
        EXPECT_EQ(table().getCellText(2, 9), "0.50") << refused;
    }
    for (const char* cleared : {"letters", " "})
    {
        prompts.queueTexts({"0.5"});
        table().cellDoubleClicked(2, 9, mouseAt(table(), 0, 0));
        prompts.queueTexts({cleared});
        table().cellDoubleClicked(2, 9, mouseAt(table(), 0, 0));
        EXPECT_EQ(table().getCellText(2, 9), "") << cleared;
    }
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CuelistID=? AND PosIn IS NULL", {copyId()}), 3);

    // Finish action.
    prompts.queueAnswer(1);
    table().cellDoubleClicked(2, 5, mouseAt(table(), 0, 0));
    EXPECT_EQ(table().getCellText(2, 5), "Stop cuelist");

    // Numbers: a taken one (also the cue's own) is refused per row.
    select({0, 2});
    prompts.clear();
    prompts.queueTexts({"3.5"});
    table().cellDoubleClicked(0, 1, mouseAt(table(), 0, 0));
    EXPECT_EQ(table().getCellText(0, 1), "2");
    EXPECT_EQ(table().getCellText(1, 1), "3");
    EXPECT_EQ(table().getCellText(2, 1), "3.5");
    EXPECT_EQ(lastPromptText(), "Cue number already in use - please try again.");
    EXPECT_EQ(prompts.count(), 2u); // the form and one refusal
    select({0});
    for (const char* refused : {"x", "1abc", "-1"})
    {
        prompts.queueTexts({refused});
        table().cellDoubleClicked(0, 1, mouseAt(table(), 0, 0));
        EXPECT_EQ(lastPromptText(), "Cue number not recognised - try again.") << refused;
        EXPECT_EQ(table().getCellText(0, 1), "2") << refused;
    }

    // The stored cuelist is untouched until saved; "No" keeps the copy modified.
    EXPECT_EQ(cueText(stored.id, 0, "Name"), "Look");
    prompts.queueAnswer(1);
    table().saveChanges();
    EXPECT_TRUE(table().isModified());
    EXPECT_TRUE(links.saved.empty());
    prompts.queueAnswer(0);
    table().saveChanges();
    EXPECT_EQ(prompts.requests().back().title, "Save cuelist");
    EXPECT_FALSE(table().isModified());
    EXPECT_FALSE(table().getToolbarButton("save").isEnabled());
    EXPECT_EQ(links.saved, std::vector<int>{stored.id});
    EXPECT_EQ(cueText(stored.id, 0, "Name"), "Intro 2");
    EXPECT_EQ(cueText(stored.id, 2, "Name"), "Intro 1");
    EXPECT_EQ(cueText(stored.id, 2, "FadeInTime"), "2.5");
    EXPECT_EQ(cueText(stored.id, 1, "FinishAction"), "1");
    EXPECT_EQ(cueText(stored.id, 1, "FadeOutTime"), "-1.0");
}

// Each of the cue table's cell dialogs is typed what an operator may slip. The cell
// keeps its value, after the dialog's error box and a console line that quotes the
// text, or takes the text as its own number: "1,5" as 1.5. A category cell cleared, or
// given text that holds no number at all (letters, the "No Fade" a cell shows), follows
// its default again, as its dialog says; one given a number with more after it
// ("1abc", "nan") refuses it. The general "Out" cell refuses "No Fade": only its
// button stores no fade.
TEST_F(CuelistEditorTest, EveryCellDialogTakesItsNumberOrRefusesTheText)
{
    struct Case
    {
        int column;
        const char* text;
        const char* cell; // what the cell shows after; null: refused
    };
    const Case cases[] = {
        {1, "abc", nullptr},   {1, "Open", nullptr},
        {1, "1,5", "1.5"},     {1, "", nullptr},
        {1, "1e999", nullptr}, {1, "-1", nullptr},
        {1, "1abc", nullptr},  {6, "abc", nullptr},
        {6, "Open", nullptr},  {6, "1,5", "1.50"},
        {6, "", nullptr},      {6, "1e999", nullptr},
        {6, "-1", nullptr},    {7, "abc", nullptr},
        {7, "1,5", "1.50"},    {7, "", nullptr},
        {7, "-1", nullptr},    {8, "Open", nullptr},
        {8, "1,5", "1.50"},    {8, "", nullptr},
        {8, "1e999", nullptr}, {8, "No Fade", nullptr},
        {9, "1,5", "1.50"},    {9, "abc", ""},
        {9, "1,5", "1.50"},    {9, "Open", ""},
        {9, "1,5", "1.50"},    {9, "1e999", nullptr},
        {9, "-1", nullptr},    {9, "1abc", nullptr},
        {9, "nan", nullptr},   {9, "inf", nullptr},
        {9, ".5", "0.50"},     {9, "", ""},
        {11, "2", "2.00"},     {11, "No Fade", ""},
        {11, "2", "2.00"},     {11, "-", ""},
    };
    select({0});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " \"" << c.text << "\"");
        const auto before = table().getCellText(0, c.column);
        prompts.clear();
        takePendingConsoleText();
        prompts.queueTexts({c.text});
        table().cellDoubleClicked(0, c.column, mouseAt(table(), 0, 0));
        const auto line = takePendingConsoleText();
        if (c.cell == nullptr)
        {
            EXPECT_EQ(table().getCellText(0, c.column), before);
            EXPECT_TRUE(lastPromptText().endsWith("not recognised - try again.")) << lastPromptText();
            EXPECT_TRUE(line.contains(juce::String("\"") + c.text + "\"")) << line;
        }
        else
        {
            EXPECT_EQ(table().getCellText(0, c.column), c.cell);
            EXPECT_EQ(prompts.count(), 1u); // the form alone
        }
    }
}

// The copy of the stored cuelist fails part-way (the database says why): the editor
// holds a new cuelist, which "save" cannot write over the stored one.
TEST_F(CuelistEditorTest, AFailedCopyOnOpeningLeavesNothingToSaveOverTheCuelist)
{
    ASSERT_TRUE(db->execDML("CREATE TRIGGER full BEFORE INSERT ON Cues WHEN (SELECT count(*) FROM Cues WHERE "
                            "CuelistID=NEW.CuelistID) = 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    table().loadCuelist(stored.id);
    ASSERT_TRUE(db->execDML("DROP TRIGGER full"));
    ASSERT_FALSE(prompts.requests().empty());
    EXPECT_TRUE(prompts.requests().front().text.contains("disk full"));
    EXPECT_EQ(table().getNumRows(), 0);
    EXPECT_EQ(window->getName(), "[Cuelist] ''");

    // An edit of the copy: nothing to save, and the stored cuelist keeps its cues.
    prompts.clear();
    const auto lookOfFirst = CuelistModel(stored.id).getCues().front().getLook();
    ASSERT_TRUE(table().addNewCue(lookOfFirst));
    EXPECT_EQ(table().getNumRows(), 1);
    EXPECT_FALSE(table().isModified());
    EXPECT_FALSE(table().getToolbarButton("save").isEnabled());
    prompts.queueAnswer(0); // "Yes", should it ask
    table().saveChanges();
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CuelistID=?", {stored.id}), 3);
    prompts.clear();
}

// Only changes to the copy's own rows mark it modified; a look's change rebuilds the table.
TEST_F(CuelistEditorTest, ChangesToOtherCuelistsDoNotModify)
{
    const auto other = makeCuelist("Other", {{10, 0.0f, 1.0f, 0.0f}});
    EXPECT_FALSE(table().isModified());
    const auto otherCue = CuelistModel(other.id).getCues().front();
    LookModel(otherCue.getIntField("LookID")).setStringField("Name", "Renamed");
    CueModel(otherCue.id).setFloatField("FadeInTime", 3.0f);
    EXPECT_FALSE(table().isModified());
    EXPECT_FALSE(table().getToolbarButton("save").isEnabled());

    // A look the copy plays is renamed: the rebuilt table shows it.
    const auto ownCue = CuelistModel(copyId()).getCues().front();
    LookModel(ownCue.getIntField("LookID")).setStringField("Name", "Warm");
    CueModel(ownCue.id).setStringField("Name", "Own");
    EXPECT_EQ(table().getCellText(0, 2), "Warm");
    EXPECT_TRUE(table().isModified());
}

// Wheel edits wait for the timer and are all written, also for a row deselected
// in between.
TEST_F(CuelistEditorTest, WheelEditsOfDeselectedRowsAreKept)
{
    select({0, 1});
    table().cellClicked(1, 6, mouseAt(table(), 0, 0));
    select({0, 1});
    table().boxScrolled(5.0f);
    EXPECT_EQ(table().getCellText(0, 6), "1.50");
    EXPECT_EQ(cueText(copyId(), 0, "FadeInTime"), "1.0"); // not yet written
    select({0});
    table().boxScrolled(-20.0f); // never below 0
    EXPECT_EQ(table().getCellText(0, 6), "0.00");
    table().flush();
    EXPECT_EQ(cueText(copyId(), 0, "FadeInTime"), "0.0");
    EXPECT_EQ(cueText(copyId(), 1, "FadeInTime"), "1.5");
    EXPECT_EQ(cueText(copyId(), 2, "FadeInTime"), "1.0");
    EXPECT_TRUE(table().isModified());
}

// A cue's time is read back held to a day (86,400 s). What the editor writes, typed or
// turned with the wheel, the show opened again gives back as it was written: a typed
// time past a day is refused, and the wheel stops at a day and says so.
TEST_F(CuelistEditorTest, TimesAsWrittenAreReadBackWholeWhenTheShowIsOpenedAgain)
{
    const struct
    {
        const char* name;
        const char* typed;  // into the first cue's fade in
        float wheel;        // then turned by this many wheel steps of 0.1 s, if any
        int notches;        // the turn in so many notches
        bool withSecondRow; // the second cue, far from the end, turned with it
        double stored;      // seconds
        bool refused;
        int told; // lines that say the wheel stopped
    } cases[] = {
        {"a day typed", "86400", 0.0f, 1, false, 86400.0, false, 0},
        {"a day and half a second typed", "86400.5", 0.0f, 1, false, 1.0, true, 0},
        {"turned up to a day", "86399.5", 5.0f, 1, false, 86400.0, false, 0},
        {"turned past a day", "86399.9", 5.0f, 1, false, 86400.0, false, 1},
        {"turned far past a day", "86399.5", 1000.0f, 1, false, 86400.0, false, 1},
        // Said once where the wheel stops, not at every notch that finds it there.
        {"turned past a day notch by notch", "86399.5", 100.0f, 100, false, 86400.0, false, 1},
        {"turned on at a day notch by notch", "86400", 5.0f, 5, false, 86400.0, false, 1},
        {"turned at a day with a row far from it", "86400", 12.0f, 12, true, 86400.0, false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        window = std::make_unique<CuelistWindow>(stored.id, &engineOfTest, &links);
        prompts.clear();
        takePendingConsoleText();
        select({0});
        prompts.queueTexts({c.typed});
        doubleClick(0, 6);
        EXPECT_EQ(lastPromptText() == "Fade in time not recognised - try again.", c.refused);
        if (c.wheel != 0.0f)
        {
            select(c.withSecondRow ? std::vector<int>{0, 1} : std::vector<int>{0});
            for (int i = 0; i < c.notches; ++i)
                table().boxScrolled(c.wheel / (float)c.notches);
            table().flush();
        }
        const auto said = takePendingConsoleText();
        int lines = 0;
        for (const auto& line : juce::StringArray::fromLines(said))
            lines += line.contains("A cue time is at most 86400 s") ? 1 : 0;
        EXPECT_EQ(lines, c.told) << said;
        // The editing copy holds what the table shows, and what plays it reads.
        EXPECT_DOUBLE_EQ(
            text("SELECT FadeInTime FROM Cues WHERE CuelistID=? ORDER BY NumberMajor LIMIT 1", {copyId()})
                .getDoubleValue(),
            c.stored);
        EXPECT_EQ(table().getCellText(0, 6), juce::String(c.stored, 2));
        EXPECT_DOUBLE_EQ(CuelistModel(copyId()).getCues().front().getTimings().at("FadeInTime"), c.stored);
        prompts.queueAnswer(0);
        if (table().isModified())
            ASSERT_TRUE(table().saveChanges());
        window.reset();

        ShowFile::closeShow();
        ASSERT_EQ(ShowFile::openShow(showFile(), library).status, ShowFile::OpenResult::Status::opened);
        // As written, and as every reader of the time takes it.
        EXPECT_DOUBLE_EQ(db->execQuery("SELECT FadeInTime FROM Cues WHERE CuelistID=? ORDER BY NumberMajor "
                                       "LIMIT 1",
                                       {stored.id})
                             .getFloatField(0),
                         c.stored);
        const auto cue = stored.getCues().front();
        EXPECT_DOUBLE_EQ(cue.getTimings().at("FadeInTime"), c.stored);
        EXPECT_EQ(cue.getCategoryTimings()[channelCategoryGeneral].inMs, (int)(c.stored * 1000.0));
        CueModel(cue.id).setFloatField("FadeInTime", 1.0f);
    }
}

TEST_F(CuelistEditorTest, SaveAsNewCuelistKeepsTheOldOneAndRefusesABadNumber)
{
    select({0});
    prompts.queueTexts({"Changed"});
    table().cellDoubleClicked(0, 3, mouseAt(table(), 0, 0));

    prompts.clear();
    prompts.queueTexts({"Encore", "abc", ""});
    table().getToolbarButton("save as cuelist...").triggerClick();
    pumpMessages(20);
    EXPECT_EQ(lastPromptText(), "Cuelist number not recognised - try again.");
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE Name='Encore'"), 0);

    EXPECT_TRUE(window->saveNewCuelistByNumber(-3));
    const int created = table().getStoredCuelistId();
    EXPECT_EQ(text("SELECT Name FROM Cuelists WHERE CuelistID=?", {created}), "Cuelist -3");
    EXPECT_EQ(count("SELECT Number FROM Cuelists WHERE CuelistID=?", {created}), -3);
    EXPECT_EQ(cueText(created, 0, "Name"), "Changed");
    EXPECT_EQ(cueText(stored.id, 0, "Name"), "Look");
    EXPECT_FALSE(table().isModified());
    EXPECT_EQ(window->getName(), "[Cuelist] 'Cuelist -3'");
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE IsTemp=1"), 1);

    // A cuelist the show refuses to store is reported, and the editor stays on its copy.
    ASSERT_TRUE(db->execDML("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Cuelists WHEN NEW.Name = 'Fail' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    prompts.clear();
    EXPECT_FALSE(window->saveNewCuelistByName("Fail"));
    EXPECT_EQ(lastPromptText(), "The cuelist could not be saved.");
    EXPECT_EQ(table().getStoredCuelistId(), created);
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE IsTemp=0 AND Name='Act 1'"), 1);

    // Adding cues by look, never a palette.
    LookModel palette;
    ASSERT_TRUE(palette.createLook("Red", "", true, -1));
    EXPECT_FALSE(window->addNewCueByName("Red"));
    EXPECT_TRUE(window->addNewCueByName("Look"));
    EXPECT_EQ(table().getNumRows(), 4);
    EXPECT_EQ(table().getCellText(3, 1), "4");
}

// Clicking a cue jumps the layer; the timeline's transport plays the copy and the
// dimmer follows.
TEST_F(CuelistEditorTest, ClicksJumpTheLayerAndTheTimelinePlaysTheCopy)
{
    auto& layer = window->getLayer();
    select({1});
    table().cellClicked(1, 1, mouseAt(table(), 0, 0));
    EXPECT_EQ(layer.cuelistState, cuelistPaused);
    EXPECT_EQ(layer.nextCue, 1);
    EXPECT_EQ(layer.cuelistTime, 1000000);

    window->getTimeline().getButton(0).triggerClick();
    pumpMessages(20);
    EXPECT_EQ(layer.cuelistState, cuelistRunning);
    // About 0.73 s into the second cue's 1 s fade from dark to 100.
    EXPECT_NEAR(frames(18), 73, 6);
    window->getTimeline().tick();
    EXPECT_NEAR(window->getTimeline().getPaintedClock(), 1730, 50);
    table().flush();
    EXPECT_EQ(table().getTable().getSelectedRow(), 1);
}

// A save writes the stored cuelist, which the copy does not play: the playing layer
// goes on where it is, with the edited times.
TEST_F(CuelistEditorTest, SavingLeavesThePlayingLayerWhereItIs)
{
    auto& layer = window->getLayer();
    select({1});
    table().cellClicked(1, 7, mouseAt(table(), 0, 0)); // paused at cue 2
    prompts.queueTexts({"0.5"});
    table().cellDoubleClicked(1, 7, mouseAt(table(), 0, 0));
    ASSERT_TRUE(table().isModified());
    layer.startCuelist();
    frames(6);
    const auto position = [&]
    {
        return std::vector<int64_t>{layer.cuelistState, layer.currentCue, layer.nextCue, layer.cuelistTime,
                                    layer.cueCountdown};
    };
    // Cue 2 (1 s in, 0.5 s hold) started at 1 s; 6 frames later.
    const std::vector<int64_t> playing{cuelistRunning, 1, 2, 1000000 + 6 * 41666, 1500000 - 6 * 41666};
    ASSERT_EQ(position(), playing);

    prompts.queueAnswer(0);
    table().saveChanges();
    ASSERT_FALSE(table().isModified());
    EXPECT_EQ(cueText(stored.id, 1, "HoldTime"), "0.5");
    EXPECT_EQ(position(), playing);
    EXPECT_EQ(layer.cuelist.cues[1].timings[0].holdMs, 500);
}

// The table's timer follows the layer to the cue a click moved it to, not back to
// the cue that played before.
TEST_F(CuelistEditorTest, AClickedCueStaysSelectedAfterTheJump)
{
    select({2});
    table().cellClicked(2, 1, mouseAt(table(), 0, 0));
    table().flush();
    EXPECT_EQ(table().getTable().getSelectedRow(), 2);
    EXPECT_EQ(table().getTable().getNumSelectedRows(), 1);
}

// "delete..." removes the audio event selected on the timeline without marking the
// copy modified, or the selected cues, which does; "edit cue" opens the cue's look.
TEST_F(CuelistEditorTest, ToolbarDeletesAudioEventsAndCuesAndOpensTheLook)
{
    ASSERT_TRUE(mediaFolder().createDirectory());
    writeWav(mediaFolder().getChildFile("tone.wav"), 1000);
    AudioEventModel e;
    e.createAudioEvent(stored.id, "tone.wav", 1.0f, 0, 0, 0, 1000);
    ASSERT_NE(e.id, 0);
    table().loadCuelist(stored.id);
    auto& timeline = window->getTimeline();
    ASSERT_EQ(timeline.getAudioEvents().size(), 1u);
    EXPECT_TRUE(timeline.showAudioLane);
    EXPECT_FALSE(table().isModified());

    const auto lane = timeline.getLanes().audioLane;
    // A press selects the event (its release would store the event's start, an edit).
    timeline.mouseDown(mouseAt(timeline, 20, lane.getY() + 20));
    EXPECT_TRUE(timeline.hasSelectedAudioEvent);
    EXPECT_TRUE(table().getToolbarButton("delete...").isEnabled());
    prompts.clear();
    table().getToolbarButton("delete...").triggerClick();
    pumpMessages(20);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Delete audio event");
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents WHERE CuelistID=?", {copyId()}), 0);
    EXPECT_TRUE(timeline.getAudioEvents().empty());
    EXPECT_FALSE(table().isModified());
    EXPECT_FALSE(table().getToolbarButton("save").isEnabled());

    const int secondLook = CueModel(CuelistModel(copyId()).getCues()[1].id).getIntField("LookID");
    select({1});
    table().cellClicked(1, 3, mouseAt(table(), 0, 0));
    table().getToolbarButton("edit cue").triggerClick();
    pumpMessages(20);
    EXPECT_EQ(links.opened, std::vector<int>{secondLook});

    prompts.clear();
    table().getToolbarButton("delete...").triggerClick();
    pumpMessages(20);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Delete cues");
    EXPECT_EQ(table().getNumRows(), 2);
    EXPECT_EQ(table().getCellText(1, 1), "3");
    EXPECT_TRUE(table().isModified());
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CuelistID=?", {stored.id}), 3);
}

// Library cues dropped at the boundary between the second and third rows land
// there in tree order; a folder among them keeps its place in the count.
TEST_F(CuelistEditorTest, LibraryCuesDropBetweenRows)
{
    LookModel a, b;
    ASSERT_TRUE(a.createLook("Sunrise", "", false, -1));
    ASSERT_TRUE(b.createLook("Sunset", "", false, -1));
    window->setSize(900, 600);
    auto& t = table();
    const juce::var cue("Cue");
    EXPECT_TRUE(t.isInterestedInDragSource({cue, nullptr, {}}));
    EXPECT_FALSE(t.isInterestedInDragSource({juce::var("Palette"), nullptr, {}}));

    const auto rowTop = t.getTable().getRowPosition(2, false).getPosition();
    const auto at = t.getLocalPoint(&t.getTable(), rowTop.translated(20, 1));
    t.itemDragMove({cue, nullptr, at});
    EXPECT_EQ(t.getDropRow(), 2);

    // Without the library window nothing is dropped.
    t.itemDropped({cue, nullptr, at});
    EXPECT_EQ(t.getNumRows(), 3);
    EXPECT_EQ(t.getDropRow(), -1);

    links.library = std::vector<int>{a.id, -1, b.id};
    t.itemDragMove({cue, nullptr, at});
    t.itemDropped({cue, nullptr, at});
    ASSERT_EQ(t.getNumRows(), 5);
    const char* names[] = {"Look", "Look", "Sunrise", "Look", "Sunset"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(t.getCellText(row, 2), names[row]) << row;
    EXPECT_EQ(t.getDropRow(), -1);
}

// Cue 2 clicked (the layer paused at its start, its row highlighted), then the rows
// change: the highlight and the layer stay with that cue, wherever it now sorts, so
// that Go plays the highlighted cue.
TEST_F(CuelistEditorTest, TheHighlightFollowsTheClickedCueThroughEveryRebuild)
{
    LookModel sunrise;
    ASSERT_TRUE(sunrise.createLook("Sunrise", "", false, -1));
    window->setSize(900, 600);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int rows, rowAfter; // row count, and the clicked cue's row afterwards
    };
    const Case cases[] = {
        {"renumbered to 0.5, before cue 1",
         [&]
         {
             prompts.queueTexts({"0.5"});
             table().cellDoubleClicked(1, CueTableColumns::number, mouseAt(table(), 0, 0));
         },
         3, 0},
        {"renumbered to 9, after cue 3",
         [&]
         {
             prompts.queueTexts({"9"});
             table().cellDoubleClicked(1, CueTableColumns::number, mouseAt(table(), 0, 0));
         },
         3, 2},
        {"a library cue dropped before it",
         [&]
         {
             auto& t = table();
             const juce::var cue("Cue");
             const auto rowTop = t.getTable().getRowPosition(1, false).getPosition();
             const auto at = t.getLocalPoint(&t.getTable(), rowTop.translated(20, 1));
             links.library = std::vector<int>{sunrise.id};
             t.itemDragMove({cue, nullptr, at});
             t.itemDropped({cue, nullptr, at});
         },
         4, 2},
        {"cue 1 deleted",
         [&]
         {
             select({0});
             prompts.queueAnswer(0); // "Yes"
             table().getToolbarButton("delete...").triggerClick();
             pumpMessages(20);
         },
         2, 0},
        {"a cue added at the end", [&] { EXPECT_TRUE(table().addNewCue(sunrise)); }, 4, 1},
        {"described and saved",
         [&]
         {
             prompts.queueTexts({"Half"});
             table().cellDoubleClicked(1, CueTableColumns::description, mouseAt(table(), 0, 0));
             prompts.queueAnswer(0); // "Yes"
             table().saveChanges();
         },
         3, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        table().loadCuelist(stored.id);
        auto& layer = window->getLayer();
        layer.startCuelist();
        frames(3);
        select({1});
        table().cellClicked(1, CueTableColumns::number, mouseAt(table(), 0, 0));
        table().flush();
        const int clicked = CuelistModel(copyId()).getCues()[1].id;
        ASSERT_EQ(layer.cuelistState, cuelistPaused);

        c.change();
        table().flush();
        ASSERT_EQ(table().getNumRows(), c.rows);
        ASSERT_EQ(CuelistModel(copyId()).getCues()[(size_t)c.rowAfter].id, clicked);
        EXPECT_EQ(table().getTable().getNumSelectedRows(), 1);
        EXPECT_EQ(table().getTable().getSelectedRow(), c.rowAfter);

        window->getTimeline().getButton(0).triggerClick(); // "go"
        pumpMessages(20);
        frames(1);
        EXPECT_EQ(layer.cuelistState, cuelistRunning);
        EXPECT_EQ(layer.currentCue, c.rowAfter);
        layer.stopCuelist();
        layer.stopCuelist();
    }
}

// Every name the operator gives the edited cuelist stays through the saves that
// follow: the library's row, the window's title and the timeline all keep it, and the
// cuelist the copy was made from keeps its own.
TEST_F(CuelistEditorTest, EveryNameGivenLastsThroughTheSavesAfterIt)
{
    struct Case
    {
        const char* what;
        bool fromEmptyEditor;
        std::function<void()> name;
        const char* expected;
        bool newCuelist; // stored elsewhere than "Act 1"
    };
    const Case cases[] = {
        {"save as cuelist...", false,
         [&]
         {
             prompts.queueTexts({"Zeta", "", ""});
             table().getToolbarButton("save as cuelist...").triggerClick();
             pumpMessages(20);
         },
         "Zeta", true},
        {"record by number", false, [&] { EXPECT_TRUE(window->saveNewCuelistByNumber(7)); }, "Cuelist 7",
         true},
        {"record by name", false, [&] { EXPECT_TRUE(window->saveNewCuelistByName("Finale")); }, "Finale",
         true},
        {"record by number from an empty editor", true,
         [&] { EXPECT_TRUE(window->saveNewCuelistByNumber(8)); }, "Cuelist 8", true},
        {"renamed in the library", false,
         [&]
         {
             prompts.queueTexts({"Overture", "1", ""});
             prompts.queueAnswer(0); // OK
             EXPECT_TRUE(LibraryCommands::editItem({{libCuelist, stored.id, "1 : Act 1"}}));
         },
         "Overture", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (table().isModified())
            prompts.queueAnswer(1); // the last case's edits are not saved again
        window.reset();
        CuelistModel(stored.id).setStringField("Name", "Act 1");
        window = std::make_unique<CuelistWindow>(c.fromEmptyEditor ? -1 : stored.id, &engineOfTest, &links);
        if (c.fromEmptyEditor)
            ASSERT_TRUE(window->addNewCueByName("Look"));
        c.name();
        const int named = table().getStoredCuelistId();
        ASSERT_GT(named, 0);
        EXPECT_EQ(named != stored.id, c.newCuelist);
        const juce::String title = "[Cuelist] '" + juce::String(c.expected) + "'";
        EXPECT_EQ(window->getName(), title);
        EXPECT_EQ(window->getTimeline().getCuelistName(), c.expected);

        for (const char* description : {"First", "Second"})
        {
            SCOPED_TRACE(description);
            select({0});
            prompts.queueTexts({description});
            table().cellDoubleClicked(0, 3, mouseAt(table(), 0, 0));
            ASSERT_TRUE(table().isModified());
            prompts.queueAnswer(0); // "Yes"
            table().getToolbarButton("save").triggerClick();
            pumpMessages(20);
            ASSERT_FALSE(table().isModified());

            EXPECT_EQ(cueText(named, 0, "Name"), description);
            EXPECT_EQ(CuelistModel(named).getName(), c.expected);
            EXPECT_EQ(window->getName(), title);
            EXPECT_EQ(window->getTimeline().getCuelistName(), c.expected);
            if (c.newCuelist)
                EXPECT_EQ(CuelistModel(stored.id).getName(), "Act 1");
            EXPECT_EQ(
                count("SELECT count(*) FROM Cuelists WHERE IsTemp=0 AND Name=?", {juce::String(c.expected)}),
                1);
        }
    }
}

// The cuelist open in the editor deleted in the library: the editor keeps its cues and
// edits as a new, unsaved cuelist. A save, asked for or on opening another cuelist,
// writes nothing, tells that only "save as" can store it, and loads nothing over the
// edits; "save as" then stores them.
TEST_F(CuelistEditorTest, ACuelistDeletedInTheLibraryKeepsItsEditsForSaveAs)
{
    const auto other = makeCuelist("Other", {{30, 1.0f, 0.0f, 1.0f}});
    const struct
    {
        const char* what;
        std::function<void()> save;
    } cases[] = {
        {"save", [&] { table().getToolbarButton("save").triggerClick(); }},
        {"opening another cuelist", [&] { table().openCuelist(other.id); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        window.reset();
        const auto finale = makeCuelist("Finale", {{200, 1.0f, 0.0f, 2.0f}, {100, 1.0f, 0.0f, 2.0f}});
        window = std::make_unique<CuelistWindow>(finale.id, &engineOfTest, &links);
        select({0});
        prompts.queueTexts({"Edited"});
        table().cellDoubleClicked(0, 3, mouseAt(table(), 0, 0));
        ASSERT_TRUE(table().isModified());

        prompts.queueAnswer(0); // "Yes", delete it
        LibraryCommands::deleteItems({{libCuelist, finale.id, "Finale"}});
        ASSERT_EQ(count("SELECT count(*) FROM Cuelists WHERE CuelistID=?", {finale.id}), 0);
        prompts.clear();

        prompts.queueAnswer(0); // "Yes", save
        c.save();
        pumpMessages(20);
        for (const auto& request : prompts.requests())
            EXPECT_FALSE(request.text.contains("SQLITE")) << request.text;
        EXPECT_TRUE(lastPromptText().contains("save as cuelist...")) << lastPromptText();
        EXPECT_TRUE(table().isModified());
        EXPECT_EQ(table().getStoredCuelistId(), -1);
        EXPECT_EQ(window->getName(), "[Cuelist] ''");
        EXPECT_EQ(table().getNumRows(), 2);
        EXPECT_EQ(cueText(copyId(), 0, "Name"), "Edited");
        EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CuelistID=?", {other.id}), 1);

        prompts.clear();
        ASSERT_TRUE(table().saveAsNewCuelist("Finale again", "", -1));
        const int kept = table().getStoredCuelistId();
        ASSERT_GT(kept, 0);
        EXPECT_EQ(cueText(kept, 0, "Name"), "Edited");
        EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CuelistID=?", {kept}), 2);
        EXPECT_EQ(window->getName(), "[Cuelist] 'Finale again'");
    }
}

// The operator picks cues while cue 1 plays and asks for an action on them; while its
// question or dialog is open the cuelist plays on into cue 2 (cue 1: 1 s in, no hold).
// The answer acts on the cues that were picked, wherever the playing cue went; the
// highlight stays on them until the dialog has closed and then follows cue 2 again.
TEST_F(CuelistEditorTest, AnActionOnTheSelectedCuesActsOnThoseSelectedWhenItWasAsked)
{
    LookModel sunrise;
    ASSERT_TRUE(sunrise.createLook("Sunrise", "", false, -1));
    window->setSize(900, 600);
    using Values = std::vector<juce::String>;
    struct Case
    {
        const char* what;
        std::vector<int> picked;
        int column; // double-clicked; 0 for the toolbar's "delete..."
        int answer;
        juce::String typed;
        const char* query; // one of those below
        Values expected;   // its answer for cues 1, 2 and 3
        int playingRow;    // cue 2's row once the dialog has closed
    };
    // What one cue holds afterwards, its id the parameter.
    const char* exists = "SELECT count(*) FROM Cues WHERE CueID=?";
    const char* number = "SELECT NumberMajor FROM Cues WHERE CueID=?";
    const char* lookName = "SELECT Name FROM Looks WHERE LookID=(SELECT LookID FROM Cues WHERE CueID=?)";
    const char* name = "SELECT Name FROM Cues WHERE CueID=?";
    const char* keyA = "SELECT count(*) FROM Triggers WHERE CueID=? AND Source=1 AND Params='65:0'";
    const char* finish = "SELECT FinishAction FROM Cues WHERE CueID=?";
    const char* fadeIn = "SELECT FadeInTime FROM Cues WHERE CueID=?";
    const char* fadeOut = "SELECT FadeOutTime FROM Cues WHERE CueID=?";
    using C = CueTableColumns;
    const Case cases[] = {
        {"delete... cue 1, Yes", {0}, 0, 0, {}, exists, {"0", "1", "1"}, 0},
        {"delete... cues 1 and 3, Yes", {0, 2}, 0, 0, {}, exists, {"0", "1", "0"}, 0},
        {"number 7 for cue 1", {0}, C::number, 0, "7", number, {"7", "2", "3"}, 0},
        {"look Sunrise for cue 1", {0}, C::look, 0, "Sunrise", lookName, {"Sunrise", "Look", "Look"}, 1},
        {"describe cues 1 and 3", {0, 2}, C::description, 0, "Spot", name, {"Spot 1", "Look", "Spot 2"}, 1},
        {"trigger key A learned for cue 1", {0}, C::trigger, 0, {}, keyA, {"1", "0", "0"}, 1},
        {"Stop cuelist when cue 1 is done", {0}, C::finishAction, 1, {}, finish, {"1", "0", "0"}, 1},
        {"fade in 2.5 s for cue 1", {0}, C::fadeIn, 0, "2.5", fadeIn, {"2.5", "1.0", "1.0"}, 1},
        {"No fade out for cue 1", {0}, C::fadeOut, 1, {}, fadeOut, {"-1.0", "2.0", "2.0"}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        table().loadCuelist(stored.id);
        auto& layer = window->getLayer();
        std::vector<int> cueIds;
        for (const auto& cue : CuelistModel(copyId()).getCues())
            cueIds.push_back(cue.id);
        ASSERT_EQ(cueIds.size(), 3u);
        // Cue 1 plays, then the operator picks the rows (one row clicked alone jumps
        // the layer to its cue, which plays on).
        layer.startCuelist();
        frames(2);
        table().flush();
        select(c.picked);
        table().cellClicked(c.picked.front(), c.column > 0 ? c.column : CueTableColumns::number,
                            mouseAt(table(), 0, 0));
        if (layer.cuelistState == cuelistPaused)
            layer.startCuelist();
        frames(2);
        table().flush();
        const auto selection = [&]
        {
            std::vector<int> rows;
            const auto set = table().getTable().getSelectedRows();
            for (int i = 0; i < set.size(); ++i)
                rows.push_back(set[i]);
            return rows;
        };
        ASSERT_EQ(selection(), c.picked);
        ASSERT_EQ(layer.currentCue, 0);

        // Under the question: the frames up to cue 2, and the table's timer.
        std::vector<int> selectedUnderTheDialog;
        int playingUnderTheDialog = -1;
        const auto meanwhile = [&]
        {
            if (playingUnderTheDialog >= 0)
                return;
            for (int i = 0; i < 100 && layer.currentCue == 0; ++i)
                frames(1);
            playingUnderTheDialog = layer.currentCue;
            table().flush();
            selectedUnderTheDialog = selection();
        };
        AnsweredAfterMeanwhile answers(meanwhile, c.answer, c.typed);
        if (c.column == 0)
        {
            table().getToolbarButton("delete...").triggerClick();
            pumpMessages(20);
        }
        else
        {
            if (c.column == CueTableColumns::trigger)
                juce::MessageManager::callAsync(
                    [&]
                    {
                        meanwhile();
                        auto* modal = juce::Component::getCurrentlyModalComponent();
                        if (auto* dialog = dynamic_cast<EventWindow*>(modal))
                        {
                            auto& keyboard = dialog->getPanel().tabs.keyboardPage->page;
                            keyboard.toggleLearning();
                            EXPECT_TRUE(keyboard.takeKey({65, 0, 0}));
                            dialog->getPanel().buttonClicked(&dialog->getPanel().okButton);
                        }
                        else if (modal != nullptr)
                        {
                            ADD_FAILURE() << "no trigger dialog";
                            modal->exitModalState(0);
                        }
                    });
            table().cellDoubleClicked(c.picked.front(), c.column, mouseAt(table(), 0, 0));
        }
        pumpMessages(20);

        ASSERT_EQ(playingUnderTheDialog, 1) << "cue 2 plays before the answer";
        EXPECT_EQ(selectedUnderTheDialog, c.picked) << "the highlight under the dialog";
        for (size_t i = 0; i < cueIds.size(); ++i)
            EXPECT_EQ(text(c.query, {cueIds[i]}), c.expected[i]) << "cue " << i + 1;
        // Closed, the table follows the playing cue again.
        table().flush();
        EXPECT_EQ(selection(), std::vector<int>{c.playingRow});
        layer.stopCuelist();
        layer.stopCuelist();
    }
}
