#pragma once

#include <juce_core/juce_core.h>

#include <string>

// A USB interface that exists but may not be opened is no missing one: the console
// says which device and what to check. The connect loop retries every half second,
// so each refused device is reported once, and again only after it has opened or its
// device node has gone (unplugged) in between.
namespace UsbAccessReport
{
void denied(const std::string& device, const juce::String& consoleLine);
void opened(const std::string& device);
} // namespace UsbAccessReport
