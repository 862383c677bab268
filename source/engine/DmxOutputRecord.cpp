/*
 * Translates output settings rows between text and fields. read() picks the kind from a marker in
 * the row, lists pointers to the matching members and lets scanRecordFields() fill them in pattern
 * order; isUsable() then judges Art-Net rows by the count it returned. toRecordText() writes the
 * fields back without the thing id, while the compose functions build the same layouts straight
 * from editor texts, which they do not check.
 */
#include "engine/DmxOutputRecord.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

// Walks pattern and text side by side. The two arrays advance separately, so each needs one
// pointer per field of its type and may be null if the pattern has none. Targets after a mismatch
// stay untouched: "5|LINK|3|x" read with "%d|LINK|%d|%d" returns 2 and leaves the third integer as
// it was.
int scanRecordFields(const juce::String& text, const char* pattern, int* ints[], double* doubles[])
{
    const std::string source = text.toStdString();
    const char* s = source.c_str();
    int count = 0, nextInt = 0, nextDouble = 0;

    for (const char* p = pattern; *p != 0; ++p)
    {
        if (*p == '%' && (p[1] == 'd' || p[1] == 'f'))
        {
            while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
                ++s;
            char* end = nullptr;
            if (p[1] == 'd')
            {
                errno = 0;
                const long long v = std::strtoll(s, &end, 10);
                // strtoll leaves end at s when it finds no number, so an empty field stops the
                // read.
                if (end == s)
                    return count;
                *ints[nextInt++] = (int)std::clamp<long long>(v, INT_MIN, INT_MAX);
            }
            else
            {
                const double v = std::strtod(s, &end);
                if (end == s || !std::isfinite(v))
                    return count;
                *doubles[nextDouble++] = v;
            }
            s = end;
            ++count;
            ++p;
        }
        else
        {
            if (*s != *p)
                return count;
            ++s;
        }
    }
    return count;
}

DmxOutputRecord::Kind DmxOutputRecord::detect(const juce::String& rowText)
{
    if (rowText.contains("ARTNET"))
        return Kind::artnet;
    // A LINK2 row does not match here, because its 2 stands before the closing bar.
    if (rowText.contains("|LINK|"))
        return Kind::link;
    if (rowText.contains("|LINK2|"))
        return Kind::link2;
    return Kind::none;
}

DmxOutputRecord DmxOutputRecord::read(const juce::String& rowText)
{
    DmxOutputRecord r;
    r.kind = detect(rowText);
    switch (r.kind)
    {
    case Kind::artnet:
    {
        // The pointers must stay in the order of the pattern's fields.
        int* ints[] = {&r.thingId,   &r.universeMask, &r.port,     &r.octets[0],    &r.octets[1],
                       &r.octets[2], &r.octets[3],    &r.physical, &r.startUniverse};
        r.fieldsRead = scanRecordFields(rowText, "%d|ARTNET|%d|%d|%d.%d.%d.%d|%d|%d", ints, nullptr);
        if (r.fieldsRead == 7)
            r.physical = r.startUniverse = 0;
        bool outOfRange = false;
        for (int o : r.octets)
            outOfRange = outOfRange || (unsigned)o > 255u;
        if (outOfRange)
            r.octets = {255, 255, 255, 255};
        r.nodeAddress = juce::String(r.octets[0]) + "." + juce::String(r.octets[1]) + "." +
                        juce::String(r.octets[2]) + "." + juce::String(r.octets[3]);
        break;
    }
    case Kind::link:
    {
        int* ints[] = {&r.thingId, &r.universeMask, &r.serialNumber};
        r.fieldsRead = scanRecordFields(rowText, "%d|LINK|%d|%d", ints, nullptr);
        break;
    }
    case Kind::link2:
    {
        int* ints[] = {&r.thingId, &r.universeMask, &r.serialNumber, &r.midiEnabled};
        r.fieldsRead = scanRecordFields(rowText, "%d|LINK2|%d|%d|%d", ints, nullptr);
        break;
    }
    case Kind::none:
        break;
    }
    return r;
}

bool DmxOutputRecord::isUsable() const
{
    switch (kind)
    {
    case Kind::artnet:
        // Thing id, mask, port and four octets make seven.
        return fieldsRead >= 7;
    case Kind::link:
    case Kind::link2:
        return true;
    case Kind::none:
        break;
    }
    return false;
}

juce::String DmxOutputRecord::toRecordText() const
{
    switch (kind)
    {
    case Kind::artnet:
        // nodeAddress already has the octet rule applied, so a row with a bad octet is written
        // back as broadcast.
        return "ARTNET|" + juce::String(universeMask) + "|" + juce::String(port) + "|" + nodeAddress + "|" +
               juce::String(physical) + "|" + juce::String(startUniverse);
    case Kind::link:
        return "LINK|" + juce::String(universeMask) + "|" + juce::String(serialNumber);
    case Kind::link2:
        return "LINK2|" + juce::String(universeMask) + "|" + juce::String(serialNumber) + "|" +
               juce::String(midiEnabled);
    case Kind::none:
        break;
    }
    return {};
}

int DmxOutputRecord::universeMaskOf(const std::array<bool, 8>& universeOn)
{
    // Bit i stands for universe i: entries 0 and 2 switched on give 1 + 4 = 5.
    int mask = 0;
    for (int i = 0; i < 8; ++i)
        if (universeOn[(size_t)i])
            mask |= 1 << i;
    return mask;
}

juce::String DmxOutputRecord::composeArtnet(int mask, const juce::String& portText, bool broadcast,
                                            const juce::String& nodeAddressText,
                                            const juce::String& physicalText,
                                            const juce::String& startUniverseText)
{
    return "ARTNET|" + juce::String(mask) + "|" + portText + "|" +
           (broadcast ? juce::String(broadcastAddress) : nodeAddressText) + "|" + physicalText + "|" +
           startUniverseText;
}

namespace
{
juce::String serialPart(const juce::String& serialText)
{
    // The comparison uses the translated label, so it matches only text in the current language.
    // If the label itself went into a LINK2 record, read() would stop there and miss the MIDI flag
    // as well.
    return serialText == TRANS("Any connected box") ? juce::String("0") : serialText;
}
} // namespace

juce::String DmxOutputRecord::composeLink(int mask, const juce::String& serialText)
{
    return "LINK|" + juce::String(mask) + "|" + serialPart(serialText);
}

juce::String DmxOutputRecord::composeLink2(int mask, const juce::String& serialText, bool midiEnabled)
{
    return "LINK2|" + juce::String(mask) + "|" + serialPart(serialText) + "|" + (midiEnabled ? "1" : "0");
}
