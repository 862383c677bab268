// Datagrams from the network reaching the control-wing driver: the first byte picks
// the port (reply or state), the rest is the datagram. Wings of all three kinds are
// found first, so state packets reach every model's decoding.
#include "FuzzSupport.h"

#include "remote/WingComms.h"
#include "remote/WingPackets.h"

#include <vector>

namespace
{
struct CountingSink : WingEventSink
{
    void queueWingEvent(const WingEvent& event) override
    {
        // Every event a model posts carries at most one item, with a sane page.
        const size_t items =
            event.keys.size() + event.flashes.size() + event.sliders.size() + event.encoders.size();
        if (items > 1 || event.page < 0 || event.page > 99)
            FuzzSupport::fail("wing event out of shape", event.getReadable());
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CountingSink sink;
    WingComms comms(sink);
    for (uint8_t kind : {7, 8, 9})
    {
        std::vector<uint8_t> reply(28, 0);
        std::memcpy(reply.data(), "KVQR", 4);
        reply[11] = kind;
        comms.receiveReply({"10.0.0." + juce::String(kind), 3330}, reply.data(), reply.size());
    }

    // Datagrams separated by the byte sequence "\n#": a selector byte, then the bytes.
    size_t start = 0;
    while (start < size)
    {
        size_t end = start;
        while (end + 1 < size && !(data[end] == '\n' && data[end + 1] == '#'))
            ++end;
        if (end + 1 >= size)
            end = size;
        if (end > start)
        {
            const uint8_t selector = data[start];
            const uint8_t* datagram = data + start + 1;
            const size_t length = std::min(end - start - 1, WingPackets::readBufferSize);
            const WingEndpoint from{"10.0.0." + juce::String(7 + selector % 4), 3330};
            if (selector & 0x80)
                comms.receiveReply(from, datagram, length);
            else
                comms.receiveStatePacket(from, datagram, length);
        }
        start = end + 2;
    }
    return 0;
}
