#pragma once

#include <functional>

#include "base/WingEvent.h"
#include "remote/WingEventSink.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// Where a wing sends from, and where its display packets go.
struct WingEndpoint
{
    juce::String address; // dotted IPv4
    int port = 0;
};

// The display packets waiting for the wing thread: one of each kind for all wings
// together, so a later request replaces one not yet sent. Guarded by wingMutex.
struct WingDisplayRequests
{
    bool numberRequested = false;
    WingEndpoint numberEndpoint;
    uint8_t number = 0;

    bool textRequested = false;
    WingEndpoint textEndpoint;
    juce::StringArray text;

    // Wakes the wing thread for a request (it sleeps while nothing comes in); may be empty.
    std::function<void()> wake;
};

// One control wing the driver has found. The driver decodes the wing's state packets
// into its model; the model keeps the wing's page and key states, posts the events
// they make and asks for what the wing's display shows. Every call needs wingMutex.
class WingModel
{
public:
    WingModel(const WingEndpoint& endpoint, WingEventSink& sink, WingDisplayRequests& display);
    virtual ~WingModel() = default;

    WingModel(const WingModel&) = delete;
    WingModel& operator=(const WingModel&) = delete;

    // A state packet of at least WingPackets::stateSize bytes from this wing.
    virtual void applyStatePacket(const uint8_t* packet) = 0;

    const WingEndpoint& getEndpoint() const { return endpoint; }
    int getPage() const { return page; }

protected:
    void post(const WingEvent& event) { sink.queueWingEvent(event); }
    void requestNumberDisplay(int number);
    // Moves the page by step, tells the sink (a page event of this wing type) and
    // shows the new page number on the wing.
    void changePage(int wingType, int step);
    void requestTextDisplay(const juce::StringArray& lines);
    // Records a key's state; when it has just gone down, tells the sink: a key event
    // (kind 1) of this wing type naming the key on keyPage; eventPage is the page the
    // event itself carries. Releases and repeats of the state tell nothing.
    void applyKey(bool& state, bool pressed, int wingType, int keyPage, int key, int eventPage = 0);

    // The page keys step once per press, not on every packet while held.
    struct PageKeys
    {
        bool upHeld = false;
        bool downHeld = false;
        // Which way a packet moves the page: +1, -1 or 0, within [lowest, highest].
        // When both keys go down together the preferred one wins if it can move.
        int step(bool upPressed, bool downPressed, int current, int lowest, int highest, bool preferDown);
    };

    WingEndpoint endpoint;
    int page = 1;
    WingEventSink& sink;
    WingDisplayRequests& display;
};
