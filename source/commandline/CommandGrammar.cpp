#include "commandline/CommandGrammar.h"

#include "base/Utf8Text.h"

#include <boost/spirit/include/qi.hpp>

#include <string>

namespace parser
{
namespace
{
namespace qi = boost::spirit::qi;
using It = const char*;

// Only the six ASCII whitespace characters; a byte of 128 or above never is one.
// A set of our own rather than the library's ASCII class, which must not see such bytes.
using Skipper = qi::rule<It>;

// Boost's double_ reads its integer part into an accumulator of fixed digits and
// counts leading zeros among them: with 17 or more, "0000000000000000050" reads as 0.
// Leading zeros carry no value, so they are passed over before the digits are read.
struct NumberPolicies : qi::real_policies<double>
{
    template <typename Iterator, typename Attribute>
    static bool parse_n(Iterator& first, const Iterator& last, Attribute& attr)
    {
        const Iterator start = first;
        while (first != last && *first == '0')
            ++first;
        // A number of zeros alone is read from its last zero.
        if (first != start && (first == last || *first < '0' || *first > '9'))
            --first;
        return qi::real_policies<double>::parse_n(first, last, attr);
    }
};
const qi::real_parser<double, NumberPolicies> number;

// Phrase rules skip whitespace before each element; token rules skip once before they
// start and never inside. Each alternative is tried in the order written and the
// first that matches is taken, so longer keywords stand before their abbreviations.
struct CommandGrammar
{
    explicit CommandGrammar(CommandActions& a)
    {
        using qi::int_;
        using qi::lit;
        using qi::no_case;

        whitespace = qi::char_(" \t\n\v\f\r");
        spaces = *whitespace;

        groupKeyword = no_case["group"] | no_case["grp"] | no_case["g"];
        cueKeyword = no_case["cue"] | no_case["c"];
        paletteKeyword = no_case["palette"] | no_case["pal"] | no_case["p"];
        cuelistKeyword = no_case["cuelist"] | no_case["cl"];
        recordKeyword = (no_case["record"] | no_case["rec"] | no_case["r"])[([&a] { a.recordCmd(); })];
        addKeyword = (no_case["add"] | no_case["a"])[([&a] { a.addCmd(); })];
        highlightWord = (no_case["highlight"] | no_case["hl"])[([&a] { a.highlightCmd(); })];
        onWord = no_case["ON"][([&a] { a.chLevelFull(); })];
        offWord = no_case["OFF"][([&a] { a.chLevelZero(); })];

        quotedName = qi::lexeme['"' >> +(qi::standard::char_('\0', '\x7f') - '"') >> '"'];

        groupSelect = groupKeyword[([&a] { a.groupCmd({}); })] >>
                      (quotedName[([&a](const std::string& n) { a.groupNameSelect(textFromUtf8(n)); })] |
                       int_[([&a](int n) { a.groupNumberSelect(n); })]);
        cueSelect = cueKeyword[([&a] { a.cueCmd({}); })] >>
                    (quotedName[([&a](const std::string& n) { a.cueNameSelect(textFromUtf8(n)); })] |
                     int_[([&a](int n) { a.cueNumberSelect(n); })]);
        paletteSelect = paletteKeyword[([&a] { a.paletteCmd({}); })] >>
                        (quotedName[([&a](const std::string& n) { a.paletteNameSelect(textFromUtf8(n)); })] |
                         int_[([&a](int n) { a.paletteNumberSelect(n); })]);
        cuelistSelect = cuelistKeyword[([&a] { a.cuelistCmd({}); })] >>
                        (quotedName[([&a](const std::string& n) { a.cuelistNameSelect(textFromUtf8(n)); })] |
                         int_[([&a](int n) { a.cuelistNumberSelect(n); })]);

        deviceSingle = int_[([&a](int n) { a.rangeSingle(n); })];
        deviceRange =
            int_[([&a](int n) { a.rangeStart(n); })] >> '/' >> int_[([&a](int n) { a.rangeEnd(n); })];
        deviceAdd = spaces >> qi::char_('+')[([&a](char c) { a.rangeAdd(c); })] >> spaces >>
                    (deviceRange | deviceSingle);
        deviceSubtract = spaces >> qi::char_('-')[([&a](char c) { a.rangeSub(c); })] >> spaces >>
                         (deviceRange | deviceSingle);
        deviceList = (deviceRange | deviceSingle) >> *(deviceAdd | deviceSubtract);

        levelPercent = number[([&a](double x) { a.chLevelAbs(x); })];
        levelDmx = number[([&a](double x) { a.chLevelDmx(x); })] >> no_case[lit('d')];
        levelRaise = qi::char_('+')[([&a](char c) { a.chLevelAdd(c); })] >> (levelDmx | levelPercent);
        levelLower = qi::char_('-')[([&a](char c) { a.chLevelSub(c); })] >> (levelDmx | levelPercent);
        levelFull = no_case["FULL"][([&a] { a.chLevelFull(); })];
        levelSpec = qi::char_('@')[([&a](char c) { a.cmdEntered(c); })] >>
                    (levelRaise | levelLower | levelDmx | levelPercent | levelFull);

        rawChannel = int_[([&a](int u) { a.rawchSetUniverse(u); })] >> ':' >>
                     int_[([&a](int c) { a.rawchSetChannel(c); })];
        rawChannelRange = rawChannel >> lit('/')[([&a] { a.rawchRange(); })] >> rawChannel;

        fxParameter = number[([&a](double x) { a.fxParam(x); })];

        park = no_case["park"][([&a] { a.parkCmd(); })];
        unpark = no_case["unpark"][([&a] { a.unparkCmd(); })];
        patch = no_case["patch"][([&a] { a.patchDimmerCmd(); })];
        fx = no_case["fx"][([&a] { a.fxCmd(); })];

        selectionStatement = (groupSelect | deviceList) >> (levelSpec | onWord | offWord | highlightWord);
        recordGroup = recordKeyword >> groupSelect;
        recordCue = recordKeyword >> cueSelect;
        recordPalette = recordKeyword >> paletteSelect;
        recordCuelist = recordKeyword >> cuelistSelect;
        parkRange = park >> rawChannelRange;
        parkChannel = park >> rawChannel;
        unparkRange = unpark >> rawChannelRange;
        unparkChannel = unpark >> rawChannel;
        parkClear = park >> (no_case["clear"] | no_case["c"])[([&a] { a.parkClearCmd(); })];
        patchSingle = patch >> int_[([&a](int n) { a.patchDimmerSingle(n); })] >> '@' >> rawChannel;
        patchRange = patch >> int_[([&a](int n) { a.patchDimmerStart(n); })] >> '/' >>
                     int_[([&a](int n) { a.patchDimmerEnd(n); })] >> '@' >> rawChannel;
        fxStatement = fx >> quotedName[([&a](const std::string& n) { a.fxNameSelect(textFromUtf8(n)); })] >>
                      *fxParameter;
        addCue = addKeyword >> cueSelect;

        // A sign or range stroke at the end is the next device still being typed; a
        // sign after a group, likewise, is something more still being typed.
        selectionOnly = (groupSelect >> -qi::char_("+-")) | (deviceList >> -qi::char_("+/-"));
        command = selectionStatement | recordGroup | recordCue | recordPalette | recordCuelist | parkRange |
                  parkChannel | unparkRange | unparkChannel | parkClear | patchSingle | patchRange |
                  fxStatement | addCue;
    }

    Skipper whitespace;
    qi::rule<It> spaces;

    qi::rule<It, Skipper> groupKeyword, cueKeyword, paletteKeyword, cuelistKeyword, recordKeyword, addKeyword,
        highlightWord, onWord, offWord, park, unpark, patch, fx;
    qi::rule<It, std::string(), Skipper> quotedName;
    qi::rule<It, Skipper> groupSelect, cueSelect, paletteSelect, cuelistSelect;
    qi::rule<It> deviceSingle, deviceRange, deviceAdd, deviceSubtract, deviceList;
    qi::rule<It> levelPercent, levelDmx, levelRaise, levelLower, levelFull;
    qi::rule<It, Skipper> levelSpec;
    qi::rule<It> rawChannel, rawChannelRange, fxParameter;
    qi::rule<It, Skipper> selectionStatement, recordGroup, recordCue, recordPalette, recordCuelist, parkRange,
        parkChannel, unparkRange, unparkChannel, parkClear, patchSingle, patchRange, fxStatement, addCue;
    qi::rule<It, Skipper> command, selectionOnly;
};

// Reads a line without acting on it.
struct NoActions : CommandActions
{
    void groupCmd(const juce::String&) override {}
    void groupNameSelect(const juce::String&) override {}
    void groupNumberSelect(int) override {}
    void cueCmd(const juce::String&) override {}
    void cueNameSelect(const juce::String&) override {}
    void cueNumberSelect(int) override {}
    void paletteCmd(const juce::String&) override {}
    void paletteNameSelect(const juce::String&) override {}
    void paletteNumberSelect(int) override {}
    void cuelistCmd(const juce::String&) override {}
    void cuelistNameSelect(const juce::String&) override {}
    void cuelistNumberSelect(int) override {}
    void rangeSingle(int) override {}
    void rangeStart(int) override {}
    void rangeEnd(int) override {}
    void rangeAdd(int) override {}
    void rangeSub(int) override {}
    void cmdEntered(char) override {}
    void chLevelAbs(double) override {}
    void chLevelDmx(double) override {}
    void chLevelAdd(int) override {}
    void chLevelSub(int) override {}
    void chLevelFull() override {}
    void chLevelZero() override {}
    void highlightCmd() override {}
    void recordCmd() override {}
    void addCmd() override {}
    void parkCmd() override {}
    void unparkCmd() override {}
    void parkClearCmd() override {}
    void patchDimmerCmd() override {}
    void fxCmd() override {}
    void rawchSetUniverse(int) override {}
    void rawchSetChannel(int) override {}
    void rawchRange() override {}
    void patchDimmerSingle(int) override {}
    void patchDimmerStart(int) override {}
    void patchDimmerEnd(int) override {}
    void fxNameSelect(const juce::String&) override {}
    void fxParam(double) override {}
};
} // namespace

bool parse_the_cmd(CommandActions& actions, const char* first, const char* last)
{
    const CommandGrammar grammar(actions);
    // Whitespace behind the statement is skipped only when a statement matched; when
    // none did, the position has not moved and only an empty line reads as complete.
    qi::phrase_parse(first, last, grammar.command, grammar.whitespace);
    return first == last;
}

bool is_selection_only(const char* first, const char* last)
{
    NoActions none;
    const CommandGrammar grammar(none);
    const char* const start = first;
    qi::phrase_parse(first, last, grammar.selectionOnly, grammar.whitespace);
    return first != start && first == last;
}
} // namespace parser
