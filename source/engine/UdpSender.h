#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <set>

// The one place every outgoing datagram of the program passes (Art-Net now, OSC
// and the wing driver later). With OMBRA_LOOPBACK_ONLY=1 in the environment any
// datagram whose destination is not on 127.0.0.0/8, broadcast included, is
// dropped, and the first drop per destination is logged.
//
// A sender is used by one thread at a time.
class UdpSender
{
public:
    enum class Decision
    {
        send,
        dropNotLoopback, // OMBRA_LOOPBACK_ONLY=1 and the address is not 127.x.x.x
        dropUnresolved,  // the host name has no IPv4 address
        dropBadPort      // the port is outside 1..65535
    };

    // The socket gets broadcast permission (SO_BROADCAST) only when asked for.
    explicit UdpSender(bool enableBroadcast);
    ~UdpSender();

    // Sends one datagram; returns the bytes sent, or -1 when dropped or failed.
    int send(const juce::String& host, int port, const void* data, int size);

    // The check send() makes before it writes: true when the datagram may go out;
    // a refused destination is logged the first time only.
    bool admit(const juce::String& host, int port);

    // What send() does with a destination, and the IPv4 address it would use.
    static Decision decide(const juce::String& host, int port, bool loopbackOnly,
                           juce::String* resolvedAddress = nullptr);

    // Whether OMBRA_LOOPBACK_ONLY=1 is set for this process.
    static bool loopbackOnly();

    // Whether the socket itself carries SO_BROADCAST.
    bool isBroadcastEnabled() const;

    juce::DatagramSocket& getSocket() { return *socket; }

private:
    std::unique_ptr<juce::DatagramSocket> socket;
    juce::String cachedHost;
    int cachedPort = 0;
    bool cachedLoopbackOnly = false;
    Decision cachedDecision = Decision::dropUnresolved;
    juce::String cachedAddress;
    std::set<juce::String> reportedDrops;
};
