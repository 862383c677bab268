#pragma once

#include "scripting/ScriptState.h"

#include <juce_core/juce_core.h>

// The script functions that address one device of the group by its index and read or
// write its attributes in the target layer of a script context. Arguments arrive converted; values
// out of range are clamped and non-finite ones refused (nothing is written).
namespace ScriptDeviceFunctions
{
float getAttributeVal(const ScriptState& target, int device, int attribute);
void setAttributeVal(const ScriptState& target, int device, int attribute, float value);
void setRgbColour(const ScriptState& target, int device, int red, int green, int blue);
void setDimmer(const ScriptState& target, int device, float level);
void setPanTilt(const ScriptState& target, int device, float pan, float tilt);
void oscAttribute(const ScriptState& target, int device, int attribute, int waveform, float period,
                  float phase, float amplitude, float duty);
void oscDimmer(const ScriptState& target, int device, int waveform, float period, float phase,
               float amplitude, float duty);
void oscPan(const ScriptState& target, int device, int waveform, float period, float phase, float amplitude,
            float duty);
void oscTilt(const ScriptState& target, int device, int waveform, float period, float phase, float amplitude,
             float duty);

// The option names of an attribute menu for a device, in oscillator counting.
juce::StringArray attributeMenuOptions(const ScriptDevice& device);
} // namespace ScriptDeviceFunctions
