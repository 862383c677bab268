#pragma once

#include "commandline/CommandActions.h"
#include "commandline/CommandContext.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// What a statement asks for. The values are fixed; 2, 4 and 5 are not used.
enum CmdType
{
    CmdSelection = 0,
    CmdLevel = 1,
    CmdRecord = 3,
    CmdHighlight = 6,
    CmdFx = 7,
    CmdPark = 8,
    CmdUnpark = 9,
    CmdPatch = 10,
    CmdAdd = 11,
    CmdNone = 12
};

// The parse state of the command line: the grammar's actions fill it as a line is
// read, setting the prompt, checking object names and numbers, and applying device
// selections live; execution reads it afterwards. Actions may run many times for
// one line, so each statement's first action resets what that statement collects.
class CommandState : public CommandActions
{
public:
    explicit CommandState(CommandContext& context);

    // Resets the per-line state and parses the line. True when it reads as one
    // complete statement (or is empty). Logs nothing; a line with parse messages shows
    // them in the prompt in place of the prompt for its next step.
    bool parseLine(const juce::String& line);
    void resetForParse();

    struct RawAddress
    {
        int universe = -1; // 1-based as typed
        int channel = -1;
    };

    CmdType commandType = CmdNone;
    bool addMode = true;
    std::vector<uint32_t> deviceNumbers;
    int rangeFirst = 0;
    double levelValue = 0.0;
    bool levelIsPercent = true;
    bool relativeRaise = false;
    bool relativeLower = false;
    int groupNumber = -1, cueNumber = -1, paletteNumber = -1, cuelistNumber = -1;
    juce::String groupName, cueName, paletteName, cuelistName;
    juce::String fxName;
    std::vector<float> fxParams;
    RawAddress rawFrom, rawTo;
    bool rawIsRange = false;
    bool clearAllParked = false;
    int patchDeviceFrom = -1;
    int patchDeviceTo = -1; // -1: one device
    // What the last parse found wrong with the line's names and numbers (not
    // recognised, already existing), each once, in order. A parse logs nothing: the
    // line is parsed again at every key, and a half-typed number ("1" on the way to
    // "15") is no error. While the line is typed the prompt shows them; the line's
    // execution logs them, once (logParseMessages).
    juce::StringArray parseMessages;
    // Logs the last parse's messages with a beep and forgets them, so that a second
    // call logs nothing. Returns how many were logged.
    int logParseMessages();
    // Parse messages logged so far: a refused line that logged one has said why already.
    int messagesLogged = 0;

    // --- What execution reads, checked against the real limits ---

    // The message for a level out of range, empty when it may be applied. A level that
    // is not a number passes (and applies as 0).
    juce::String levelError() const;
    // The value 0..255 a dimmer at `current` takes.
    int levelFor(int current) const;

    // The engine channels (0-based, universe × 512 + channel) a park or unpark line
    // names, or the message that refuses it.
    struct RawChannels
    {
        juce::String error;
        std::vector<int> channels;
    };
    RawChannels rawChannels() const;

    // The dimmers a patch line writes, device by device, or the message that refuses
    // the whole line before anything is written.
    struct PatchStep
    {
        int device;
        int universe; // 0-based
        int channel;  // 0-based
    };
    struct PatchPlan
    {
        juce::String error;
        std::vector<PatchStep> steps;
    };
    PatchPlan patchPlan() const;

    static constexpr int maxUniverses = 8;
    static constexpr int channelsPerUniverse = 512;

    // --- Parse actions ---
    void groupCmd(const juce::String&) override;
    void groupNameSelect(const juce::String& name) override;
    void groupNumberSelect(int number) override;
    void cueCmd(const juce::String&) override;
    void cueNameSelect(const juce::String& name) override;
    void cueNumberSelect(int number) override;
    void paletteCmd(const juce::String&) override;
    void paletteNameSelect(const juce::String& name) override;
    void paletteNumberSelect(int number) override;
    void cuelistCmd(const juce::String&) override;
    void cuelistNameSelect(const juce::String& name) override;
    void cuelistNumberSelect(int number) override;

    void rangeSingle(int device) override;
    void rangeStart(int device) override;
    void rangeEnd(int device) override;
    void rangeAdd(int) override;
    void rangeSub(int) override;

    void cmdEntered(char) override;
    void chLevelAbs(double level) override;
    void chLevelDmx(double level) override;
    void chLevelAdd(int) override;
    void chLevelSub(int) override;
    void chLevelFull() override;
    void chLevelZero() override;
    void highlightCmd() override;

    void recordCmd() override;
    void addCmd() override;
    void parkCmd() override;
    void unparkCmd() override;
    void parkClearCmd() override;
    void patchDimmerCmd() override;
    void fxCmd() override;

    void rawchSetUniverse(int universe) override;
    void rawchSetChannel(int channel) override;
    void rawchRange() override;
    void patchDimmerSingle(int device) override;
    void patchDimmerStart(int device) override;
    void patchDimmerEnd(int device) override;
    void fxNameSelect(const juce::String& name) override;
    void fxParam(double value) override;

private:
    // The device list as a line builds it: a pasted line may add and take away
    // thousands of ranges of the show's devices. A range is kept as one run over the
    // show's device numbers and each device's count in a flat table, so a step costs
    // the devices it names. A number added again is listed again; a "-" takes away
    // the first of a device's entries still in the list.
    struct DeviceList
    {
        struct Count
        {
            size_t added = 0, removed = 0;
        };
        // A run of positions [first, last) in `inUse`, or one number (`first`).
        struct Term
        {
            bool run;
            uint32_t first, last;
        };
        // The show's device numbers, sorted as signed numbers, asked for once a line.
        std::optional<std::vector<uint32_t>> inUse;
        std::vector<Term> added;
        std::vector<Count> inUseCounts;                  // by position in inUse
        std::unordered_map<uint32_t, Count> otherCounts; // numbers no device carries

        void setInUse(std::vector<uint32_t> numbers);
        std::optional<size_t> position(uint32_t device) const;
        Count& count(uint32_t device);
        void add(uint32_t device);
        void removeFirst(uint32_t device);
        // The devices in use from `first` to `last`, both included, as typed (signed).
        void addRange(int first, int last);
        std::pair<uint32_t, uint32_t> positions(int first, int last) const; // [from, to) in inUse
        void removeRange(int first, int last);
        std::vector<uint32_t> numbers() const;
        void clear();
    };
    DeviceList devices;
    // While a line is parsed: whether it has made a selection since the Device
    // Browser last took one.
    bool parsing = false;
    bool selectionPending = false;
    CommandContext& context;

    void prompt(const char* text);
    void report(const char* message, const juce::String& value);
    void objectKeyword(const char* promptText);
    void startObjectStatement(CmdType type, const char* promptText);
    void startRawStatement(CmdType type, const char* promptText);
    void addOrRemove(uint32_t device);
    void applySelection();
    // Hands the selection held back while a line is parsed to the Device Browser.
    void flushSelection();
    juce::String rawAddressError() const;

    // A cue, palette or cuelist name or number is kept when it is new while recording
    // or exists otherwise; else it is dropped and the matching message kept for the
    // prompt and the line's execution.
    template <typename Value>
    void checkObject(bool found, const char* existsMessage, const char* unknownMessage, const Value& typed,
                     Value& field);
    // A group name or number: true when it is to be recorded; an existing group
    // outside a record line selects its devices.
    bool checkGroup(std::optional<int> groupId, const char* existsMessage, const char* unknownMessage,
                    const juce::String& typed);
};
