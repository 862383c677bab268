/*
 * Works on copies: the editor passes in its switches or texts and gets the corrected set back.
 * universeLimit gives the cap, and the two universe functions differ in who wins under it: the
 * lowest ones in keepAllowed, the one just switched on in afterSwitchingOn.
 */
#include "preferences/ConnectionEditorRules.h"

#include "engine/DmxOutputRecord.h"
#include "preferences/OutputConnectionList.h"

namespace ConnectionEditorRules
{
int universeLimit(int deviceType, bool midiEnabled)
{
    if (deviceType == OutputConnectionList::link)
        return 1;
    if (deviceType == OutputConnectionList::link2)
        return midiEnabled ? 1 : 2;
    // Any other device type lands here too, with MIDI ignored.
    return 8;
}

// With 0, 2 and 5 on and a limit of 2, universes 0 and 2 stay and 5 goes off.
Universes keepAllowed(Universes on, int limit)
{
    int kept = 0;
    for (auto& u : on)
    {
        if (u && kept < limit)
            ++kept;
        else
            u = false;
    }
    return on;
}

Universes afterSwitchingOn(Universes on, int index, int deviceType, bool midiEnabled)
{
    if (index < 0 || index >= 8)
        return on;
    on[(size_t)index] = true;
    const int limit = universeLimit(deviceType, midiEnabled);
    if (limit >= 8)
        return on;
    Universes result{};
    result[(size_t)index] = true;
    // With 1, 3 and 6 on and 5 switched on, the result is 1 and 5: the scan stops at the first
    // other universe it finds.
    if (limit == 2)
        for (int i = 0; i < 8; ++i)
            if (i != index && on[(size_t)i])
            {
                result[(size_t)i] = true;
                break;
            }
    return result;
}

// Empty tokens count, so "1..2.3" has four parts but fails on the empty one. The length test comes
// before the number is read, which keeps that number small; it also refuses "0001".
bool isNodeAddress(const juce::String& text)
{
    juce::StringArray octets;
    octets.addTokens(text, ".", {});
    if (octets.size() != 4)
        return false;
    for (const auto& o : octets)
        if (o.isEmpty() || !o.containsOnly("0123456789") || o.length() > 3 || o.getIntValue() > 255)
            return false;
    return true;
}

ArtnetFields artnetDefaults(ArtnetFields fields)
{
    if (fields.udpPort.trim().getIntValue() <= 0)
        fields.udpPort = juce::String(defaultUdpPort);
    // Must run before the next step: a bad address first turns broadcast on, and only then is the
    // address replaced. A valid address stays even when broadcast is on.
    if (!fields.broadcast && !isNodeAddress(fields.nodeAddress.trim()))
        fields.broadcast = true;
    if (fields.broadcast && !isNodeAddress(fields.nodeAddress.trim()))
        fields.nodeAddress = DmxOutputRecord::broadcastAddress;
    if (fields.physicalPort.trim().isEmpty())
        fields.physicalPort = "0";
    if (fields.startUniverse.trim().isEmpty())
        fields.startUniverse = "0";
    return fields;
}
} // namespace ConnectionEditorRules
