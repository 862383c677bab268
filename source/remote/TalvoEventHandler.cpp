#include "remote/TalvoEventHandler.h"

#include "base/CloseOnExec.h"
#include "base/KeyPressText.h"
#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "base/TriggerText.h"
#include "database/EventMappingModel.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/UdpSender.h"
#include "remote/OscCommands.h"
#include "remote/OscSend.h"
#include "remote/RemoteControlTargets.h"

#include <algorithm>
#include <type_traits>

namespace
{
bool isControllerMessage(const juce::MidiMessage& m)
{
    return m.getRawDataSize() >= 3 && (m.getRawData()[0] & 0xf0) == 0xb0;
}

// The value a MIDI event carries into its action.
float midiValue(const juce::MidiMessage& m)
{
    if (m.getRawDataSize() < 3)
        return 0.0f;
    const auto* bytes = m.getRawData();
    const int status = bytes[0] & 0xf0;
    if (status == 0xb0 || (status == 0x90 && bytes[2] != 0))
        return (float)bytes[2] / 127.0f;
    return 0.0f;
}
} // namespace

TalvoEventHandler::TalvoEventHandler(RemoteControlTargets& t, DmxEngine* engine)
    : targets(t), actions(*this, t, engine)
{
}

TalvoEventHandler::~TalvoEventHandler()
{
    stopTimer();
    if (EventObserverRegistry::installed() == this)
        EventObserverRegistry::install(nullptr);
    stopOscInput();
    removeListener(this);
    actionMap.clear();
    const juce::ScopedLock sl(observersLock);
    observers.clear();
}

// ---------------------------------------------------------------------------------------------
// Mappings and OSC settings

void TalvoEventHandler::initialise()
{
    actionMap.clear();
    auto* db = TalvoDatabase::getInstance();
    if (db->isOpen)
        for (auto& row : db->getEventMappings())
            addMappingRow(row.getIntField("Source"), row.getStringField("Event"), row.getIntField("Action"),
                          row.getStringField("ActionParam"));

    ThingModel things;
    if (things.getIntThing("OscOn", 0) != 0)
    {
        // Registered before the receiver thread starts, which reads the listener list.
        addListener(this); // a second registration has no effect
        startOscInput(things.getIntThing("OscIn", 8000));
        OscSend::instance()->initialise();
    }
    else
    {
        stopOscInput();
        if (auto* sender = OscSend::getIfExists())
            sender->initialise();
        TermMsg(juce::translate("[OSC] OSC communication is OFF"));
    }
}

void TalvoEventHandler::showClosed()
{
    actionMap.clear();
}

void TalvoEventHandler::addMappingRow(int source, const juce::String& event, int action,
                                      const juce::String& param)
{
    TalvoActionMapping mapping;
    mapping.source = source;
    mapping.action = action;
    mapping.param = param;
    switch (source)
    {
    case triggerKeyboard:
        mapping.kbd.key = keyPressFromDescription(event);
        mapping.kbd.key.textCharacter = 0;
        break;
    case triggerMidi:
        mapping.midi.message = TriggerText::parseMidiParams(event);
        break;
    case triggerWingEvent:
        mapping.wing = TalvoEventWing(event);
        break;
    default:
        return;
    }
    actionMap.push_back(std::move(mapping));
}

void TalvoEventHandler::startOscInput(int port)
{
    stopOscInput();
    // Port 0 takes any free port. On machines kept to the loopback the port is not
    // opened to the network.
    auto socket = std::make_unique<juce::DatagramSocket>(false);
    CloseOnExec::mark(*socket);
    const bool bound =
        port >= 0 && port <= 65535 &&
        (UdpSender::loopbackOnly() ? socket->bindToPort(port, "127.0.0.1") : socket->bindToPort(port));
    if (bound && connectToSocket(*socket))
    {
        oscSocket = std::move(socket);
        listening = true;
        TermMsg(juce::translate("[OSC] OSC activated, listening to port $1")
                    .replace("$1", juce::String(oscSocket->getBoundPort())));
        return;
    }
    TermMsg(juce::translate("[Event handler] FAILED connecting to OSC port $1")
                .replace("$1", juce::String(port)));
}

void TalvoEventHandler::stopOscInput()
{
    disconnect();
    oscSocket.reset();
    listening = false;
}

int TalvoEventHandler::getOscInputPort() const
{
    return listening && oscSocket != nullptr ? oscSocket->getBoundPort() : 0;
}

// ---------------------------------------------------------------------------------------------
// Producers

void TalvoEventHandler::queueKeyEvent(const TalvoEventKbd& event)
{
    const juce::ScopedLock sl(ehCritSect);
    keyQueue.push_back(event);
    dispatchSoon();
}

bool TalvoEventHandler::pressedAs(int keyCode, const TalvoKeyPress& press)
{
    const juce::ScopedLock sl(ehCritSect);
    if (keyQueue.empty())
        return false;
    auto& last = keyQueue.back().key;
    if (!keyQueue.back().pressed || last != TalvoKeyPress{keyCode, 0, 0})
        return false;
    last = press;
    return true;
}

void TalvoEventHandler::dispatchSoon()
{
    // Called with ehCritSect held, as the dispatch stops the timer, so that an event
    // queued while the queues are taken still finds the timer running. A running timer
    // is left alone: starting it again would put the dispatch off while events keep coming.
    if (!isTimerRunning())
        startTimer(10);
}

void TalvoEventHandler::handleIncomingMidiMessage(const juce::MidiMessage& message)
{
    const juce::ScopedLock sl(ehCritSect);
    if (isControllerMessage(message))
    {
        const TalvoEventMidi incoming(message);
        for (auto& queued : midiQueue)
        {
            if (queued == incoming)
            {
                const auto* bytes = queued.message.getRawData();
                queued.message = juce::MidiMessage(bytes[0], bytes[1], message.getRawData()[2] & 0x7f);
                return;
            }
        }
    }
    midiQueue.emplace_back(message);
    dispatchSoon();
}

namespace
{
// A fader level or flash of one fader: the control a kind 2 or 3 event changes.
bool sameFader(const WingEvent& a, const WingEvent& b)
{
    const auto* x = a.kind == 2 && a.sliders.size() == 1 ? &a.sliders[0] : nullptr;
    const auto* fx = a.kind == 3 && a.flashes.size() == 1 ? &a.flashes[0] : nullptr;
    const auto* y = b.kind == 2 && b.sliders.size() == 1 ? &b.sliders[0] : nullptr;
    if (y == nullptr || a.wingType != b.wingType)
        return false;
    return (x != nullptr && x->page == y->page && x->index == y->index) ||
           (fx != nullptr && fx->page == y->page && fx->index == y->index);
}
} // namespace

void TalvoEventHandler::queueWingEvent(const WingEvent& event)
{
    queueWingEventAt(event, std::chrono::steady_clock::now());
}

void TalvoEventHandler::queueWingEventAt(const WingEvent& event,
                                         std::chrono::steady_clock::time_point arrived)
{
    const juce::ScopedLock sl(ehCritSect);
    // A fader's newest level replaces its level still waiting, unless its flash key
    // moved in between (the order of press and release counts).
    for (auto it = wingQueue.rbegin(); it != wingQueue.rend(); ++it)
        if (sameFader(it->event, event))
        {
            if (it->event.kind != 2)
                break;
            it->event.sliders[0].value = event.sliders[0].value;
            return;
        }
    // More than a person can do between two dispatches is a flood: it is dropped, so
    // that the message thread keeps up with keys, MIDI and OSC.
    // One console line per flood, however many dispatches it lasts and however often
    // the queue drains below its bound in between.
    if (wingQueue.size() >= maxWaitingWingEvents)
    {
        if (wingFlood.startsFlood(arrived))
            TermMsg(juce::translate("[Wing] Too many wing events at once: some were dropped."), false);
        return;
    }
    wingQueue.emplace_back(event);
    dispatchSoon();
}

// ---------------------------------------------------------------------------------------------
// Observers

void TalvoEventHandler::addObs(TalvoEventObserver* observer)
{
    const juce::ScopedLock sl(observersLock);
    observers.push_front(observer);
}

void TalvoEventHandler::deleteObs(TalvoEventObserver* observer)
{
    const juce::ScopedLock sl(observersLock);
    const auto it = std::find(observers.begin(), observers.end(), observer);
    if (it != observers.end())
        observers.erase(it);
}

void TalvoEventHandler::updateObs(TalvoEvent* event)
{
    std::deque<TalvoEventObserver*> asked;
    {
        const juce::ScopedLock sl(observersLock);
        asked = observers;
    }
    for (auto* observer : asked)
        if (!observer->handleEvent(event))
            return;
}

// ---------------------------------------------------------------------------------------------
// Dispatch

namespace
{
bool mappingMatches(const TalvoActionMapping& m, const TalvoEvent* event)
{
    if (auto* key = dynamic_cast<const TalvoEventKbd*>(event))
        return m.source == triggerKeyboard && key->key.matches(m.kbd.key);
    if (auto* midi = dynamic_cast<const TalvoEventMidi*>(event))
        return m.source == triggerMidi && *midi == m.midi;
    if (auto* wing = dynamic_cast<const TalvoEventWing*>(event))
        return m.source == triggerWingEvent && wing->event == m.wing.event;
    return false;
}

// The value an event carries into its action: 1 for a key, the MIDI data byte / 127,
// 0 for a wing.
float eventValue(const TalvoEvent* event)
{
    if (dynamic_cast<const TalvoEventKbd*>(event) != nullptr)
        return 1.0f;
    if (auto* midi = dynamic_cast<const TalvoEventMidi*>(event))
        return midiValue(midi->message);
    return 0.0f;
}
} // namespace

bool TalvoEventHandler::processControllerEvent(TalvoEvent* event, bool waitedBehindDialog)
{
    // Actions may change the map (a mapping that re-initialises): walk a copy.
    const auto mappings = actionMap;
    bool matched = false;
    for (const auto& m : mappings)
        if (mappingMatches(m, event))
        {
            matched = true;
            actions.executeAction(m.action, m.param, eventValue(event), waitedBehindDialog);
        }
    return matched;
}

std::vector<LightTarget> TalvoEventHandler::lightTargetsOf(const TalvoEvent& event)
{
    std::vector<LightTarget> found;
    bool matched = false;
    for (const auto& m : actionMap)
        if (mappingMatches(m, &event))
        {
            matched = true;
            if (m.action == 13)
                found.push_back({LightTarget::grandMaster, 0});
            else if (m.action == 14 || m.action == 15 || m.action == 17)
                found.push_back({LightTarget::speed, 0});
        }
    if (!matched)
        if (auto* showControl = targets.getShowControl())
            showControl->addLightTargetsOf(event, found);
    return found;
}

void TalvoEventHandler::noteLightTargets(const std::vector<LightTarget>& set, size_t ticks)
{
    for (size_t i = 0; i < ticks && i < dispatching.size(); ++i)
    {
        auto& meanwhile = *dispatching[i];
        for (const auto& target : set)
        {
            auto& list = meanwhile.lightTargets;
            if (meanwhile.tooMany || std::find(list.begin(), list.end(), target) != list.end())
                continue;
            if (list.size() >= maxControlsMeanwhile)
                meanwhile.tooMany = true;
            else
                list.push_back(target);
        }
    }
}

bool TalvoEventHandler::lightTargetSetMeanwhile(const std::vector<LightTarget>& set,
                                                const CameMeanwhile& meanwhile)
{
    const auto& list = meanwhile.lightTargets;
    return std::any_of(set.begin(), set.end(),
                       [&](const LightTarget& t)
                       { return meanwhile.tooMany || std::find(list.begin(), list.end(), t) != list.end(); });
}

namespace
{
// The list of that kind of event.
template <typename Event>
std::vector<Event>& listOf(std::vector<TalvoEventWing>& wings, std::vector<TalvoEventMidi>& midis)
{
    if constexpr (std::is_same_v<Event, TalvoEventWing>)
        return wings;
    else
        return midis;
}

// Whether two events come from the same control: a wing's page, or the same fader
// (its level or flash key) or key of a wing, or the same note or controller of a MIDI
// channel.
bool sameControl(const TalvoEventWing& a, const TalvoEventWing& b)
{
    if (a.event.kind == 0 && b.event.kind == 0)
        return a.event.wingType == b.event.wingType;
    return a.event == b.event || sameFader(a.event, b.event) || sameFader(b.event, a.event);
}
bool sameControl(const TalvoEventMidi& a, const TalvoEventMidi& b)
{
    return a == b;
}

template <typename Event> bool anyOfControl(const std::vector<Event>& events, const Event& event)
{
    return std::any_of(events.begin(), events.end(), [&](const Event& e) { return sameControl(e, event); });
}
} // namespace

template <typename Event> void TalvoEventHandler::noteDispatched(const Event& event)
{
    if constexpr (!std::is_same_v<Event, TalvoEventKbd>)
    {
        // Newer than what every tick still under way holds; the dispatching tick is last.
        for (size_t i = 0; i + 1 < dispatching.size(); ++i)
        {
            auto& meanwhile = *dispatching[i];
            auto& list = listOf<Event>(meanwhile.wings, meanwhile.midis);
            if (meanwhile.tooMany || anyOfControl(list, event) || !sameControl(event, event))
                continue; // a message of no control (a clock, a program change) stands for none
            if (list.size() >= maxControlsMeanwhile)
                meanwhile.tooMany = true;
            else
                list.push_back(event);
        }
    }
}

template <typename Event>
bool TalvoEventHandler::cameAgainMeanwhile(const Event& event, CameMeanwhile& meanwhile)
{
    if constexpr (std::is_same_v<Event, TalvoEventKbd>)
        return false;
    else
    {
        if (meanwhile.tooMany || anyOfControl(listOf<Event>(meanwhile.wings, meanwhile.midis), event))
            return true;
        const juce::ScopedLock sl(ehCritSect);
        return anyOfControl(listOf<Event>(wingQueue, midiQueue), event);
    }
}

void TalvoEventHandler::timerCallback()
{
    std::vector<TalvoEventWing> wings;
    std::vector<TalvoEventKbd> keys;
    std::vector<TalvoEventMidi> midis;
    {
        const juce::ScopedLock sl(ehCritSect);
        wings.swap(wingQueue);
        keys.swap(keyQueue);
        midis.swap(midiQueue);
        // Nothing is polled while nothing comes in: the next event starts the timer again.
        stopTimer();
    }
    CameMeanwhile meanwhile;
    dispatching.push_back(&meanwhile);
    const juce::ScopeGuard dispatched{[this] { dispatching.pop_back(); }};
    const auto askedBefore = PromptService::askedOnMessageThread();
    bool waited = false;
    auto dispatch = [&](auto& events)
    {
        for (auto& e : events)
        {
            const auto lightTargets = lightTargetsOf(e);
            if (waited &&
                (cameAgainMeanwhile(e, meanwhile) || lightTargetSetMeanwhile(lightTargets, meanwhile)))
                continue;
            noteDispatched(e);
            noteLightTargets(lightTargets, dispatching.size() - 1);
            if (!processControllerEvent(&e, waited))
                updateObs(&e);
            waited = waited || PromptService::askedOnMessageThread() != askedBefore;
        }
    };
    dispatch(wings);
    dispatch(keys);
    dispatch(midis);
}

// ---------------------------------------------------------------------------------------------
// OSC input

void TalvoEventHandler::oscMessageReceived(const juce::OSCMessage& message)
{
    std::vector<LightTarget> set;
    if (auto* showControl = targets.getShowControl())
        OscCommands::handleMessage(message, showControl, OscSend::instance(), &set);
    noteLightTargets(set, dispatching.size());
}

void TalvoEventHandler::oscBundleReceived(const juce::OSCBundle& bundle)
{
    std::vector<LightTarget> set;
    if (auto* showControl = targets.getShowControl())
        OscCommands::handleBundle(bundle, showControl, OscSend::instance(), &set);
    noteLightTargets(set, dispatching.size());
}
