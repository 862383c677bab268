#pragma once

#include "remote/WingModel.h"
#include "remote/WingPackets.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class EncoderWingPanel;
class FixtureProxy;

// Guards the wing models, the display requests and the driver's wing list. Taken
// before ehCritSect and engineCritSect, never while holding either.
extern juce::CriticalSection wingMutex;

// The control-wing driver: one thread that finds wings by a poll, decodes their state
// packets into one model per wing, hands the models' events to the sink and sends the
// display packets the models ask for. Replies arrive on port 3333; everything is sent
// from port 3330, where the state packets arrive.
class WingComms : private juce::Thread
{
public:
    struct Settings
    {
        // Where the discovery poll goes. Under OMBRA_LOOPBACK_ONLY=1 an address off
        // the loopback network is replaced by 127.0.0.1.
        juce::String pollAddress = "255.255.255.255";
        int pollPort = 3330;
        // The ports the driver listens on: discovery replies, and state packets (also
        // the port everything is sent from). 0 takes any free port.
        int replyPort = WingPackets::replyPort;
        int statePort = WingPackets::statePort;
    };

    explicit WingComms(WingEventSink& sink);
    WingComms(WingEventSink& sink, Settings settings);
    ~WingComms() override;

    // Binds the ports and runs the cycles on the thread "TalvoWingComms".
    void start();

    // Forgets every wing and polls again in the next cycle.
    void requestPoll();

    // The programmer's panel and selection for every Encoder Wing (null and empty when
    // the programmer closes).
    void programmerAttributesChanged(EncoderWingPanel* panel, const std::vector<FixtureProxy*>& fixtures);

    // The decoding of one datagram, as the thread does it (it takes wingMutex).
    void receiveReply(const WingEndpoint& from, const uint8_t* data, size_t size);
    void receiveStatePacket(const WingEndpoint& from, const uint8_t* data, size_t size);

    // The ports the thread bound, once it has; 0 before (or when binding failed).
    int boundReplyPort() const { return boundReply.load(); }
    int boundStatePort() const { return boundState.load(); }

    // Where the poll actually goes.
    juce::String pollDestination() const;

    // Callers hold wingMutex.
    WingModel* findWing(const juce::String& address) const;
    size_t numWings() const { return wings.size(); }
    WingDisplayRequests& getDisplayRequests() { return display; }

    static constexpr const char* version = "1.9.4";

private:
    void run() override;
    // Interrupts the thread's wait for a datagram: a request, or the end.
    void wakeUp();
    // Blocks until a socket has a datagram or wakeUp is called.
    void waitForActivity(int replyHandle, int stateHandle);
    // Models are deleted on the message thread when there is one: an Encoder Wing's
    // commit may be running there.
    void retire(std::unique_ptr<WingModel> model);

    WingEventSink& sink;
    const Settings settings;
    std::map<juce::String, std::unique_ptr<WingModel>> wings;
    bool sendPollRequested = false;
    WingDisplayRequests display;
    std::atomic<int> boundReply{0}, boundState{0};
    int wakePipe[2] = {-1, -1}; // read end, write end
};
