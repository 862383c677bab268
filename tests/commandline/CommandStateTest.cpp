/*
 * Feeds typed command lines to CommandState::parseLine and checks what each one leaves behind: the
 * parsed fields, the prompt, the selections made in a fake show and the messages kept for the log.
 * The fixture gives each test its own show, parser and beeper. The parser works against that show,
 * so a test can alter the show between lines. Results stay in the parser until the next line is
 * parsed, and levelError, levelFor, rawChannels and patchPlan answer for the line parsed last.
 * Console text and the beeper hook live outside the fixture, so it empties the one and detaches
 * the other.
 */
#include "commandline/CommandState.h"
#include "base/TermMsg.h"
#include "commandline/CountingBeeper.h"
#include "commandline/FakeCommandContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numeric>

namespace
{
// Both ends are included: numbers(1, 40) has 40 entries. first must not be above last, because the
// size is worked out unsigned: numbers(3, 1) would ask for 4294967295 entries.
std::vector<uint32_t> numbers(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> all(last - first + 1);
    std::iota(all.begin(), all.end(), first);
    return all;
}

// A show with devices 1 to 40, library group 5 (id 50), the private group "Front"
// (id 77), cue 3 and cue "Intro", palette 4 and palette "Warm", cuelist 2 and
// cuelist "Act 1".
class CommandStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops console text left over from an earlier test in the same process, which would
        // otherwise turn up in this test's logged().
        takePendingConsoleText();
        // Only the address is handed over; the fixture still owns the beeper and has to unhook it
        // in TearDown.
        setConsoleBeeper(&beeper);
        show.devicesInUse = numbers(1, 40);
        // Group id 50 is entered under its number and its name. "Front" is entered by name alone,
        // and that is what makes it private: no number leads to id 77.
        show.libraryGroupsByNumber[5] = 50;
        show.groupsByName["Group 5"] = 50;
        show.groupsByName["Front"] = 77;
        show.cueNumbers.insert(3);
        show.cueNames.insert("Intro");
        show.cuelistNames.insert("Act 1");
        show.paletteNumbers.insert(4);
        show.paletteNames.insert("Warm");
        show.cuelistNumbers.insert(2);
    }
    // The beeper is a member and dies with the fixture, so the hook must be cleared first or it
    // would point at a destroyed object.
    void TearDown() override { setConsoleBeeper(nullptr); }

    // Reading also empties the pending text, so a second call returns just what was logged in
    // between.
    juce::String logged() { return takePendingConsoleText(); }
    // What the parse found wrong with the line, one message a line.
    juce::String messages() { return state.parseMessages.joinIntoString("\n"); }

    // Keep show above state: members are built in this order and destroyed in reverse, so the show
    // exists before the parser is given it and outlives it.
    FakeCommandContext show;
    CommandState state{show};
    CountingBeeper beeper;
};
} // namespace

TEST_F(CommandStateTest, DeviceListsAddAndRemoveLeftToRightAndSelectLive)
{
    EXPECT_TRUE(state.parseLine("1/20 + 30/35 - 4 @ 50"));
    auto expected = numbers(1, 20);
    // Device 4 sits at index 3 of the list 1 to 20, hence begin() + 3. It has to go before 30 to
    // 35 are appended, though the "-" comes last in the typed line.
    expected.erase(expected.begin() + 3);
    const auto more = numbers(30, 35);
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(state.deviceNumbers, expected);
    // back() on an empty vector is undefined, so the test must stop here if nothing was selected.
    ASSERT_FALSE(show.deviceSelections.empty());
    EXPECT_EQ(show.deviceSelections.back(), expected); // the last term was applied at once
    EXPECT_EQ(state.commandType, CmdLevel);

    state.parseLine("1 + 1 on");
    EXPECT_EQ(state.deviceNumbers, (std::vector<uint32_t>{1, 1})); // a number added again is listed again
    EXPECT_EQ(show.deviceSelections.back(), (std::vector<uint32_t>{1, 1}));
    // A range typed backwards names no device at all; its ends are not swapped.
    state.parseLine("5/1 on");
    EXPECT_TRUE(state.deviceNumbers.empty());
    // 7 was never listed, so taking it away changes nothing and 1 stays.
    state.parseLine("1 - 7 on");
    EXPECT_EQ(state.deviceNumbers, (std::vector<uint32_t>{1}));
    EXPECT_EQ(show.prompt, "Select devices (e.g. 1/20 + 30/35 +234 - 4/6 - 6)");
}

// A pasted line may hold thousands of ranges: the show (a database query in the
// program) is asked for its devices once per line, and the terms still apply left
// to right, a "-" taking away the first of a device's entries.
TEST_F(CommandStateTest, ALineOfManyRangesAsksTheShowForItsDevicesOnce)
{
    struct Case
    {
        const char* line;
        std::vector<uint32_t> selected;
    };
    const Case cases[] = {
        {"1/10 + 20/30 - 5/6 + 38/50 @ 50",
         []
         {
             // 5/6 is cut out of 1/10, leaving 1 to 4 and 7 to 10. 38/50 ends at 40, the last
             // device in the show.
             auto all = numbers(1, 4);
             for (const auto& more : {numbers(7, 10), numbers(20, 30), numbers(38, 40)})
                 all.insert(all.end(), more.begin(), more.end());
             return all;
         }()},
        // Entries 3 4 5 3 4 5, the first 4 taken away, 4 again: 3 5 3 4 5 4.
        {"3/5 + 3/5 - 4/4 + 4/4 on", {3, 5, 3, 4, 5, 4}},
        {"1/40 - 1/40 + 2/3 - 3/3 + 3/3", {2, 3}},
    };
    for (const auto& c : cases)
    {
        // Counted afresh for each line: the first case holds four ranges and still may ask just
        // once.
        show.devicesInUseAsked = 0;
        state.parseLine(c.line);
        EXPECT_EQ(show.devicesInUseAsked, 1) << c.line;
        EXPECT_EQ(state.deviceNumbers, c.selected) << c.line;
        ASSERT_FALSE(show.deviceSelections.empty()) << c.line;
        // The selection applied last must match the finished list, not the list as it stood after
        // some earlier term.
        EXPECT_EQ(show.deviceSelections.back(), c.selected) << c.line;
    }
}

// A device named again is listed again, wherever a range or a number typed alone
// names it; a "-" takes away its first entry still listed.
TEST_F(CommandStateTest, ADeviceNamedAgainIsListedAgain)
{
    // The sign goes between terms and not at the ends: three times "1/40" gives "1/40 + 1/40 +
    // 1/40". Callers therefore write the sign that joins this piece to its neighbours.
    const auto repeated = [](const char* term, int times, const char* sign = " + ")
    {
        juce::StringArray terms;
        for (int i = 0; i < times; ++i)
            terms.add(term);
        return terms.joinIntoString(sign);
    };
    // first is taken by value, so the caller's list stays as it was and calls can be nested.
    const auto with = [](std::vector<uint32_t> first, const std::vector<uint32_t>& then)
    {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    // Inside this lambda the parameter numbers hides the helper function of that name.
    const auto times = [&](const std::vector<uint32_t>& numbers, int count)
    {
        std::vector<uint32_t> all;
        for (int i = 0; i < count; ++i)
            all = with(all, numbers);
        return all;
    };
    struct Case
    {
        juce::String line;
        std::vector<uint32_t> listed;
    };
    // A number typed alone is listed even if no device carries it, while a range yields only
    // devices in use. In "99 + 1/3 + 99 - 99 + 2" the list grows to 99 1 2 3 99, loses its first
    // 99 and gains 2. In "99 - 99 - 99 + 99" the second removal finds nothing and is not carried
    // over, so the last 99 is listed.
    const Case cases[] = {
        {"1 + 1 + 1 on", {1, 1, 1}},
        {"1 + 1 - 1 on", {1}},
        {repeated("1/40", 200) + " on", times(numbers(1, 40), 200)},
        {repeated("21/40", 50) + " + " + repeated("1/40", 50) + " on",
         with(times(numbers(21, 40), 50), times(numbers(1, 40), 50))},
        // Every entry of 1 to 40 taken away but the last range's, then 1 to 10 of that.
        {repeated("1/40", 300) + " - " + repeated("1/40", 299, " - ") + " - 1/10 on", numbers(11, 40)},
        {"7 + 1/10 on", with({7}, numbers(1, 10))},
        {"12 + 1/15 - 12 on", numbers(1, 15)}, // the first entry, typed alone, taken away
        {"12 - 12 + 1/15 + 12 on", with(numbers(1, 15), {12})},
        {"1/15 - 12 + 12 on", with(numbers(1, 11), with(numbers(13, 15), {12}))},
        {"99 + 1/3 + 99 - 99 + 2 on", {1, 2, 3, 99, 2}}, // 99: a number no device carries
        {"99 - 99 - 99 + 99 on", {99}},
    };
    for (const auto& c : cases)
    {
        // The label is cut short because the generated lines are long; the longest here has 4200
        // characters.
        SCOPED_TRACE(c.line.substring(0, 60));
        state.parseLine(c.line);
        EXPECT_EQ(state.deviceNumbers, c.listed);
        ASSERT_FALSE(show.deviceSelections.empty());
        EXPECT_EQ(show.deviceSelections.back(), c.listed);
    }
}

// parseLine returns false for a bare number, as no action follows it, yet the selection is made.
// Each parse starts a new list, so 12 replaces 1 instead of joining it.
TEST_F(CommandStateTest, TypingADeviceNumberSelectsEachPrefix)
{
    for (const char* line : {"1", "12"})
        EXPECT_FALSE(state.parseLine(line));
    // Exactly one selection for each line parsed; the check must also hold before the entries are
    // indexed below.
    ASSERT_EQ(show.deviceSelections.size(), 2u);
    EXPECT_EQ(show.deviceSelections[0], (std::vector<uint32_t>{1}));
    EXPECT_EQ(show.deviceSelections[1], (std::vector<uint32_t>{12}));
    EXPECT_EQ(state.commandType, CmdSelection); // an incomplete line that only selected
}

TEST_F(CommandStateTest, HugeDeviceRangesStopAtTheDevicesInUse)
{
    // A range picks out the devices in use that lie between its ends. Stepping through each
    // integer up to 2147483647 would be far too slow for the time limit at the end.
    show.devicesInUse = {1, 2, 3, 4096, 100000};
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(state.parseLine("1/2147483647 on"));
    EXPECT_EQ(state.deviceNumbers, (std::vector<uint32_t>{1, 2, 3, 4096, 100000}));
    // Every device, 3 and above taken away again, then 1 and 2 once more.
    EXPECT_TRUE(state.parseLine("-2147483648/2147483647 - 3/2147483647 + 0/2 hl"));
    EXPECT_EQ(state.deviceNumbers, (std::vector<uint32_t>{1, 2, 1, 2}));
    // One limit covers both lines. The steady clock is used since it does not jump when the system
    // time is changed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

// The patch takes negative device numbers; a range reaches them as typed.
TEST_F(CommandStateTest, RangesReachNegativeDeviceNumbers)
{
    // Negative numbers are stored in uint32_t, so -3 is held as 4294967293. Ranges must compare
    // them as signed: unsigned, -3 would lie above 0 and "-3/0" would be a backwards, empty range.
    show.devicesInUse = {(uint32_t)-3, (uint32_t)-1, 0, 2};
    EXPECT_TRUE(state.parseLine("-3/0 on"));
    EXPECT_EQ(state.deviceNumbers, (std::vector<uint32_t>{(uint32_t)-3, (uint32_t)-1, 0}));
    EXPECT_TRUE(state.parseLine("-1/2 on"));
    EXPECT_EQ(state.deviceNumbers, (std::vector<uint32_t>{(uint32_t)-1, 0, 2}));
}

TEST_F(CommandStateTest, LevelsAreRecordedAsPercentOrRaw)
{
    struct Case
    {
        const char* line;
        bool percent;
        double value;
    };
    // 0.5 is taken as a fraction and becomes 50 percent, but 1 is already a percentage and stays
    // 1. A trailing d marks a raw value, and an exponent may come before it: 1e2d is raw 100. "on"
    // and "off" are recorded just like 100 and 0 percent.
    for (const auto& c : {Case{"1 @ 0.5", true, 50.0}, Case{"1 @ 1", true, 1.0}, Case{"1 @ 0", true, 0.0},
                          Case{"1 @ 128d", false, 128.0}, Case{"1 @ 1e2d", false, 100.0},
                          Case{"1 @ full", true, 100.0}, Case{"1 on", true, 100.0}, Case{"1 off", true, 0.0}})
    {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(state.parseLine(c.line));
        EXPECT_EQ(state.commandType, CmdLevel);
        EXPECT_EQ(state.levelIsPercent, c.percent);
        EXPECT_DOUBLE_EQ(state.levelValue, c.value);
    }
    EXPECT_EQ(show.prompt, "Select devices (e.g. 1/20 + 30/35 +234 - 4/6 - 6)"); // ON and OFF keep it
    state.parseLine("1 @ 5");
    EXPECT_EQ(show.prompt, "Enter a level e.g. 50 / 0.5 / 128d / +10% / -20 / FULL");
}

// The raise and lower flags are fields that outlast a line, so each parse has to reset them.
// Otherwise "@ 50" after "@ +10" would raise the devices by 50 instead of setting them to 50.
TEST_F(CommandStateTest, ARelativeLevelDoesNotLeakIntoTheNextLine)
{
    state.parseLine("1/5 @ +10");
    EXPECT_TRUE(state.relativeRaise);
    state.parseLine("1/5 @ 50");
    EXPECT_FALSE(state.relativeRaise);
    EXPECT_FALSE(state.relativeLower);
    state.parseLine("1 @ -20");
    EXPECT_TRUE(state.relativeLower);
    // The reset must also happen when the line selects a group instead of devices.
    state.parseLine("g 5 @ 20");
    EXPECT_FALSE(state.relativeLower);
}

TEST_F(CommandStateTest, LevelsGiveTheDimmerValuesByHand)
{
    // 50 % of 255 = 127.5, truncated; 100 / 255 + 0.1 = 0.492, times 255 = 125.5.
    struct Case
    {
        const char* line;
        int current;
        int expected;
    };
    // Relative levels start from the current value and are held within 0 to 255: 200 raised by 100
    // percent gives 255, and 30 lowered by 20 percent gives 0, as 30 / 255 is about 0.118. "-0"
    // has to return 30, 100 and 255 unchanged, so the truncation must not cost a step on the way
    // through the fraction. nan is not refused by levelError and yields 0, relative or not.
    for (const auto& c :
         {Case{"1 @ 50", 0, 127}, Case{"1 @ 128d", 0, 128}, Case{"1 @ full", 0, 255}, Case{"1 on", 0, 255},
          Case{"1 off", 200, 0}, Case{"1 @ +10", 100, 125}, Case{"1 @ -20", 30, 0},
          Case{"1 @ +100", 200, 255}, Case{"1 @ -0", 30, 30}, Case{"1 @ -0", 100, 100},
          Case{"1 @ -0", 255, 255}, Case{"1 @ nan", 180, 0}, Case{"1 @ +nan", 180, 0}})
    {
        SCOPED_TRACE(juce::String(c.line) + " on " + juce::String(c.current));
        ASSERT_TRUE(state.parseLine(c.line));
        EXPECT_TRUE(state.levelError().isEmpty());
        EXPECT_EQ(state.levelFor(c.current), c.expected);
    }
}

TEST_F(CommandStateTest, LevelsOutOfRangeAreRefusedWithTheirMessage)
{
    const juce::String percent = "Error: percentage level must be between 0% and 100%";
    const juce::String absolute = "Error: absolute level must be between 0 and 255";
    // Both limits are inclusive: 100 and 255d pass. Relative levels are judged by their size
    // without the sign, so -256d is refused as 256 would be. An empty message means the level is
    // accepted.
    for (const auto& [line, message] :
         {std::pair{"1 @ 101", percent}, std::pair{"1 @ +101", percent}, std::pair{"1 @ inf", percent},
          std::pair{"1 @ 256d", absolute}, std::pair{"1 @ -256d", absolute},
          std::pair{"1 @ 255d", juce::String()}, std::pair{"1 @ 100", juce::String()}})
    {
        SCOPED_TRACE(line);
        // The line itself parses even when its level is out of range; the refusal comes from
        // levelError, so a caller has to ask for it before using the level.
        ASSERT_TRUE(state.parseLine(line));
        EXPECT_EQ(state.levelError(), message);
    }
}

TEST_F(CommandStateTest, RecordKeepsOnlyNewNamesAndNumbers)
{
    EXPECT_TRUE(state.parseLine("rec g 6"));
    EXPECT_EQ(state.commandType, CmdRecord);
    EXPECT_EQ(state.groupNumber, 6);
    EXPECT_TRUE(logged().isEmpty());

    // A parse keeps its message for the prompt and for the line's execution, which
    // logs it with a beep.
    EXPECT_TRUE(state.parseLine("rec g 5"));
    EXPECT_EQ(state.groupNumber, -1);
    EXPECT_EQ(messages(), "Error: group number 5 already exists.");
    EXPECT_EQ(show.prompt, "Error: group number 5 already exists.");
    EXPECT_TRUE(logged().isEmpty());
    EXPECT_EQ(beeper.beeps, 0);
    // Returns how many messages it logged and hands each over once: the second call below finds
    // none left, so executing a line cannot log its message twice.
    EXPECT_EQ(state.logParseMessages(), 1);
    EXPECT_EQ(logged(), "Error: group number 5 already exists.\n");
    EXPECT_EQ(beeper.beeps, 1);
    EXPECT_EQ(state.logParseMessages(), 0);
    EXPECT_TRUE(logged().isEmpty());

    struct Case
    {
        const char* line;
        const char* message; // empty: recorded
    };
    for (const auto& c : {Case{"rec g \"Front\"", "Error: group name Front already exists."},
                          Case{"rec c 3", "Error: cue number 3 already exists."},
                          Case{"rec p \"Warm\"", "Error: palette name Warm already exists."},
                          Case{"rec p 4", "Error: palette number 4 already exists."},
                          Case{"rec cl 2", "Error: cuelist number 2 already exists."},
                          Case{"rec c \"Intro\"", "Error: cue name Intro already exists."},
                          Case{"rec cl \"Act 1\"", "Error: cuelist name Act 1 already exists."},
                          Case{"rec c -7", ""}, Case{"rec cl \"Act 2\"", ""}})
    {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(state.parseLine(c.line));
        // Holds the messages of this line alone; those of the cases before it are gone.
        EXPECT_EQ(messages(), c.message);
        EXPECT_TRUE(logged().isEmpty());
    }
    // The last line recorded only its own name: the earlier ones were cleared.
    EXPECT_EQ(state.cuelistName, "Act 2");
    EXPECT_EQ(state.cueNumber, -1);
    EXPECT_EQ(state.groupNumber, -1);
    EXPECT_TRUE(state.groupName.isEmpty());
    EXPECT_EQ(show.prompt, "[CUELIST] Enter cuelist number, or name in quotes");

    state.parseLine("rec");
    EXPECT_EQ(show.prompt, "[RECORD] Enter group|cue|palette|cuelist");
    state.parseLine("rec c 5");
    EXPECT_EQ(state.cueNumber, 5);
    EXPECT_EQ(show.prompt, "[CUE] Enter cue number, or name in quotes");
}

// The opposite of recording: here a number or name must already exist, and an unknown one is
// dropped with a message.
TEST_F(CommandStateTest, AddAndSelectionNeedExistingObjects)
{
    EXPECT_TRUE(state.parseLine("a c 3"));
    EXPECT_EQ(state.commandType, CmdAdd);
    EXPECT_EQ(state.cueNumber, 3);
    EXPECT_EQ(show.prompt, "[CUE] Enter cue number, or name in quotes");

    EXPECT_TRUE(state.parseLine("a c 9"));
    // Back to -1, not still the 3 from the line before.
    EXPECT_EQ(state.cueNumber, -1);
    EXPECT_EQ(messages(), "Error: cue number 9 not recognised.");
    EXPECT_TRUE(state.parseLine("a c \"Blue\""));
    EXPECT_TRUE(state.cueName.isEmpty());
    EXPECT_EQ(messages(), "Error: cue name Blue not recognised.");
    EXPECT_TRUE(state.parseLine("a c \"Intro\""));
    EXPECT_EQ(state.cueName, "Intro");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(state.parseLine("g \"Back\""));
    EXPECT_EQ(messages(), "Error: group name Back not recognised.");
    EXPECT_TRUE(logged().isEmpty());

    // A group by name may be private, by number only a library group; neither adds
    // device numbers.
    EXPECT_TRUE(state.parseLine("g \"Front\" @ 50"));
    EXPECT_TRUE(state.parseLine("g 5 hl"));
    // These are group ids, not typed numbers: 77 for "Front" and 50 for group 5, in the order
    // parsed. The unknown "Back" added no entry.
    EXPECT_EQ(show.groupSelections, (std::vector<int>{77, 50}));
    EXPECT_TRUE(state.deviceNumbers.empty());
    EXPECT_EQ(state.commandType, CmdHighlight);

    // Typing "g 12": the prefix 1 names no group; its message is the parse's, not
    // the log's.
    EXPECT_FALSE(state.parseLine("g 1"));
    EXPECT_EQ(messages(), "Error: group number 1 not recognised.");
    EXPECT_FALSE(state.parseLine("g -3"));
    EXPECT_EQ(messages(), "Error: group number -3 not recognised.");
    // Still the two from above: a group number that names nothing selects nothing.
    EXPECT_EQ(show.groupSelections.size(), 2u);
    EXPECT_TRUE(logged().isEmpty());
}

// A line is parsed again at every key: a half-typed number may name nothing yet, or
// something that exists. Typing logs nothing and beeps never; the prompt shows what
// the line as it stands gets wrong, and the line's next step when it gets nothing wrong.
TEST_F(CommandStateTest, TypingKeyByKeyLogsNothingAndThePromptShowsTheMessage)
{
    // With cue 15 and group 12 present, their prefix 1 is wrong and the full number right.
    // Recording runs the same way round: cuelist 2 is taken but 20 is free, and group 5 is taken
    // but 56 is free.
    show.cueNumbers.insert(15);
    show.libraryGroupsByNumber[12] = 120;
    struct Key
    {
        const char* line;
        const char* prompt;
    };
    const char* cuePrompt = "[CUE] Enter cue number, or name in quotes";
    const char* groupPrompt = "[GROUP] Enter group number, or name in quotes";
    const char* cuelistPrompt = "[CUELIST] Enter cuelist number, or name in quotes";
    const char* palettePrompt = "[PALETTE] Enter palette number, or name in quotes";
    // Each inner list is one line as it grows under the keys. All of them go through the same
    // parser, so an error shown for one key must give way to the plain prompt at the next.
    const std::vector<std::vector<Key>> lines = {
        {{"a", "[ADD] Enter 'cue' and name/number"},
         {"a c", cuePrompt},
         {"a c 1", "Error: cue number 1 not recognised."},
         {"a c 15", cuePrompt}},
        {{"a c 5", "Error: cue number 5 not recognised."}},
        {{"rec cl", cuelistPrompt},
         {"rec cl 2", "Error: cuelist number 2 already exists."},
         {"rec cl 20", cuelistPrompt}},
        {{"rec g 5", "Error: group number 5 already exists."}, {"rec g 56", groupPrompt}},
        {{"rec p 4", "Error: palette number 4 already exists."}, {"rec p 42", palettePrompt}},
        {{"g 1", "Error: group number 1 not recognised."}, {"g 12", groupPrompt}},
        {{"rec c \"Intro\"", "Error: cue name Intro already exists."}},
        {{"a c \"Blue\"", "Error: cue name Blue not recognised."}},
        {{"rec p \"Warm\"", "Error: palette name Warm already exists."}},
        {{"g \"Back\"", "Error: group name Back not recognised."}},
    };
    for (const auto& keys : lines)
        for (const auto& k : keys)
        {
            SCOPED_TRACE(k.line);
            state.parseLine(k.line);
            EXPECT_EQ(show.prompt, k.prompt);
            EXPECT_TRUE(logged().isEmpty());
        }
    // Checked once after all the lines, so a single beep at any key would show up here.
    EXPECT_EQ(beeper.beeps, 0);
    EXPECT_EQ(state.messagesLogged, 0);
}

TEST_F(CommandStateTest, ParkAndUnparkNameEngineChannels)
{
    EXPECT_TRUE(state.parseLine("park clear"));
    EXPECT_EQ(state.commandType, CmdPark);
    EXPECT_TRUE(state.clearAllParked);
    EXPECT_EQ(show.prompt, "[PARK] About to unpark all channels! Press enter to confirm...");
    // An ordinary park line must clear the flag, or it would go on to unpark everything.
    EXPECT_TRUE(state.parseLine("park 1:1"));
    EXPECT_FALSE(state.clearAllParked);

    const juce::String universe = "Error: universe number must be between 1 and 8";
    const juce::String channel = "Error: channel number must be between 1 and 512";
    struct Case
    {
        const char* line;
        juce::String error;
        std::vector<int> channels;
    };
    // Channels count from 0 through all universes: (universe - 1) * 512 + channel - 1. So 8:512 is
    // 7 * 512 + 511 = 4095, and 1:510/2:2 runs from 509 to 513 across the universe boundary. A
    // backwards range is empty without an error. In "1:0/9:1" both ends are wrong, and the
    // universe is the one reported.
    for (const auto& c :
         {Case{"park 1:1", {}, {0}}, Case{"unpark 8:512", {}, {4095}},
          Case{"park 1:510/2:2", {}, {509, 510, 511, 512, 513}}, Case{"park 2:2/1:510", {}, {}},
          Case{"unpark 2:1/2:1", {}, {512}}, Case{"park 9:1", universe, {}}, Case{"park 0:1", universe, {}},
          Case{"park 1:1/9:1", universe, {}}, Case{"park 1:0/9:1", universe, {}},
          Case{"park 1:0", channel, {}}, Case{"park 1:1/1:600", channel, {}},
          Case{"unpark 1:513", channel, {}}})
    {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(state.parseLine(c.line));
        const auto named = state.rawChannels();
        EXPECT_EQ(named.error, c.error);
        // With an error the list is empty, even where the first end was good, as in "1:1/9:1".
        EXPECT_EQ(named.channels, c.channels);
    }
    EXPECT_EQ(state.commandType, CmdUnpark);
}

TEST_F(CommandStateTest, PatchRangesStayInsideTheChannelsOrAreRefusedWhole)
{
    ASSERT_TRUE(state.parseLine("patch 5 @ 1:1"));
    EXPECT_EQ(state.commandType, CmdPatch);
    EXPECT_EQ(state.patchDeviceFrom, 5);
    // -1 says that no range end was typed; the plan then covers the one device.
    EXPECT_EQ(state.patchDeviceTo, -1);
    EXPECT_EQ(show.prompt, "[PATCH] Enter device (e.g. 23) or device range (e.g. 10/20)");
    ASSERT_TRUE(state.parseLine("patch 5/8 @ 2:1"));
    EXPECT_EQ(state.patchDeviceFrom, 5);
    EXPECT_EQ(state.patchDeviceTo, 8);

    using Steps = std::vector<std::tuple<int, int, int>>;
    const juce::String pastTheEnd = "Error: patch range runs past universe 8 channel 512";
    struct Case
    {
        const char* line;
        juce::String error;
        Steps steps; // device, universe, channel (0-based)
    };
    // Devices take consecutive channels and roll over into the next universe: from 1:511, device
    // 12 lands on universe 1, channel 0. "1/4096 @ 1:2" fails by one, since it needs index 4096
    // and the last is 4095. Ranges ending at 2147483647 need care: stepping an int past that end
    // overflows, and the full range holds 4294967296 devices, more than 32 bits can count.
    for (const auto& c :
         {Case{"patch 10/12 @ 1:511", {}, {{10, 0, 510}, {11, 0, 511}, {12, 1, 0}}},
          Case{"patch 7 @ 8:512", {}, {{7, 7, 511}}}, Case{"patch 3/3 @ 8:512", {}, {{3, 7, 511}}},
          Case{"patch 8/5 @ 1:1", {}, {}},
          Case{"patch 2147483646/2147483647 @ 1:1", {}, {{2147483646, 0, 0}, {2147483647, 0, 0 + 1}}},
          Case{"patch 5 @ 1:600", "Error: channel number must be between 1 and 512", {}},
          Case{"patch 5 @ 9:1", "Error: universe number must be between 1 and 8", {}},
          Case{"patch 1/2 @ 8:512", pastTheEnd, {}}, Case{"patch 1/4096 @ 1:2", pastTheEnd, {}},
          Case{"patch 1/2147483647 @ 1:1", pastTheEnd, {}},
          Case{"patch -2147483648/2147483647 @ 1:1", pastTheEnd, {}}})
    {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(state.parseLine(c.line));
        const auto plan = state.patchPlan();
        EXPECT_EQ(plan.error, c.error);
        Steps steps;
        for (const auto& s : plan.steps)
            steps.emplace_back(s.device, s.universe, s.channel);
        // A refused range must give no steps at all, not the part that would still fit.
        EXPECT_EQ(steps, c.steps);
    }

    ASSERT_TRUE(state.parseLine("patch 1/4096 @ 1:1")); // exactly every channel
    const auto all = state.patchPlan();
    ASSERT_EQ(all.steps.size(), 4096u);
    EXPECT_EQ(all.steps.back().device, 4096);
    EXPECT_EQ(all.steps.back().universe, 7);
    EXPECT_EQ(all.steps.back().channel, 511);
}

TEST_F(CommandStateTest, EffectsKeepTheirNameAndParametersInOrder)
{
    // Parameters are kept as typed: 0.5 stays 0.5 here, whereas as a level it would mean 50
    // percent. The three values are exact in a float, so comparing with == is sound.
    ASSERT_TRUE(state.parseLine("fx \"Chase\" 50 0.5 -2"));
    EXPECT_EQ(state.commandType, CmdFx);
    EXPECT_EQ(state.fxName, "Chase");
    EXPECT_EQ(state.fxParams, (std::vector<float>{50.0f, 0.5f, -2.0f}));
    // The line is incomplete, but the name and parameters of the line before must be gone all the
    // same.
    EXPECT_FALSE(state.parseLine("fx"));
    EXPECT_TRUE(state.fxName.isEmpty());
    EXPECT_TRUE(state.fxParams.empty());
    EXPECT_EQ(show.prompt, "Enter effect name in quotes");
}

TEST_F(CommandStateTest, EveryLineStartsFromAFreshCommandTypeAndAddMode)
{
    EXPECT_TRUE(state.parseLine("1/3 - 2 on"));
    EXPECT_TRUE(state.parseLine(""));
    EXPECT_EQ(state.commandType, CmdNone);
    EXPECT_TRUE(state.deviceNumbers.empty());
    EXPECT_TRUE(state.parseLine("2 on")); // added: the "-" of the line before is forgotten
    EXPECT_EQ(state.deviceNumbers, (std::vector<uint32_t>{2}));
    // Blanks alone return false while the empty line above returns true; neither sets a command
    // type.
    EXPECT_FALSE(state.parseLine("  "));
    EXPECT_EQ(state.commandType, CmdNone);
}
