/*
 * Reads OSC datagrams on a thread of its own and delivers them on the message thread. run waits on
 * the socket and gives each datagram to handleDatagram, which parses it there and posts the
 * result; handleMessage later calls the listeners. The listener list therefore stays with the
 * message thread and needs no lock.
 */
#include "remote/OscInput.h"

#include "remote/OscDatagram.h"

#include <algorithm>

namespace
{
struct Received : juce::Message
{
    explicit Received(juce::OSCBundle::Element e) : element(std::move(e)) {}
    juce::OSCBundle::Element element;
};
} // namespace

OscInput::OscInput() : juce::Thread("OSC input") {}

OscInput::~OscInput()
{
    disconnect();
}

bool OscInput::connectToSocket(juce::DatagramSocket& newSocket)
{
    // The old thread has to end before the pointer it reads from is replaced.
    disconnect();
    socket = &newSocket;
    return startThread();
}

void OscInput::disconnect()
{
    if (socket == nullptr)
        return;
    signalThreadShouldExit();
    // The thread looks at the exit flag at least every 100 ms.
    stopThread(-1);
    // Cleared once the thread has ended, since run uses it without a null check.
    socket = nullptr;
}

void OscInput::addListener(Listener* listener)
{
    // Adding a listener twice has no effect, so it is not called twice for one message.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void OscInput::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void OscInput::handleDatagram(const void* data, size_t size)
{
    // The message queue takes ownership of the posted object.
    if (auto element = OscDatagram::read(data, size))
        postMessage(new Received(std::move(*element)));
}

void OscInput::run()
{
    // The largest payload a UDP datagram can carry.
    constexpr int bufferSize = 65535;
    juce::HeapBlock<char> buffer(bufferSize);
    while (!threadShouldExit())
    {
        const int ready = socket->waitUntilReady(true, 100);
        // A negative result is a socket error and ends the thread; 0 is a timeout, which leads
        // back to the exit check.
        if (ready < 0 || threadShouldExit())
            return;
        if (ready == 0)
            continue;
        const int bytes = socket->read(buffer.get(), bufferSize, false);
        if (bytes > 0)
            handleDatagram(buffer.get(), (size_t)bytes);
    }
}

void OscInput::handleMessage(const juce::Message& message)
{
    const auto* received = dynamic_cast<const Received*>(&message);
    if (received == nullptr)
        return;
    // A listener may remove itself (or another) while it is called.
    const auto called = listeners;
    for (auto* listener : called)
    {
        // The copy may hold a listener that was removed during this loop and perhaps deleted, so
        // it is looked up before it is used. One added meanwhile gets the next message.
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            continue;
        if (received->element.isMessage())
            listener->oscMessageReceived(received->element.getMessage());
        else
            listener->oscBundleReceived(received->element.getBundle());
    }
}
