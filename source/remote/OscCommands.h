#pragma once

#include "remote/ShowControlSurface.h"

#include <juce_osc/juce_osc.h>

#include <vector>

class OscSend;

// The "/sc/" address space received over OSC: master controls, event buttons,
// submaster faders and snapshots of the show-control window, each message with one
// float. Anything else is ignored; any message is safe to hand in.
namespace OscCommands
{
// Acts on the show-control window (nothing when it is null). A message for an empty
// cell is answered through the sender when there is one. What a message set is added to
// `set` when given.
void handleMessage(const juce::OSCMessage& message, ShowControlSurface* showControl, OscSend* echo,
                   std::vector<LightTarget>* set = nullptr);
// Each message of the bundle and of the bundles inside it, in order.
void handleBundle(const juce::OSCBundle& bundle, ShowControlSurface* showControl, OscSend* echo,
                  std::vector<LightTarget>* set = nullptr);
} // namespace OscCommands
