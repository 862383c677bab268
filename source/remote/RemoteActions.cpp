/*
 * Carries out one numbered action per call on the show-control window, the command line or the
 * engine's channel overrides. executeAction first decides whether an open dialog or a field being
 * typed into forbids the action, then scales the 0..1 value to the target's range or hands over to
 * a helper. The helpers read the stored parameter text again on every call and do nothing when
 * their window is closed. Special keys go back through the event handler's queue, while the other
 * actions call their target directly.
 */
#include "remote/RemoteActions.h"

#include "base/ColonNumbers.h"
#include "base/KeyPressText.h"
#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "remote/RemoteControlTargets.h"
#include "remote/TalvoEventHandler.h"

#include <cmath>

namespace
{
constexpr int numChannels = (int)DmxEngine::numChannels;

bool isChannelList(const juce::String& text)
{
    // Empty text passes as well and is read as the single number 0, which directControl skips and
    // cancelDirectControl takes as every channel.
    return text.containsOnly("0123456789, ");
}

// Each piece between commas as the C library reads a number: leading spaces
// skipped, stopping at the first other character; an empty piece is 0.
juce::Array<int> channelListNumbers(const juce::String& text)
{
    juce::Array<int> numbers;
    for (int start = 0;;)
    {
        const int comma = text.indexOfChar(start, ',');
        int32_t n = 0;
        readColonNumbers(text.substring(start, comma < 0 ? text.length() : comma), &n, 1);
        numbers.add(n);
        // The piece after the last comma counts too: "4, 7" gives 4 and 7, and "1,,3" gives 1, 0,
        // 3.
        if (comma < 0)
            return numbers;
        start = comma + 1;
    }
}

bool isSubmasterNumber(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789");
}
} // namespace

juce::String RemoteActions::parameterRefusal(int action, const juce::String& param)
{
    // Shares its tests with submasterAction and the direct-control methods, so what is accepted
    // here is what they accept when the event comes.
    if (action >= 10 && action <= 12 && !isSubmasterNumber(param))
        return juce::translate("Action parameter must contain a submaster number.");
    if ((action == 19 || action == 20) && !isChannelList(param))
        return juce::translate("Action parameter must contain channel numbers, separated by commas.");
    return {};
}

RemoteActions::RemoteActions(TalvoEventHandler& h, RemoteControlTargets& t, DmxEngine* e)
    : handler(h), targets(t), givenEngine(e)
{
}

DmxEngine& RemoteActions::engine()
{
    // Looked up on each call, so the shared engine is not touched before an action needs it when
    // none was given.
    return givenEngine != nullptr ? *givenEngine : *DmxEngine::instance();
}

bool RemoteActions::touchesWindows(int action, const juce::String& param)
{
    switch (action)
    {
    case 1: // the console comes forward with the keyboard, and a typed Return runs the line
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return true;
    case 10:
    case 11:
    case 12:
        // With a valid number the action only moves a cuelist and may run behind a dialog.
        return !isSubmasterNumber(param); // answered with an error box
    default:
        return false;
    }
}

void RemoteActions::executeAction(int action, const juce::String& param, float value, bool waitedBehindDialog)
{
    // Behind a dialog (or waited behind one's answer), or while a field is typed into,
    // an action that would take the keys (a window, the command line, a question) is
    // refused: it would answer the dialog's question or take what is typed so far, and
    // the box it raised would take the keys typed next.
    const bool dialog = waitedBehindDialog || targets.dialogIsOpen();
    const bool field = !dialog && targets.fieldIsBeingTypedInto();
    if (!dialog && !field)
        refusals.clear(); // a refusal behind the next dialog or field is news
    else if (touchesWindows(action, param))
    {
        // try_emplace keeps the FloodLine an action already has, so repeated refusals count as one
        // flood until refusals is cleared.
        if (refusals.try_emplace(action, std::chrono::seconds(1)).first->second.startsFlood())
            TermMsg(
                (dialog ? juce::translate(
                              "[Remote control] Answer the open dialog first: action $1 was not carried out.")
                        : juce::translate("[Remote control] A field is being typed into: action $1 was not "
                                          "carried out; end it with Return or Escape first."))
                    .replace("$1", juce::String(action)));
        // Refused whether or not a line was printed.
        return;
    }
    auto* showControl = targets.getShowControl();
    switch (action)
    {
    case 1:
        typeOnCommandLine(param);
        break;
    case 2:
        if (auto* commandLine = targets.getCommandLine())
            commandLine->grabFocus();
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        targets.toggleWindow(action);
        break;
    case 10:
    case 11:
    case 12:
        submasterAction(action, param);
        break;
    case 13:
        if (showControl != nullptr)
            showControl->setGrandMasterFader((double)(value * 255.0f));
        break;
    case 14:
        if (showControl != nullptr)
            showControl->setSpeedFader((double)((value * 390.0f + 10.0f) * 100.0f));
        // From 1000 at value 0 to 40000 at value 1, which is a tenth to four times normal speed.
        break;
    case 15:
        // The threshold makes a control act as a button: MIDI data 64 (0.504) taps, 63 (0.496) and
        // a release at 0 do not. A key always carries 1 and passes.
        if (showControl != nullptr && value > 0.5f)
            showControl->clickTapButton();
        break;
    case 16:
        if (showControl != nullptr && value > 0.5f)
            showControl->clickResyncButton();
        break;
    case 17:
        // Tempo from 60 to 187 beats per minute, with 120 as normal speed: MIDI data 60 gives 120
        // and so 10000, value 0 gives 5000.
        if (showControl != nullptr)
            showControl->setSpeedFader((double)((value * 127.0f + 60.0f) * 10000.0f / 120.0f));
        break;
    case 18:
        if (showControl != nullptr && value > 0.5f)
            showControl->resetOutput();
        break;
    case 19:
        directControl(param, value);
        break;
    case 20:
        cancelDirectControl(param);
        break;
    default:
        break;
    }
}

void RemoteActions::typeOnCommandLine(const juce::String& param)
{
    auto* commandLine = targets.getCommandLine();
    if (commandLine == nullptr)
        return;
    struct SpecialKey
    {
        const char* text;
        int32_t keyCode;
    };
    static const SpecialKey specialKeys[] = {
        {"<ENTER>", TalvoKeys::returnKey}, {"<BS>", TalvoKeys::backspaceKey},
        {"<UP>", TalvoKeys::upKey},        {"<DOWN>", TalvoKeys::downKey},
        {"<LEFT>", TalvoKeys::leftKey},    {"<RIGHT>", TalvoKeys::rightKey},
    };
    for (const auto& k : specialKeys)
    {
        // The whole parameter must equal the name, case included; a name inside longer text is
        // typed as it stands.
        if (param == k.text)
        {
            // Dispatched with the next tick like a typed key.
            handler.queueKeyEvent(TalvoEventKbd({k.keyCode, 0, 0}, true));
            return;
        }
    }
    commandLine->typeText(param);
}

void RemoteActions::submasterAction(int action, const juce::String& param)
{
    auto* showControl = targets.getShowControl();
    if (showControl == nullptr)
        return;
    // Reached only with no dialog open and no field being typed into, since touchesWindows counts
    // a bad number as a question.
    if (!isSubmasterNumber(param))
    {
        PromptService::showMessage(
            juce::translate("Remote Control error"),
            juce::translate("Action parameter must contain a submaster number.\n\nPlease edit the event from "
                            "the Preferences window."),
            PromptRequest::Icon::info);
        return;
    }
    // The number is used directly as the index into the faders of all pages, so "0" is the first
    // fader of page 1.
    int32_t fader = 0;
    readColonNumbers(param, &fader, 1);
    if (fader >= showControl->getNumFaders())
        return;
    auto* layer = showControl->getFaderLayer(fader);
    if (layer == nullptr)
        return;

    // Copied under the engine lock, which is released before the layer is told anything. The copy
    // also keeps the state from before the cue step, which the test at the end needs.
    CuelistState state;
    {
        const juce::ScopedLock sl(engineCritSect);
        state = layer->cuelistState;
    }
    // One action serves as start and pause: a running cuelist pauses, a reset, paused, waiting or
    // stopped one starts, and other states are left alone.
    if (action == 10)
    {
        switch (state)
        {
        case cuelistReset:
        case cuelistPaused:
        case cuelistWaitingForTrigger:
        case cuelistStopped:
            layer->startCuelist();
            break;
        case cuelistRunning:
            layer->pauseCuelist();
            break;
        default:
            break;
        }
        return;
    }
    const bool play = showControl->playsImmediately();
    if (action == 11)
        layer->gotoNextCue(play);
    else
        layer->gotoPrevCue(play);
    // A wait (for a trigger, or for Go) ends with the step as it does at the lane's
    // arrows: playing immediately, the cue stepped to plays.
    if (play && state == cuelistWaitingForTrigger)
        layer->startCuelist();
}

void RemoteActions::directControl(const juce::String& param, float value)
{
    auto& e = engine();
    if (!isChannelList(param))
        return;
    // Infinity and NaN become 0, because converting them to int below would be undefined.
    const float level = std::isfinite(value) ? juce::jlimit(0.0f, 1.0f, value) : 0.0f;
    // Cut, not rounded: 0.5 gives 127, and only a full 1 gives 255.
    const int dmx = (int)(level * 255.0f);
    // Numbers outside the channel range are skipped and the rest of the list still applies;
    // channel 1 is override index 0.
    for (const int channel : channelListNumbers(param))
        if (channel >= 1 && channel <= numChannels)
            e.setOverrideValue((unsigned)(channel - 1), dmx);
}

void RemoteActions::cancelDirectControl(const juce::String& param)
{
    auto& e = engine();
    if (!isChannelList(param))
        return;
    for (const int channel : channelListNumbers(param))
    {
        // Channel 0 releases every override and ends the list, so in "3, 0, 5" the 5 is never
        // reached.
        if (channel == 0)
        {
            e.clearOverrides();
            return;
        }
        // Ends the list here, with the channels before it already released.
        if (channel > numChannels)
            return;
        // A level of -1 takes the override off, unlike 0, which holds the channel dark.
        e.setOverrideValue((unsigned)(channel - 1), -1);
    }
}
