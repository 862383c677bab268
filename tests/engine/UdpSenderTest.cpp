/*
 * Checks how UDP destinations are let through or refused. The table runs the decision alone, with
 * the loopback rule passed in as a flag, so it sends nothing. The last test goes through a real
 * sender and relies on the process itself being limited to loopback.
 */
#include "EngineTestSupport.h"

#include "base/TermMsg.h"

#include <gtest/gtest.h>

using Decision = UdpSender::Decision;

TEST(UdpSender, DecisionForEachDestination)
{
    struct Case
    {
        const char* host;
        int port;
        bool loopbackOnly;
        Decision decision;
        // The resolved address, filled in for a loopback refusal too, but left empty when the port
        // is bad.
        const char* address;
    };
    const Case cases[] = {
        {"127.0.0.1", 6454, true, Decision::send, "127.0.0.1"},
        {"127.200.3.4", 1, true, Decision::send, "127.200.3.4"},
        // Short forms go through the resolver, which needs no /etc/hosts or DNS for them.
        {"127.1", 9000, true, Decision::send, "127.0.0.1"},
        {"10.7", 6454, true, Decision::dropNotLoopback, "10.0.0.7"},
        {"255.255.255.255", 6454, true, Decision::dropNotLoopback, "255.255.255.255"},
        {"2.255.255.255", 6454, true, Decision::dropNotLoopback, "2.255.255.255"},
        {"10.0.0.7", 6454, true, Decision::dropNotLoopback, "10.0.0.7"},
        {"128.0.0.1", 6454, true, Decision::dropNotLoopback, "128.0.0.1"},
        {"224.0.0.1", 6454, true, Decision::dropNotLoopback, "224.0.0.1"},
        {"10.0.0.7", 6454, false, Decision::send, "10.0.0.7"}, // decided, never sent here
        {"127.0.0.1", 0, true, Decision::dropBadPort, ""},
        {"127.0.0.1", 70000, true, Decision::dropBadPort, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        juce::String address;
        EXPECT_EQ(UdpSender::decide(c.host, c.port, c.loopbackOnly, &address), c.decision);
        EXPECT_EQ(address, c.address);
    }
}

TEST(UdpSender, SocketBroadcastFlag)
{
    EXPECT_TRUE(UdpSender(true).isBroadcastEnabled());
    EXPECT_FALSE(UdpSender(false).isBroadcastEnabled());
}

TEST(UdpSender, SendsToLoopbackAndLogsEachRefusalOnce)
{
    // The refusals and the log text expected below depend on this mode, so the test stops here
    // without it.
    ASSERT_TRUE(UdpSender::loopbackOnly());
    LoopbackListener listener;
    UdpSender sender(false);
    const char data[] = "hello";
    // Returns the number of bytes sent; 5 leaves out the string's closing null.
    EXPECT_EQ(sender.send("127.0.0.1", listener.port(), data, 5), 5);
    const auto got = listener.receive();
    EXPECT_EQ(std::string(got.begin(), got.end()), "hello");

    // Drops earlier console text, because the comparison below is with the whole of it.
    takePendingConsoleText();
    EXPECT_FALSE(sender.admit("255.255.255.255", 6454));
    EXPECT_TRUE(sender.admit("127.0.0.1", listener.port()));
    // Refused again but not logged again, even with an admitted destination in between.
    EXPECT_FALSE(sender.admit("255.255.255.255", 6454));
    EXPECT_FALSE(sender.admit("127.0.0.1", 0));
    EXPECT_EQ(takePendingConsoleText(),
              "[UDP] Not sending to 255.255.255.255:6454 (OMBRA_LOOPBACK_ONLY=1, not a loopback address)\n"
              "[UDP] Not sending to 127.0.0.1:0 (invalid port)\n");
}
