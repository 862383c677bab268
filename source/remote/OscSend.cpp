/*
 * Sends OSC messages to the one target set in the show's things. The shared sender is built on
 * first use and reads its settings then; configure can be called again to change them. The send
 * methods do nothing until configure has succeeded, and a failed send is reported in the terminal
 * without reaching the caller.
 */
#include "remote/OscSend.h"

#include "base/CloseOnExec.h"
#include "base/TermMsg.h"
#include "database/ThingModel.h"
#include "engine/UdpSender.h"

#include <cmath>

namespace
{
std::unique_ptr<OscSend> theSender;
} // namespace

OscSend* OscSend::instance()
{
    if (theSender == nullptr)
    {
        theSender = std::make_unique<OscSend>();
        theSender->initialise();
    }
    return theSender.get();
}

OscSend* OscSend::getIfExists()
{
    return theSender.get();
}

void OscSend::deleteInstance()
{
    // The next call of instance builds a new sender and reads the settings again.
    theSender.reset();
}

void OscSend::initialise()
{
    ThingModel things;
    const bool on = things.getIntThing("OscOn", 0) != 0;
    const int port = things.getIntThing("OscOut", 8001);
    // The show's text, held to what Preferences accepts.
    const auto host = things.getStringThing("OscOutAdd", "127.0.0.1").substring(0, maxAddressLength);
    configure(on, host, port);
}

void OscSend::configure(bool on, const juce::String& host, int port)
{
    // Any earlier connection is taken down first, the sender before the socket it uses. Returning
    // early below therefore leaves sending switched off.
    connected = false;
    sender.disconnect();
    socket.reset();
    if (!on || host.isEmpty())
        return;
    const auto target = host.substring(0, maxAddressLength) + ":" + juce::String(port);
    // UdpSender decides whether this host and port may be sent to, given the loopback-only
    // setting; a refusal is reported like a failed connection.
    const bool allowed =
        UdpSender::decide(host, port, UdpSender::loopbackOnly()) == UdpSender::Decision::send;
    if (allowed)
    {
        // Our own socket, so that it is closed on exec (JUCE's sender makes one that is not).
        socket = std::make_unique<juce::DatagramSocket>(true);
        CloseOnExec::mark(*socket);
        // Port 0 lets the system pick a free local port.
        if (socket->bindToPort(0) && sender.connectToSocket(*socket, host, port))
        {
            TermMsg("[OSC] Transmitting to " + target);
            connected = true;
            return;
        }
    }
    TermMsg("[OSC] Failed to connect to " + target);
    // Also undoes a half-finished attempt, such as a socket that was bound but not connected.
    sender.disconnect();
    socket.reset();
}

void OscSend::sendMessage(const juce::String& address, const juce::OSCArgument& argument,
                          const juce::String& reportedAddress)
{
    bool sent = false;
    try
    {
        juce::OSCMessage message{juce::OSCAddressPattern(address)};
        message.addArgument(argument);
        sent = sender.send(message);
    }
    catch (const juce::OSCFormatError&)
    {
        // An address the framework cannot form is a failed send like any other.
    }
    // Callers pass the plain address to report, so a failed label message is reported without its
    // "/label" ending.
    if (!sent)
        TermMsg("[OSC] Failed sending message: " + reportedAddress);
}

void OscSend::send(const juce::String& address, float value, const juce::String& label)
{
    if (!connected)
        return;
    sendMessage(address, juce::OSCArgument(value), address);
    // The label is a second message, sent after the value to the address with "/label" added.
    if (label.isNotEmpty())
        sendMessage(address + "/label", juce::OSCArgument(label), address);
}

void OscSend::sendWithPercentLbl(const juce::String& address, float value, int decimals)
{
    if (!connected)
        return;
    sendMessage(address, juce::OSCArgument(value), address);
    const float percent = value * 100.0f;
    // Cut toward 0; a value beyond any percentage is held at the limit.
    const double whole =
        std::isfinite(percent) ? std::trunc(juce::jlimit(-1.0e15, 1.0e15, (double)percent)) : 0.0;
    const juce::String number =
        decimals > 0 ? juce::String(percent, decimals) : juce::String((long long)whole);
    sendMessage(address + "/label", juce::OSCArgument(number + "%"), address);
}

void OscSend::sendString(const juce::String& address, const juce::String& text)
{
    if (!connected)
        return;
    sendMessage(address, juce::OSCArgument(text), address);
}
