#pragma once

#include <juce_osc/juce_osc.h>

class OscSend;
class ShowControlSurface;

// The "/sc/" address space received over OSC: master controls, event buttons,
// submaster faders and snapshots of the show-control window, each message with one
// float. Anything else is ignored; any message is safe to hand in.
namespace OscCommands
{
// Acts on the show-control window (nothing when it is null). A message for an empty
// cell is answered through the sender when there is one.
void handleMessage(const juce::OSCMessage& message, ShowControlSurface* showControl, OscSend* echo);
// Each message of the bundle and of the bundles inside it, in order.
void handleBundle(const juce::OSCBundle& bundle, ShowControlSurface* showControl, OscSend* echo);
} // namespace OscCommands
