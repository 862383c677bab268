/*
 * Checks the command line grammar on its own, by what it calls and what it returns, with no show
 * or window behind it. Each table row holds a typed line, the calls it must cause and whether it
 * reads as a whole statement. One parameterised test runs every row: it hands the parser a
 * recorder, which turns each callback into a line of text, and then compares the recorded list and
 * the returned flag with the row. The parser calls back while it is still reading, so the lists
 * also contain calls from alternatives it tried and gave up. Those repeated calls are part of what
 * is pinned, and reordering alternatives in the grammar changes the expected lists.
 */
#include "commandline/CommandGrammar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Writes every action as "name value" in the order the grammar fires them.
struct RecordingActions : CommandActions
{
    // Nothing is merged or removed here: a callback that fires twice leaves two entries, which is
    // how retried alternatives become visible.
    std::vector<std::string> fired;

    // The other overloads format their argument and end up here, so this is the one place that
    // appends.
    void add(const std::string& name) { fired.push_back(name); }
    // The quotes keep an empty text visible: an empty groupCmd is recorded as groupCmd "" and not
    // as a bare name. They also show leading and trailing spaces in names.
    void add(const std::string& name, const juce::String& text)
    {
        add(name + " \"" + text.toStdString() + "\"");
    }
    void add(const std::string& name, int value) { add(name + " " + std::to_string(value)); }
    // Default stream formatting drops trailing zeros and keeps six significant digits, so 5.0 is
    // recorded as "5" and 0.5 as "0.5". The expected texts rely on this; std::to_string would give
    // "5.000000".
    void add(const std::string& name, double value)
    {
        std::ostringstream text;
        text << value;
        // Standard libraries may print a NaN with a sign or in another spelling, so it is written
        // as plain "nan" to keep the expected text the same everywhere.
        add(name + " " + (std::isnan(value) ? std::string("nan") : text.str()));
    }

    void groupCmd(const juce::String& t) override { add("groupCmd", t); }
    void groupNameSelect(const juce::String& n) override { add("groupNameSelect", n); }
    void groupNumberSelect(int n) override { add("groupNumberSelect", n); }
    void cueCmd(const juce::String& t) override { add("cueCmd", t); }
    void cueNameSelect(const juce::String& n) override { add("cueNameSelect", n); }
    void cueNumberSelect(int n) override { add("cueNumberSelect", n); }
    void paletteCmd(const juce::String& t) override { add("paletteCmd", t); }
    void paletteNameSelect(const juce::String& n) override { add("paletteNameSelect", n); }
    void paletteNumberSelect(int n) override { add("paletteNumberSelect", n); }
    void cuelistCmd(const juce::String& t) override { add("cuelistCmd", t); }
    void cuelistNameSelect(const juce::String& n) override { add("cuelistNameSelect", n); }
    void cuelistNumberSelect(int n) override { add("cuelistNumberSelect", n); }
    void rangeSingle(int n) override { add("rangeSingle", n); }
    void rangeStart(int n) override { add("rangeStart", n); }
    void rangeEnd(int n) override { add("rangeEnd", n); }
    // The operator arrives as an int and is recorded as its character code: "+" gives "rangeAdd
    // 43" and "-" gives "rangeSub 45". The level signs in chLevelAdd and chLevelSub are recorded
    // the same way.
    void rangeAdd(int c) override { add("rangeAdd", c); }
    void rangeSub(int c) override { add("rangeSub", c); }
    // The character is joined to the name first. Passed as a second argument it would be promoted
    // to int, and "@" would be recorded as 64.
    void cmdEntered(char c) override { add(std::string("cmdEntered ") + c); }
    void chLevelAbs(double x) override { add("chLevelAbs", x); }
    // Fires as soon as the number of a level is read, before the parser knows whether a "d"
    // follows. Without the "d", chLevelAbs fires next with the same number: "@ 5" records both, "@
    // 128d" only this one.
    void chLevelDmx(double x) override { add("chLevelDmx", x); }
    void chLevelAdd(int c) override { add("chLevelAdd", c); }
    void chLevelSub(int c) override { add("chLevelSub", c); }
    // Both "on" and "@ full" end here; in the record they differ only by the "cmdEntered @" that
    // comes before the second.
    void chLevelFull() override { add("chLevelFull"); }
    void chLevelZero() override { add("chLevelZero"); }
    void highlightCmd() override { add("highlightCmd"); }
    void recordCmd() override { add("recordCmd"); }
    void addCmd() override { add("addCmd"); }
    void parkCmd() override { add("parkCmd"); }
    void unparkCmd() override { add("unparkCmd"); }
    void parkClearCmd() override { add("parkClearCmd"); }
    void patchDimmerCmd() override { add("patchDimmerCmd"); }
    void fxCmd() override { add("fxCmd"); }
    void rawchSetUniverse(int u) override { add("rawchSetUniverse", u); }
    void rawchSetChannel(int c) override { add("rawchSetChannel", c); }
    // Carries no numbers: it marks the "/" between two addresses, so the universe and channel
    // recorded before it are the start and those after it the end.
    void rawchRange() override { add("rawchRange"); }
    void patchDimmerSingle(int n) override { add("patchDimmerSingle", n); }
    void patchDimmerStart(int n) override { add("patchDimmerStart", n); }
    void patchDimmerEnd(int n) override { add("patchDimmerEnd", n); }
    void fxNameSelect(const juce::String& n) override { add("fxNameSelect", n); }
    void fxParam(double x) override { add("fxParam", x); }
};

// The two expectations are independent. A line can fire actions and still be incomplete, as "g 1"
// does, and the empty line fires none yet counts as complete.
struct GrammarCase
{
    // A std::string and not a character pointer, so that rows can build long lines, such as 400
    // zeros followed by 75.
    std::string line;
    std::vector<std::string> fired;
    bool complete;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GrammarCase. Without it a failing row would be shown as raw bytes instead of the typed line.
void PrintTo(const GrammarCase& c, std::ostream* os)
{
    *os << "\"" << c.line << "\"";
}

class CommandGrammarTest : public ::testing::TestWithParam<GrammarCase>
{
};

TEST_P(CommandGrammarTest, FiresTheActionsInOrderAndReadsTheWholeLineOrNot)
{
    const auto& c = GetParam();
    RecordingActions actions;
    // The parser takes a begin and an end pointer, so the length comes from the string and not
    // from a terminating zero. For the empty line both pointers are equal.
    const bool complete = parser::parse_the_cmd(actions, c.line.data(), c.line.data() + c.line.size());
    // Expectations rather than assertions: when the list differs, the flag is still checked and
    // both results are reported for the row.
    EXPECT_EQ(actions.fired, c.fired);
    EXPECT_EQ(complete, c.complete);
}

// Each line as the operator types it, with the actions that must fire in that order
// and whether the line reads as one whole statement.
const GrammarCase liveTyping[] = {
    {"", {}, true},
    {"   ", {}, false},
    {"g", {"groupCmd \"\""}, false},
    {"g 1", {"groupCmd \"\"", "groupNumberSelect 1"}, false},
    {"1", {"rangeStart 1", "rangeSingle 1"}, false},
    {"1/20 +", {"rangeStart 1", "rangeEnd 20", "rangeAdd 43"}, false},
    {"1/20 @", {"rangeStart 1", "rangeEnd 20", "cmdEntered @"}, false},
    {"1/20 @ 5", {"rangeStart 1", "rangeEnd 20", "cmdEntered @", "chLevelDmx 5", "chLevelAbs 5"}, true},
    {"1/20 @ 128d", {"rangeStart 1", "rangeEnd 20", "cmdEntered @", "chLevelDmx 128"}, true},
    {"1 @ -20",
     {"rangeStart 1", "rangeSingle 1", "cmdEntered @", "chLevelSub 45", "chLevelDmx 20", "chLevelAbs 20"},
     true},
    {"rec", {"recordCmd", "recordCmd", "recordCmd", "recordCmd"}, false},
    {"rec c 5", {"recordCmd", "recordCmd", "cueCmd \"\"", "cueNumberSelect 5"}, true},
    {"rec cl 3",
     {"recordCmd", "recordCmd", "cueCmd \"\"", "recordCmd", "recordCmd", "cuelistCmd \"\"",
      "cuelistNumberSelect 3"},
     true},
    {"park 1:5",
     {"parkCmd", "rawchSetUniverse 1", "rawchSetChannel 5", "parkCmd", "rawchSetUniverse 1",
      "rawchSetChannel 5"},
     true},
    {"park 1:1/1:8",
     {"parkCmd", "rawchSetUniverse 1", "rawchSetChannel 1", "rawchRange", "rawchSetUniverse 1",
      "rawchSetChannel 8"},
     true},
    {"park clear", {"parkCmd", "parkCmd", "parkCmd", "parkClearCmd"}, true},
    {"patch 5/8 @ 2:1",
     {"patchDimmerCmd", "patchDimmerSingle 5", "patchDimmerCmd", "patchDimmerStart 5", "patchDimmerEnd 8",
      "rawchSetUniverse 2", "rawchSetChannel 1"},
     true},
    {"fx", {"fxCmd"}, false},
    {"a c 2", {"addCmd", "cueCmd \"\"", "cueNumberSelect 2"}, true},
};
// The "rec" rows show the order of the alternatives: group, cue, palette, cuelist. Each reads the
// record word again and fires recordCmd, so "rec" alone gives four. In "rec cl 3" the group
// attempt fires once; the cue attempt fires again, takes "c" as its keyword and fails at "l";
// palette and cuelist add two more before cuelistNumberSelect 3. Park tries the range first, then
// the single address, then clear, which is why "park 1:5" reports its address twice.
INSTANTIATE_TEST_SUITE_P(LiveTyping, CommandGrammarTest, ::testing::ValuesIn(liveTyping));

// Keywords: any letter case, no separator needed, the longest word tried first and
// never given back.
const GrammarCase keywords[] = {
    {"G1On", {"groupCmd \"\"", "groupNumberSelect 1", "chLevelFull"}, true},
    {"g 1 on", {"groupCmd \"\"", "groupNumberSelect 1", "chLevelFull"}, true},
    {"group 1 ON", {"groupCmd \"\"", "groupNumberSelect 1", "chLevelFull"}, true},
    {"grp 1 off", {"groupCmd \"\"", "groupNumberSelect 1", "chLevelZero"}, true},
    {"gr 1 on", {"groupCmd \"\""}, false},
    {"g 2 hl", {"groupCmd \"\"", "groupNumberSelect 2", "highlightCmd"}, true},
    {"1/5 HIGHLIGHT", {"rangeStart 1", "rangeEnd 5", "highlightCmd"}, true},
    {"rec cues 5", {"recordCmd", "recordCmd", "cueCmd \"\"", "recordCmd", "recordCmd"}, false},
    {"rec5", {"recordCmd", "recordCmd", "recordCmd", "recordCmd"}, false},
    {"record pal 4",
     {"recordCmd", "recordCmd", "recordCmd", "paletteCmd \"\"", "paletteNumberSelect 4"},
     true},
    {"r p 4", {"recordCmd", "recordCmd", "recordCmd", "paletteCmd \"\"", "paletteNumberSelect 4"}, true},
    {"RECORD CUELIST 2",
     {"recordCmd", "recordCmd", "cueCmd \"\"", "recordCmd", "recordCmd", "cuelistCmd \"\"",
      "cuelistNumberSelect 2"},
     true},
    {"recg5", {"recordCmd", "groupCmd \"\"", "groupNumberSelect 5"}, true},
    {"add cue 7", {"addCmd", "cueCmd \"\"", "cueNumberSelect 7"}, true},
    {"cue 5", {}, false},
    {"pal 5", {}, false},
    {"parkclear", {"parkCmd", "parkCmd", "parkCmd", "parkClearCmd"}, true},
    {"park c", {"parkCmd", "parkCmd", "parkCmd", "parkClearCmd"}, true},
    {"park cl", {"parkCmd", "parkCmd", "parkCmd", "parkClearCmd"}, false},
    {"park c 1:1", {"parkCmd", "parkCmd", "parkCmd", "parkClearCmd"}, false},
    {"UNPARK 2:7",
     {"unparkCmd", "rawchSetUniverse 2", "rawchSetChannel 7", "unparkCmd", "rawchSetUniverse 2",
      "rawchSetChannel 7"},
     true},
    {"unpark 1:1/1:3",
     {"unparkCmd", "rawchSetUniverse 1", "rawchSetChannel 1", "rawchRange", "rawchSetUniverse 1",
      "rawchSetChannel 3"},
     true},
};
// "gr 1 on" shows what never giving back means: "g" is taken as the keyword, groupCmd fires, and
// the "r" left over is not a number, so the line stops there. In "park cl" the "c" already counts
// as clear, so parkClearCmd fires although the remaining "l" makes the line incomplete. Code
// acting on these callbacks therefore cannot take a fired action as proof of a complete line.
INSTANTIATE_TEST_SUITE_P(Keywords, CommandGrammarTest, ::testing::ValuesIn(keywords));

// Device lists: whitespace around "+" and "-" but never around "/", terms left to right.
const GrammarCase deviceLists[] = {
    {"1/20+30/35-4@50",
     {"rangeStart 1", "rangeEnd 20", "rangeAdd 43", "rangeStart 30", "rangeEnd 35", "rangeSub 45",
      "rangeStart 4", "rangeSingle 4", "cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"},
     true},
    {"1/20 + 30/35 - 4 @ 50",
     {"rangeStart 1", "rangeEnd 20", "rangeAdd 43", "rangeStart 30", "rangeEnd 35", "rangeSub 45",
      "rangeStart 4", "rangeSingle 4", "cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"},
     true},
    {"1 / 20 @ 50", {"rangeStart 1", "rangeSingle 1"}, false},
    {"1 2 @ 50", {"rangeStart 1", "rangeSingle 1"}, false},
    {"1 - -3 on",
     {"rangeStart 1", "rangeSingle 1", "rangeSub 45", "rangeStart -3", "rangeSingle -3", "chLevelFull"},
     true},
    {"-4 @ 50", {"rangeStart -4", "rangeSingle -4", "cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"}, true},
    {"007 off", {"rangeStart 7", "rangeSingle 7", "chLevelZero"}, true},
    {"g 99999999999 on", {"groupCmd \"\""}, false},
    {"2147483648 on", {}, false},
    {"1 + on", {"rangeStart 1", "rangeSingle 1", "rangeAdd 43"}, false},
};
// In "1 - -3 on" the first minus is the operator, recorded as 45, and the second belongs to the
// number, giving rangeStart -3. In "1 / 20 @ 50" the space ends the first term, so it is reported
// as the single device 1 and reading stops at the slash. A number above 2147483647 does not fit an
// int and fires nothing, though a keyword before it has already fired.
INSTANTIATE_TEST_SUITE_P(DeviceLists, CommandGrammarTest, ::testing::ValuesIn(deviceLists));

// Levels: signs first, raw before percent, no whitespace inside a level.
const std::vector<std::string> deviceOne{"rangeStart 1", "rangeSingle 1"};
std::vector<std::string> afterDeviceOne(std::vector<std::string> more)
{
    // Works on a copy, so the shared prefix stays the same for every row. deviceOne has to be
    // defined above the tables that call this, because they are filled during static
    // initialisation in the order they are written.
    auto all = deviceOne;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}
const GrammarCase levels[] = {
    {"1 @ 50", afterDeviceOne({"cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"}), true},
    {"1@50", afterDeviceOne({"cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"}), true},
    {"1 @ 50   ", afterDeviceOne({"cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"}), true},
    {"1 @ 50 on", afterDeviceOne({"cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"}), false},
    {"1 @+ 10", afterDeviceOne({"cmdEntered @", "chLevelAdd 43"}), false},
    {"1 @ +10", afterDeviceOne({"cmdEntered @", "chLevelAdd 43", "chLevelDmx 10", "chLevelAbs 10"}), true},
    {"1 @ +10D", afterDeviceOne({"cmdEntered @", "chLevelAdd 43", "chLevelDmx 10"}), true},
    {"1 @ 128 d", afterDeviceOne({"cmdEntered @", "chLevelDmx 128", "chLevelAbs 128"}), false},
    {"1 @ 0.5", afterDeviceOne({"cmdEntered @", "chLevelDmx 0.5", "chLevelAbs 0.5"}), true},
    {"1 @ .5", afterDeviceOne({"cmdEntered @", "chLevelDmx 0.5", "chLevelAbs 0.5"}), true},
    {"1 @ 5.", afterDeviceOne({"cmdEntered @", "chLevelDmx 5", "chLevelAbs 5"}), true},
    {"1 @ .", afterDeviceOne({"cmdEntered @"}), false},
    {"1 @ 1e2", afterDeviceOne({"cmdEntered @", "chLevelDmx 100", "chLevelAbs 100"}), true},
    {"1 @ 1e2d", afterDeviceOne({"cmdEntered @", "chLevelDmx 100"}), true},
    {"1 @ 1E-1", afterDeviceOne({"cmdEntered @", "chLevelDmx 0.1", "chLevelAbs 0.1"}), true},
    {"1 @ nan", afterDeviceOne({"cmdEntered @", "chLevelDmx nan", "chLevelAbs nan"}), true},
    {"1 @ NaN(x)", afterDeviceOne({"cmdEntered @", "chLevelDmx nan", "chLevelAbs nan"}), true},
    {"1 @ full", afterDeviceOne({"cmdEntered @", "chLevelFull"}), true},
    {"1 full", deviceOne, false},
    {"1 on", afterDeviceOne({"chLevelFull"}), true},
    {"1 off", afterDeviceOne({"chLevelZero"}), true},
    {"1 @ 50%", afterDeviceOne({"cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"}), false},
    // Leading zeros never change a number, however many there are.
    {"1 @ 0000000000000000050", afterDeviceOne({"cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"}), true},
    {"1 @ 0000000000000000000000128d", afterDeviceOne({"cmdEntered @", "chLevelDmx 128"}), true},
    {"1 @ +00000000000000000000000010",
     afterDeviceOne({"cmdEntered @", "chLevelAdd 43", "chLevelDmx 10", "chLevelAbs 10"}), true},
    {"1 @ 00000000000000000000000000000.5",
     afterDeviceOne({"cmdEntered @", "chLevelDmx 0.5", "chLevelAbs 0.5"}), true},
    {"1 @ 0000000000000000000005e1", afterDeviceOne({"cmdEntered @", "chLevelDmx 50", "chLevelAbs 50"}),
     true},
    {"1 @ " + std::string(400, '0') + "75",
     afterDeviceOne({"cmdEntered @", "chLevelDmx 75", "chLevelAbs 75"}), true},
    {"1 @ " + std::string(40, '0'), afterDeviceOne({"cmdEntered @", "chLevelDmx 0", "chLevelAbs 0"}), true},
    {"1 @ 00.", afterDeviceOne({"cmdEntered @", "chLevelDmx 0", "chLevelAbs 0"}), true},
};
// In "1 @+ 10" the sign fires chLevelAdd, but the space after it ends the level before a number is
// read. In "1 @ 128 d" the space separates the "d", so 128 is reported as a plain level as well
// and the leftover "d" makes the line incomplete. Exponents are applied before the value is
// reported: 1e2 gives 100, and 1e2d gives 100 through chLevelDmx alone.
INSTANTIATE_TEST_SUITE_P(Levels, CommandGrammarTest, ::testing::ValuesIn(levels));

// Quoted names, park, patch and effects.
const GrammarCase namesAndStatements[] = {
    {"g \"  Front wash \" @ 20",
     {"groupCmd \"\"", "groupNameSelect \"  Front wash \"", "cmdEntered @", "chLevelDmx 20", "chLevelAbs 20"},
     true},
    {"g \"\" on", {"groupCmd \"\""}, false},
    {"g \"Fr\xc3\xa9nt\" on", {"groupCmd \"\""}, false},
    {"g \"Front on", {"groupCmd \"\""}, false},
    {"1 on \xc3\xa9", afterDeviceOne({"chLevelFull"}), false},
    {"rec c \"Act 1\"", {"recordCmd", "recordCmd", "cueCmd \"\"", "cueNameSelect \"Act 1\""}, true},
    {"a c \"Blue\"", {"addCmd", "cueCmd \"\"", "cueNameSelect \"Blue\""}, true},
    {"park 1:1 / 1:8",
     {"parkCmd", "rawchSetUniverse 1", "rawchSetChannel 1", "parkCmd", "rawchSetUniverse 1",
      "rawchSetChannel 1"},
     false},
    {"park 1 : 1", {"parkCmd", "rawchSetUniverse 1", "parkCmd", "rawchSetUniverse 1", "parkCmd"}, false},
    {"patch 5 @ 1:1",
     {"patchDimmerCmd", "patchDimmerSingle 5", "rawchSetUniverse 1", "rawchSetChannel 1"},
     true},
    {"patch 5 @ 1 : 1",
     {"patchDimmerCmd", "patchDimmerSingle 5", "rawchSetUniverse 1", "patchDimmerCmd", "patchDimmerStart 5"},
     false},
    {"patch 5 / 8@2:1",
     {"patchDimmerCmd", "patchDimmerSingle 5", "patchDimmerCmd", "patchDimmerStart 5", "patchDimmerEnd 8",
      "rawchSetUniverse 2", "rawchSetChannel 1"},
     true},
    {"fx \"Chase\" 1 -2 0.5",
     {"fxCmd", "fxNameSelect \"Chase\"", "fxParam 1", "fxParam -2", "fxParam 0.5"},
     true},
    {"FX\"Chase\"1-2", {"fxCmd", "fxNameSelect \"Chase\"", "fxParam 1", "fxParam -2"}, true},
    {"fx Chase 1", {"fxCmd"}, false},
    {"fx \"Chase\" 0000000000000000000002 -0000000000000000000000.25",
     {"fxCmd", "fxNameSelect \"Chase\"", "fxParam 2", "fxParam -0.25"},
     true},
};
// Spaces around "/" are accepted in a patch range but not between two park addresses, and neither
// form takes them around ":". Patch tries the single device first, so "patch 5 / 8@2:1" reports
// patchDimmerSingle 5 before it starts again as a range. A name that is empty, unclosed or holds
// bytes outside ASCII fires no name action. In FX"Chase"1-2 the minus begins a second parameter,
// giving 1 and -2 and no subtraction.
INSTANTIATE_TEST_SUITE_P(NamesAndStatements, CommandGrammarTest, ::testing::ValuesIn(namesAndStatements));
} // namespace
