#pragma once

#include "scripting/ScriptDevice.h"

#include <juce_core/juce_core.h>

class PythonEngine;

// The script functions that address one device of the group by its index and read or
// write its attributes in the engine's target layer. Arguments arrive converted; values
// out of range are clamped and non-finite ones refused (nothing is written).
namespace ScriptDeviceFunctions
{
float getAttributeVal(PythonEngine& engine, int device, int attribute);
void setAttributeVal(PythonEngine& engine, int device, int attribute, float value);
void setRgbColour(PythonEngine& engine, int device, int red, int green, int blue);
void setDimmer(PythonEngine& engine, int device, float level);
void setPanTilt(PythonEngine& engine, int device, float pan, float tilt);
void oscAttribute(PythonEngine& engine, int device, int attribute, int waveform, float period, float phase,
                  float amplitude, float duty);
void oscDimmer(PythonEngine& engine, int device, int waveform, float period, float phase, float amplitude,
               float duty);
void oscPan(PythonEngine& engine, int device, int waveform, float period, float phase, float amplitude,
            float duty);
void oscTilt(PythonEngine& engine, int device, int waveform, float period, float phase, float amplitude,
             float duty);

// The option names of an attribute menu for a device, in oscillator counting.
juce::StringArray attributeMenuOptions(const ScriptDevice& device);
} // namespace ScriptDeviceFunctions
