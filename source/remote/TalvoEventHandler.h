#pragma once

#include "base/EventObserverRegistry.h"
#include "base/FloodLine.h"
#include "base/TalvoEvent.h"
#include "engine/UsbInputSink.h"
#include "remote/OscInput.h"
#include "remote/RemoteActions.h"
#include "remote/ShowControlSurface.h"
#include "remote/WingEventSink.h"

#include <juce_events/juce_events.h>
#include <juce_osc/juce_osc.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class DmxEngine;
class RemoteControlTargets;

// One usable row of the show's EventMappings.
struct TalvoActionMapping
{
    virtual ~TalvoActionMapping() = default;

    int32_t source = 0; // 1 keyboard, 2 MIDI, 6 wing
    TalvoEventMidi midi;
    TalvoEventKbd kbd;
    TalvoEventWing wing;
    int32_t action = 0;
    juce::String param;
};

// Collects keyboard, MIDI and wing input from any thread into queues guarded by
// ehCritSect, and 10 ms after the first one queued (a timer that runs only while
// something waits) matches each event on the message thread against the show's
// event mappings: every matching mapping runs its action, and an event no
// mapping matched is offered to the observers, newest first, until one consumes it.
// It is also the OSC receiver of the "/sc/" address space.
class TalvoEventHandler : public OscInput,
                          public OscInput::Listener,
                          public juce::Timer,
                          public WingEventSink,
                          public UsbInputSink,
                          public EventObserverRegistry
{
public:
    // engine: the engine the direct-control actions use; null for the program's engine,
    // taken when an action first needs it.
    explicit TalvoEventHandler(RemoteControlTargets& targets, DmxEngine* engine = nullptr);
    ~TalvoEventHandler() override;

    TalvoEventHandler(const TalvoEventHandler&) = delete;
    TalvoEventHandler& operator=(const TalvoEventHandler&) = delete;

    // Rebuilds the action map from the open show and starts, restarts or stops OSC
    // input and output by its settings.
    void initialise();
    // The show closed: its mappings no longer apply.
    void showClosed();

    // Producers, from any thread.
    void queueKeyEvent(const TalvoEventKbd& event);
    // What the newest queued key, a window key `keyCode` going down queued without a
    // character, turned out to be: the key press it is read as from then on (its code,
    // modifiers and character). False, and nothing changed, when that key is not the
    // newest.
    bool pressedAs(int keyCode, const TalvoKeyPress& press);
    // A controller already queued for the same channel and controller takes the new
    // value in its place; every other message is appended.
    void handleIncomingMidiMessage(const juce::MidiMessage& message);
    // A fader level waiting for dispatch takes the new level in its place; beyond a
    // bound the queue drops what comes.
    void queueWingEvent(const WingEvent& event) override;
    // The same with the time the event arrived.
    void queueWingEventAt(const WingEvent& event, std::chrono::steady_clock::time_point arrived);

    // The USB interfaces' input (engine thread): footswitch presses join the key
    // queue, MIDI messages the MIDI queue; partial system-exclusive data is not used.
    void usbMidiMessage(const juce::MidiMessage& message) override { handleIncomingMidiMessage(message); }
    void usbPartialSysex(const uint8_t*, int, double) override {}
    void usbKeyEvent(const TalvoEventKbd& event) override { queueKeyEvent(event); }

    // Observers (message thread).
    void addObs(TalvoEventObserver* observer) override;
    void deleteObs(TalvoEventObserver* observer) override;
    void updateObs(TalvoEvent* event);

    // Runs every mapping that matches the event; true when any did. waitedBehindDialog:
    // the event waited for the answer to a box (see RemoteActions::executeAction).
    bool processControllerEvent(TalvoEvent* event, bool waitedBehindDialog = false);

    // Takes the queued events and dispatches them: wing, then key, then MIDI events.
    // An event that raises a box holds the rest until the box is answered, while later
    // ticks and OSC messages run in the box's loop. Of what it held, a wing or MIDI event
    // whose control came in again meanwhile is dropped (the newer one has run, or waits
    // in the queues), and so is any event that sets a light target (the grand master,
    // the speed, a fader, a button, a snapshot) which any of them, or OSC, set meanwhile:
    // the newer value stands. Window actions of what is held are refused as behind the
    // dialog; keys, the operator's typing, run in their order.
    void timerCallback() override;

    void oscMessageReceived(const juce::OSCMessage& message) override;
    void oscBundleReceived(const juce::OSCBundle& bundle) override;
    // The UDP port OSC input listens on, 0 while it is off.
    int getOscInputPort() const;

    const std::vector<TalvoActionMapping>& getActionMap() const { return actionMap; }

private:
    // Starts the dispatch timer unless it runs; with ehCritSect held.
    void dispatchSoon();
    void addMappingRow(int source, const juce::String& event, int action, const juce::String& param);
    void startOscInput(int port);
    void stopOscInput();

    RemoteControlTargets& targets;
    RemoteActions actions;

    juce::CriticalSection ehCritSect;
    std::vector<TalvoEventWing> wingQueue;
    // Far more than the controls of the wings can change between two dispatches.
    static constexpr size_t maxWaitingWingEvents = 256;
    // A flood lasts while events are dropped with less than a second between two
    // drops, at whatever rate they come: it has one console line.
    FloodLine wingFlood{std::chrono::seconds(1)};
    std::vector<TalvoEventKbd> keyQueue;
    std::vector<TalvoEventMidi> midiQueue;

    // The wing and MIDI events dispatched while a tick's dispatch waited in a box's
    // loop, one for each control (a fader, a key, a controller, a note).
    struct CameMeanwhile
    {
        std::vector<TalvoEventWing> wings;
        std::vector<TalvoEventMidi> midis;
        // What any event or OSC message set meanwhile.
        std::vector<LightTarget> lightTargets;
        // More controls than any set of controllers has: everything held counts as stale.
        bool tooMany = false;
    };
    static constexpr size_t maxControlsMeanwhile = 4096;
    // The ticks whose dispatch is under way, the innermost (the one dispatching) last.
    std::vector<CameMeanwhile*> dispatching;
    template <typename Event> void noteDispatched(const Event& event);
    template <typename Event> bool cameAgainMeanwhile(const Event& event, CameMeanwhile& meanwhile);
    // What the event sets: its mappings' grand master and speed, or else the faders,
    // buttons and snapshots of the show-control window it triggers.
    std::vector<LightTarget> lightTargetsOf(const TalvoEvent& event);
    // Notes what was set as newer than what the first `ticks` ticks under way hold.
    void noteLightTargets(const std::vector<LightTarget>& set, size_t ticks);
    static bool lightTargetSetMeanwhile(const std::vector<LightTarget>& set, const CameMeanwhile& meanwhile);

    juce::CriticalSection observersLock;
    std::deque<TalvoEventObserver*> observers;

    std::vector<TalvoActionMapping> actionMap;

    std::unique_ptr<juce::DatagramSocket> oscSocket;
    bool listening = false;
};
