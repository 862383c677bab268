/*
 * Collects what a typed line asks for and turns it into values that can be carried out. parseLine
 * clears the per-line state and runs the grammar with this object as its receiver; the action
 * methods then write commandType and the fields that go with it. Devices gather in a list of terms
 * and counts, which is worked out into plain numbers when the selection is handed to the context.
 * The grammar tries statements in turn, so an action may run for one that later fails, and the
 * actions that open a statement set its fields back. After the parse, levelError, levelFor,
 * rawChannels and patchPlan check and convert those fields without changing them.
 */
#include "commandline/CommandState.h"

#include "base/TermMsg.h"
#include "commandline/CommandGrammar.h"
#include "engine/DmxEngineLayer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* devicePrompt = "Select devices (e.g. 1/20 + 30/35 +234 - 4/6 - 6)";
constexpr int engineChannels = static_cast<int>(DmxEngineLayer::numChannels);
} // namespace

// engineChannel() maps checked addresses onto 0 to 8 × 512 - 1 = 4095. If the engine had fewer
// channels, an address that passes rawAddressError could lie past its end.
static_assert(CommandState::maxUniverses * CommandState::channelsPerUniverse == engineChannels);

CommandState::CommandState(CommandContext& context) : context(context) {}

// The value goes in after translation, so the translated text is looked up by its fixed "$1" form.
// Two messages with different values are both kept.
void CommandState::report(const char* message, const juce::String& value)
{
    // The grammar may run an action again for each statement it tries: said once.
    parseMessages.addIfNotAlreadyThere(juce::translate(message).replace("$1", value));
}

int CommandState::logParseMessages()
{
    const int count = parseMessages.size();
    for (const auto& message : parseMessages)
        TermMsg(message, true);
    parseMessages.clear();
    messagesLogged += count;
    return count;
}

bool CommandState::parseLine(const juce::String& line)
{
    resetForParse();
    // The pointer is used only during this call, while `line` is alive. The byte count leaves out
    // the terminating zero, so an empty line gives first == last.
    const char* text = line.toRawUTF8();
    // The Device Browser (and the programmer it tells) takes the line's selection
    // once, as it stands when the line is read, not once per device the line adds.
    parsing = true;
    const bool parsed = parser::parse_the_cmd(*this, text, text + line.getNumBytesAsUTF8());
    parsing = false;
    // This does not depend on `parsed`: "1 + 2 @" is incomplete, yet devices 1 and 2 have been
    // read and are selected.
    if (selectionPending)
        flushSelection();
    else
        deviceNumbers = devices.numbers();
    if (!parseMessages.isEmpty())
        context.setPrompt(parseMessages.joinIntoString(" "));
    return parsed;
}

void CommandState::flushSelection()
{
    if (!selectionPending)
        return;
    // Cleared before the hand-over, so the same selection is not sent twice. What is sent is the
    // whole list so far, not just the devices added since the last time.
    selectionPending = false;
    deviceNumbers = devices.numbers();
    context.selectDevicesByNumber(deviceNumbers);
}

// Levels, object names, raw addresses and effect data are left as they were; the statement's own
// actions reset or overwrite them. Read them only as commandType and a successful parse allow.
void CommandState::resetForParse()
{
    commandType = CmdNone;
    addMode = true;
    deviceNumbers.clear();
    devices.clear();
    selectionPending = false;
    parseMessages.clear();
}

void CommandState::prompt(const char* text)
{
    context.setPrompt(juce::translate(text));
}

// --- Show objects ---

void CommandState::objectKeyword(const char* promptText)
{
    // A sign left from an earlier line would make the next plain level relative: after "g 5 @
    // +10", the line "g 5 @ 50" would add 50%, since chLevelAbs does not touch these flags.
    relativeRaise = relativeLower = false;
    prompt(promptText);
}

void CommandState::groupCmd(const juce::String&)
{
    objectKeyword("[GROUP] Enter group number, or name in quotes");
}

void CommandState::cueCmd(const juce::String&)
{
    objectKeyword("[CUE] Enter cue number, or name in quotes");
}

void CommandState::paletteCmd(const juce::String&)
{
    objectKeyword("[PALETTE] Enter palette number, or name in quotes");
}

void CommandState::cuelistCmd(const juce::String&)
{
    objectKeyword("[CUELIST] Enter cuelist number, or name in quotes");
}

template <typename Value>
void CommandState::checkObject(bool found, const char* existsMessage, const char* unknownMessage,
                               const Value& typed, Value& field)
{
    const bool recording = commandType == CmdRecord;
    // Keeps the value when recording something new or naming something that exists. "record cue 5"
    // with a cue 5 present gives true != true, so the message is reported and the field stays at
    // the -1 set by startObjectStatement.
    if (recording != found)
        field = typed;
    else
        report(found ? existsMessage : unknownMessage, juce::String(typed));
}

bool CommandState::checkGroup(std::optional<int> groupId, const char* existsMessage,
                              const char* unknownMessage, const juce::String& typed)
{
    if (commandType == CmdRecord)
    {
        if (groupId)
            report(existsMessage, typed);
        return !groupId;
    }
    if (groupId)
    {
        // The group's devices go to the Device Browser, not into deviceNumbers.
        commandType = CmdSelection;
        flushSelection(); // devices the line named before the group come first
        context.selectDevicesByGroup(*groupId);
    }
    else
        report(unknownMessage, typed);
    // False for a group that was found as well: its devices are already selected, and the callers
    // store a name or number only for recording.
    return false;
}

void CommandState::groupNameSelect(const juce::String& name)
{
    if (checkGroup(context.findGroupByName(name), "Error: group name $1 already exists.",
                   "Error: group name $1 not recognised.", name))
        groupName = name;
}

void CommandState::groupNumberSelect(int number)
{
    if (checkGroup(context.findGroupByNumber(number), "Error: group number $1 already exists.",
                   "Error: group number $1 not recognised.", juce::String(number)))
        groupNumber = number;
}

void CommandState::cueNameSelect(const juce::String& name)
{
    checkObject(context.findLookByName(name, false), "Error: cue name $1 already exists.",
                "Error: cue name $1 not recognised.", name, cueName);
}

void CommandState::cueNumberSelect(int number)
{
    checkObject(context.findLookByNumber(number, false), "Error: cue number $1 already exists.",
                "Error: cue number $1 not recognised.", number, cueNumber);
}

// Same lookup as for cues, with true in place of false; the flag is what tells a palette from a
// cue of the same name.
void CommandState::paletteNameSelect(const juce::String& name)
{
    checkObject(context.findLookByName(name, true), "Error: palette name $1 already exists.",
                "Error: palette name $1 not recognised.", name, paletteName);
}

void CommandState::paletteNumberSelect(int number)
{
    checkObject(context.findLookByNumber(number, true), "Error: palette number $1 already exists.",
                "Error: palette number $1 not recognised.", number, paletteNumber);
}

void CommandState::cuelistNameSelect(const juce::String& name)
{
    checkObject(context.findCuelistByName(name), "Error: cuelist name $1 already exists.",
                "Error: cuelist name $1 not recognised.", name, cuelistName);
}

void CommandState::cuelistNumberSelect(int number)
{
    checkObject(context.findCuelistByNumber(number), "Error: cuelist number $1 already exists.",
                "Error: cuelist number $1 not recognised.", number, cuelistNumber);
}

// --- Device lists ---

namespace
{
// Device numbers are stored unsigned but ordered as typed: -1 is held as 4294967295 and must sort
// before 0. Every search in inUse has to use this order, because the list is sorted by it.
bool bySign(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a) < static_cast<int32_t>(b);
}
} // namespace

void CommandState::DeviceList::setInUse(std::vector<uint32_t> numbers)
{
    // Sorting comes first because std::unique drops only neighbouring equals, and the binary
    // searches need the order. One entry per device also gives it a single count.
    std::sort(numbers.begin(), numbers.end(), bySign);
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // Must be set before the loop below, since position() finds nothing without it. The terms in
    // `added` need no change: a single term holds the device number itself, and numbers() looks up
    // its position again.
    inUse = std::move(numbers);
    inUseCounts.assign(inUse->size(), {});
    // Numbers typed singly before the show was asked move to their place.
    for (auto it = otherCounts.begin(); it != otherCounts.end();)
        if (const auto at = position(it->first))
        {
            inUseCounts[*at] = it->second;
            it = otherCounts.erase(it);
        }
        else
            ++it;
}

// Empty both before the show has been asked and for a number no device carries; count() and
// numbers() treat the two alike.
std::optional<size_t> CommandState::DeviceList::position(uint32_t device) const
{
    if (!inUse)
        return std::nullopt;
    const auto it = std::lower_bound(inUse->begin(), inUse->end(), device, bySign);
    if (it == inUse->end() || *it != device)
        return std::nullopt;
    return static_cast<size_t>(it - inUse->begin());
}

CommandState::DeviceList::Count& CommandState::DeviceList::count(uint32_t device)
{
    if (const auto at = position(device))
        return inUseCounts[*at];
    // A number not seen before gets a zero count here, which makes numbers() skip nothing.
    return otherCounts[device];
}

void CommandState::DeviceList::add(uint32_t device)
{
    // A single number is listed even if no device carries it, unlike a range, which covers only
    // numbers in use.
    added.push_back({false, device, device});
    ++count(device).added;
}

void CommandState::DeviceList::removeFirst(uint32_t device)
{
    // Keeps removed <= added. In "1 - 5 + 5" the removal finds no 5 and is dropped, so the 5 added
    // later stays; counted anyway, it would cancel that later entry.
    if (auto& c = count(device); c.removed < c.added)
        ++c.removed;
}

// Needs inUse to be set, which rangeEnd sees to. With devices 1, 3, 5 and 9 in use, "2/5" gives
// {1, 3}, the positions of 3 and 5. A reversed range such as "6/4" gives an empty run.
std::pair<uint32_t, uint32_t> CommandState::DeviceList::positions(int first, int last) const
{
    if (first > last)
        return {0, 0};
    const auto from = std::lower_bound(inUse->begin(), inUse->end(), static_cast<uint32_t>(first), bySign);
    const auto to = std::upper_bound(from, inUse->end(), static_cast<uint32_t>(last), bySign);
    return {static_cast<uint32_t>(from - inUse->begin()), static_cast<uint32_t>(to - inUse->begin())};
}

void CommandState::DeviceList::addRange(int first, int last)
{
    const auto [a, b] = positions(first, last);
    if (a == b)
        return;
    added.push_back({true, a, b});
    for (auto p = a; p < b; ++p)
        ++inUseCounts[p].added;
}

// Takes one entry from each device in the range, not all of them: with 1 to 3 in use, "1/3 + 2 -
// 1/3" leaves the second 2.
void CommandState::DeviceList::removeRange(int first, int last)
{
    const auto [a, b] = positions(first, last);
    for (auto p = a; p < b; ++p)
        if (auto& c = inUseCounts[p]; c.removed < c.added)
            ++c.removed;
}

// Replays the terms in typed order. For "5 + 7 + 5 - 5" the count of 5 is two added and one
// removed, so its first entry is skipped and the list is 7, 5.
std::vector<uint32_t> CommandState::DeviceList::numbers() const
{
    // Entries taken away are a device's first ones: skip that many, list the rest.
    std::vector<size_t> inUseSkip(inUseCounts.size());
    // The skips are counted down on copies, so the stored counts stay intact and the list can be
    // worked out again after more terms.
    for (size_t p = 0; p < inUseCounts.size(); ++p)
        inUseSkip[p] = inUseCounts[p].removed;
    std::unordered_map<uint32_t, size_t> otherSkip;
    for (const auto& [device, c] : otherCounts)
        otherSkip[device] = c.removed;

    std::vector<uint32_t> list;
    const auto take = [](size_t& skip)
    {
        if (skip == 0)
            return true;
        --skip;
        return false;
    };
    for (const auto& term : added)
    {
        if (term.run)
        {
            for (auto p = term.first; p < term.last; ++p)
                if (take(inUseSkip[p]))
                    list.push_back((*inUse)[p]);
        }
        else if (const auto at = position(term.first))
        {
            if (take(inUseSkip[*at]))
                list.push_back(term.first);
        }
        else if (take(otherSkip[term.first]))
        {
            list.push_back(term.first);
        }
    }
    return list;
}

void CommandState::DeviceList::clear()
{
    // Forgetting the show's numbers makes the next line with a range ask again, so devices patched
    // in between are seen.
    inUse.reset();
    added.clear();
    inUseCounts.clear();
    otherCounts.clear();
}

void CommandState::addOrRemove(uint32_t device)
{
    if (addMode)
        devices.add(device);
    else
        devices.removeFirst(device);
}

void CommandState::applySelection()
{
    // A level, on, off or highlight behind the list overwrites this, so "5" stays a selection
    // while "5 @ 50" ends as CmdLevel.
    commandType = CmdSelection;
    // While a line is parsed the Device Browser takes its selection once, at its end
    // (or before a group it names).
    selectionPending = true;
    if (!parsing)
        flushSelection();
}

void CommandState::rangeSingle(int device)
{
    prompt(devicePrompt);
    relativeRaise = relativeLower = false;
    addOrRemove(static_cast<uint32_t>(device));
    applySelection();
}

// The grammar tries a range before a single device, so a lone "5" comes here first and then to
// rangeSingle. That is why the number is only remembered here; adding it would list the device
// twice.
void CommandState::rangeStart(int device)
{
    prompt(devicePrompt);
    relativeRaise = relativeLower = false;
    rangeFirst = device;
}

void CommandState::rangeEnd(int device)
{
    // Only numbers that devices carry: "1/2147483647" must not walk two billion
    // numbers, and a number no device carries would select nothing anyway. Numbers
    // are signed as typed. The show is asked once a line.
    if (!devices.inUse)
        devices.setInUse(context.deviceNumbersInUse());
    if (addMode)
        devices.addRange(rangeFirst, device);
    else
        devices.removeRange(rangeFirst, device);
    // Also runs when the range holds no device in use, so an empty selection can be handed over.
    applySelection();
}

void CommandState::rangeAdd(int)
{
    addMode = true;
}

void CommandState::rangeSub(int)
{
    addMode = false;
}

// --- Levels ---

void CommandState::cmdEntered(char)
{
    prompt("Enter a level e.g. 50 / 0.5 / 128d / +10% / -20 / FULL");
    // Set before a number has been read: after a bare "5 @" levelValue is still the earlier one,
    // so commandType alone does not show that the line is complete.
    commandType = CmdLevel;
}

void CommandState::chLevelAbs(double level)
{
    levelIsPercent = true;
    // A value strictly between 0 and 1 is a fraction: 0.5 becomes 50%, while 1 stays 1%.
    levelValue = level > 0.0 && level < 1.0 ? level * 100.0 : level;
}

// The grammar tries this form first, so "50" arrives here, fails for want of a "d" and then goes
// to chLevelAbs. Both methods must therefore set both fields.
void CommandState::chLevelDmx(double level)
{
    levelIsPercent = false;
    levelValue = level;
}

void CommandState::chLevelAdd(int)
{
    relativeRaise = true;
    relativeLower = false;
}

void CommandState::chLevelSub(int)
{
    relativeRaise = false;
    relativeLower = true;
}

// Serves "ON" as well as "@ FULL". "ON" does not pass through cmdEntered, so the command type is
// set here too.
void CommandState::chLevelFull()
{
    commandType = CmdLevel;
    levelIsPercent = true;
    levelValue = 100.0;
}

void CommandState::chLevelZero()
{
    commandType = CmdLevel;
    levelIsPercent = true;
    levelValue = 0.0;
}

void CommandState::highlightCmd()
{
    commandType = CmdHighlight;
}

// For a relative level this checks the size of the step, not the result: "-20" is held as 20 with
// relativeLower set, and levelFor limits the outcome.
juce::String CommandState::levelError() const
{
    // Written as "outside" tests so that a level that is not a number passes.
    if (levelIsPercent && (levelValue < 0.0 || levelValue > 100.0))
        return juce::translate("Error: percentage level must be between 0% and 100%");
    if (!levelIsPercent && (levelValue < 0.0 || levelValue > 255.0))
        return juce::translate("Error: absolute level must be between 0 and 255");
    return {};
}

int CommandState::levelFor(int current) const
{
    const double norm = levelIsPercent ? levelValue / 100.0 : levelValue / 255.0;
    const double now = static_cast<float>(current) / 255.0f;
    const double v = relativeLower ? now - norm : relativeRaise ? now + norm : norm;
    if (!(v > 0.0)) // also a level that is not a number
        return 0;
    // Capped before the cast, because converting a double too large for an int is undefined. The
    // fraction is cut off, not rounded: 50% gives 127.5 and so 127; +10% on 128 gives about 153.5
    // and so 153.
    return std::clamp(static_cast<int>(std::min(v, 1.0) * 255.0), 0, 255);
}

// --- Statements ---

void CommandState::startObjectStatement(CmdType type, const char* promptText)
{
    commandType = type;
    // -1 and the empty string mean "not named". Without this, a name refused by checkObject would
    // leave an earlier line's value in place.
    groupNumber = cueNumber = paletteNumber = cuelistNumber = -1;
    groupName = cueName = paletteName = cuelistName = juce::String();
    prompt(promptText);
}

void CommandState::recordCmd()
{
    startObjectStatement(CmdRecord, "[RECORD] Enter group|cue|palette|cuelist");
}

void CommandState::addCmd()
{
    startObjectStatement(CmdAdd, "[ADD] Enter 'cue' and name/number");
}

void CommandState::startRawStatement(CmdType type, const char* promptText)
{
    commandType = type;
    // "park 1:5/" is first tried as a range, which sets rawIsRange before failing, and then as one
    // channel. Without this reset the second try would write its address to rawTo.
    rawIsRange = false;
    rawFrom = rawTo = RawAddress{};
    prompt(promptText);
}

void CommandState::parkCmd()
{
    startRawStatement(CmdPark, "[PARK} Enter DMX channel (1:115), range (0:20/0:30) or 'CLEAR'");
    clearAllParked = false;
}

void CommandState::unparkCmd()
{
    startRawStatement(CmdUnpark, "[UNPARK} Enter DMX channel (1:115) or range (0:20/0:30)");
    clearAllParked = false;
}

void CommandState::parkClearCmd()
{
    // parkCmd has run just before and left rawFrom at -1, so this flag has to be looked at before
    // rawChannels(), which would report a bad universe.
    clearAllParked = true;
    prompt("[PARK] About to unpark all channels! Press enter to confirm...");
}

void CommandState::patchDimmerCmd()
{
    startRawStatement(CmdPatch, "[PATCH] Enter device (e.g. 23) or device range (e.g. 10/20)");
    // "patch 10/20 @ 1:1" is tried as a single device first, then from the start as a range. A
    // device end still at -1 makes patchPlan write one step.
    patchDeviceFrom = patchDeviceTo = -1;
}

void CommandState::fxCmd()
{
    commandType = CmdFx;
    prompt("Enter effect name in quotes");
    fxName = juce::String();
    // fxParam appends, so parameters from an earlier line or attempt would otherwise stay in
    // front.
    fxParams.clear();
}

void CommandState::rawchSetUniverse(int universe)
{
    (rawIsRange ? rawTo : rawFrom).universe = universe;
}

void CommandState::rawchSetChannel(int channel)
{
    (rawIsRange ? rawTo : rawFrom).channel = channel;
}

void CommandState::rawchRange()
{
    // From here on rawchSetUniverse and rawchSetChannel write to rawTo, so this must come between
    // the two addresses.
    rawIsRange = true;
}

void CommandState::patchDimmerSingle(int device)
{
    patchDeviceFrom = device;
}

void CommandState::patchDimmerStart(int device)
{
    patchDeviceFrom = device;
}

void CommandState::patchDimmerEnd(int device)
{
    patchDeviceTo = device;
}

void CommandState::fxNameSelect(const juce::String& name)
{
    fxName = name;
}

void CommandState::fxParam(double value)
{
    fxParams.push_back(static_cast<float>(value));
}

// --- Raw addresses for execution ---

juce::String CommandState::rawAddressError() const
{
    const auto universeOk = [](const RawAddress& a) { return a.universe >= 1 && a.universe <= maxUniverses; };
    const auto channelOk = [](const RawAddress& a)
    { return a.channel >= 1 && a.channel <= channelsPerUniverse; };
    // rawTo is checked only for a range, since otherwise it is still -1. An address never filled
    // in fails here as well.
    if (!universeOk(rawFrom) || (rawIsRange && !universeOk(rawTo)))
        return juce::translate("Error: universe number must be between 1 and $1")
            .replace("$1", juce::String(maxUniverses));
    if (!channelOk(rawFrom) || (rawIsRange && !channelOk(rawTo)))
        return juce::translate("Error: channel number must be between 1 and 512");
    return {};
}

namespace
{
// Takes addresses that rawAddressError has passed: 1:1 gives 0, 2:1 gives 512 and 8:512 gives
// 4095.
int engineChannel(const CommandState::RawAddress& a)
{
    return (a.universe - 1) * CommandState::channelsPerUniverse + (a.channel - 1);
}
} // namespace

CommandState::RawChannels CommandState::rawChannels() const
{
    RawChannels result{rawAddressError(), {}};
    if (result.error.isNotEmpty())
        return result;
    const int first = engineChannel(rawFrom);
    const int last = rawIsRange ? engineChannel(rawTo) : first;
    // Both ends are included and a range may cross universes: 1:511/2:2 gives 510 to 513. A
    // reversed range gives no channels and no error.
    for (int e = first; e <= last; ++e)
        result.channels.push_back(e);
    return result;
}

CommandState::PatchPlan CommandState::patchPlan() const
{
    PatchPlan plan{rawAddressError(), {}};
    if (plan.error.isNotEmpty())
        return plan;
    const int a0 = engineChannel(rawFrom);
    if (patchDeviceTo == -1)
    {
        plan.steps.push_back({patchDeviceFrom, rawFrom.universe - 1, rawFrom.channel - 1});
        return plan;
    }
    // In 64 bits: "patch -2147483648/2147483647" must not wrap into a small range.
    const int64_t count = static_cast<int64_t>(patchDeviceTo) - patchDeviceFrom;
    if (count < 0)
        return plan;
    // a0 + count is the last channel needed. "patch 10/20 @ 8:505" gives 4088 + 10 = 4098, past
    // 4095, so the line is refused before a step is made. Passing this test also keeps the loop
    // below short.
    if (a0 + count >= engineChannels)
    {
        plan.error = juce::translate("Error: patch range runs past universe $1 channel 512")
                         .replace("$1", juce::String(maxUniverses));
        return plan;
    }
    // Runs up to and including count, as both devices of the range are patched. "patch 10/12 @
    // 1:511" starts at 510 and gives 0-based universe 0 channels 510 and 511, then universe 1
    // channel 0.
    for (int k = 0; k <= count; ++k)
        plan.steps.push_back(
            {patchDeviceFrom + k, (a0 + k) / channelsPerUniverse, (a0 + k) % channelsPerUniverse});
    return plan;
}
