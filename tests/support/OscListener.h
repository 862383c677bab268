#pragma once

#include <juce_osc/juce_osc.h>

#include <mutex>

#include <sys/socket.h>

// An OSC listener on 127.0.0.1 at a free port, collecting "address value" texts
// (floats and strings; any other argument reads "?").
class OscListener : public juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>
{
public:
    OscListener() : socket(false)
    {
        socket.bindToPort(0, "127.0.0.1");
        // A window that opens reports every cell at once: thousands of datagrams that
        // a reader slowed by a busy machine must not lose to a full buffer.
        const int bytes = 8 << 20;
        setsockopt(socket.getRawSocketHandle(), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
        setsockopt(socket.getRawSocketHandle(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        receiver.addListener(this);
        receiver.connectToSocket(socket);
    }
    ~OscListener() override { receiver.disconnect(); }

    int port() const { return socket.getBoundPort(); }

    void oscMessageReceived(const juce::OSCMessage& m) override
    {
        juce::String text = m.getAddressPattern().toString();
        for (const auto& a : m)
            text << " "
                 << (a.isFloat32()  ? juce::String(a.getFloat32())
                     : a.isString() ? a.getString()
                                    : "?");
        const std::lock_guard<std::mutex> lock(mutex);
        received.add(text);
    }

    // What came until `count` messages are in or the time is up.
    juce::StringArray waitFor(int count, int timeoutMs = 20000)
    {
        waitUntil([&] { return received.size() >= count; }, timeoutMs);
        const std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    // True once that text has come.
    bool waitForText(const juce::String& text, int timeoutMs = 20000)
    {
        return waitUntil([&] { return received.contains(text); }, timeoutMs);
    }

private:
    template <typename F> bool waitUntil(F&& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
        for (;;)
        {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (condition())
                    return true;
            }
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            juce::Thread::sleep(5);
        }
    }

    juce::DatagramSocket socket;
    juce::OSCReceiver receiver;
    std::mutex mutex;
    juce::StringArray received;
};
