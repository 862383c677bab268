#pragma once

#include <juce_osc/juce_osc.h>

#include <memory>

// The program's OSC output: feedback of the show-control window and the answer to a
// message for an empty cell. Configured by the show settings "OscOn", "OscOut" and
// "OscOutAdd"; used on the message thread only.
class OscSend
{
public:
    // The one sender, made and initialised from the open show on first use.
    static OscSend* instance();
    // The sender if one was made, else null.
    static OscSend* getIfExists();
    static void deleteInstance();

    OscSend() = default;

    // The longest address Preferences accepts; a longer stored one is cut to it.
    static constexpr int maxAddressLength = 256;

    // Reads the settings and connects (OSC on and a host given) or disconnects.
    void initialise();
    // What initialise does with the settings it read. A host off 127.0.0.0/8 is
    // refused under OMBRA_LOOPBACK_ONLY=1 like a failed connection.
    void configure(bool on, const juce::String& host, int port);
    bool isConnected() const { return connected; }

    // A float; then, when label is not empty, the label as a string to address + "/label".
    void send(const juce::String& address, float value, const juce::String& label = {});
    // A float and the label "<value × 100>%", with that many decimals (0: cut to an integer).
    void sendWithPercentLbl(const juce::String& address, float value, int decimals);
    void sendString(const juce::String& address, const juce::String& text);

private:
    void sendMessage(const juce::String& address, const juce::OSCArgument& argument,
                     const juce::String& reportedAddress);

    bool connected = false;
    std::unique_ptr<juce::DatagramSocket> socket; // outlives the sender's use of it
    juce::OSCSender sender;
};
