#pragma once

#include "base/FloodLine.h"

#include <juce_core/juce_core.h>

#include <map>

class DmxEngine;
class RemoteControlTargets;
class TalvoEventHandler;

// The remote-control actions an event mapping runs, by number: 1 type on the command
// line, 2 focus the command line, 3 to 9 show or hide a window, 10 to 12 submaster run
// or pause, next and previous cue, 13 grand master, 14 speed, 15 tap tempo, 16 resync,
// 17 tempo, 18 reset the output, 19 and 20 take and release direct control of DMX
// channels. Other numbers do nothing. Message thread.
//
// While a dialog is open, an action that would open, close or bring forward a window,
// type on the command line or ask a question of its own, is refused with a console
// line: the dialog's caller still holds the window behind it, and the operator answers
// the dialog first. So is one whose event waited for a dialog's answer, and so it is
// while a field is typed into: taking the keys from it would take its half-typed value,
// and a box raised would take the keys typed for it. The light actions (levels, Go,
// speed, direct control) go on.
class RemoteActions
{
public:
    RemoteActions(TalvoEventHandler& handler, RemoteControlTargets& targets, DmxEngine* engine);

    // value: 0..1 from the event (1 for a key, the MIDI data byte / 127, 0 for a wing).
    // waitedBehindDialog: the event came before a box that is answered now, and waited
    // for the answer; its window actions are refused as behind the dialog.
    void executeAction(int action, const juce::String& param, float value, bool waitedBehindDialog = false);

    // Why the action could never run with this parameter (a submaster action without a
    // submaster number, direct control with more than a channel list), translated;
    // empty when it can. Asked where the parameter is typed, so that what is stored
    // is refused there and not only when the event comes.
    static juce::String parameterRefusal(int action, const juce::String& param);

private:
    // True for an action that opens, closes or brings forward a window, or asks.
    static bool touchesWindows(int action, const juce::String& param);
    DmxEngine& engine();
    void typeOnCommandLine(const juce::String& param);
    void submasterAction(int action, const juce::String& param);
    void directControl(const juce::String& param, float value);
    void cancelDirectControl(const juce::String& param);

    TalvoEventHandler& handler;
    RemoteControlTargets& targets;
    DmxEngine* givenEngine;
    // Refusals behind a dialog, one console line per action for each flood of them
    // (a sender may repeat an action a thousand times a second).
    std::map<int, FloodLine> refusals;
};
