#pragma once

#include <juce_events/juce_events.h>
#include <juce_osc/juce_osc.h>

#include <vector>

// OSC input from a bound UDP socket. A thread of its own reads each datagram and
// hands it to OscDatagram; what that accepts reaches the listeners on the message
// thread, everything else is dropped. JUCE's OSCReceiver is not used because it
// parses the raw bytes itself.
class OscInput : private juce::Thread, private juce::MessageListener
{
public:
    // Called on the message thread, as juce::OSCReceiver's listeners are.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void oscMessageReceived(const juce::OSCMessage& message) = 0;
        virtual void oscBundleReceived(const juce::OSCBundle& bundle) = 0;
    };

    OscInput();
    ~OscInput() override;

    // Starts reading the socket (already bound; it must outlive the reading, which ends
    // in disconnect). Stops reading any socket before.
    bool connectToSocket(juce::DatagramSocket& socket);
    // Stops the reading thread; datagrams already accepted are still delivered.
    void disconnect();

    // Message thread only.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Checks one datagram and, when it is well-formed, queues it for the listeners:
    // what the reading thread does with each datagram it reads.
    void handleDatagram(const void* data, size_t size);

private:
    void run() override;
    void handleMessage(const juce::Message& message) override;

    juce::DatagramSocket* socket = nullptr;
    std::vector<Listener*> listeners;
};
