#pragma once

#include <vector>

// What the script engine reads of the open show. Called on the script thread only while
// the caller on the message thread waits for the run, or by that caller itself.
namespace ScriptShowData
{
// The device numbers of a group in group order.
std::vector<unsigned> groupDeviceNumbers(int groupId);
// Whether the fixture mode of a patched device has a dimmer channel.
bool deviceHasDimmer(int deviceNumber);
} // namespace ScriptShowData
