#include "base/TalvoEvent.h"

namespace
{
bool isNote(const juce::MidiMessage& m)
{
    const int status = m.getRawDataSize() > 0 ? m.getRawData()[0] : 0;
    return status >= 0x80 && status <= 0x9f;
}

bool isController(const juce::MidiMessage& m)
{
    const int status = m.getRawDataSize() > 0 ? m.getRawData()[0] : 0;
    return status >= 0xb0 && status <= 0xbf;
}

int dataByte1(const juce::MidiMessage& m)
{
    return m.getRawDataSize() > 1 ? m.getRawData()[1] : 0;
}

int channelNibble(const juce::MidiMessage& m)
{
    return m.getRawData()[0] & 0x0f;
}
} // namespace

bool TalvoEventMidi::operator==(const TalvoEventMidi& other) const
{
    const auto& a = message;
    const auto& b = other.message;
    if (isNote(a) && isNote(b))
        return channelNibble(a) == channelNibble(b) && dataByte1(a) == dataByte1(b);
    if (isController(a) && isController(b))
        return channelNibble(a) == channelNibble(b) && dataByte1(a) == dataByte1(b);
    return false;
}

TalvoEventWing::TalvoEventWing(const juce::String& text)
{
    // Up to four decimal numbers joined by ':'; reading stops at the first field
    // that is not a number, and what was not read stays 0.
    int numbers[4] = {0, 0, 0, 0};
    auto p = text.getCharPointer();
    for (int i = 0; i < 4; ++i)
    {
        while (!p.isEmpty() && juce::CharacterFunctions::isWhitespace(*p))
            ++p;
        bool negative = false;
        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');
        if (!juce::CharacterFunctions::isDigit(*p))
            break;
        long long v = 0;
        while (juce::CharacterFunctions::isDigit(*p))
        {
            v = std::min<long long>(v * 10 + (p.getAndAdvance() - '0'), 0x7fffffffLL);
        }
        numbers[i] = (int)(negative ? -v : v);
        if (i < 3)
        {
            if (*p != ':')
                break;
            ++p;
        }
    }

    event.wingType = numbers[0];
    event.kind = numbers[1];
    event.page = 0;
    const int a = numbers[2], b = numbers[3];
    switch (event.kind)
    {
    case 0:
        event.page = a;
        break;
    case 1:
        event.keys.push_back({a, b, true});
        break;
    case 2:
        event.sliders.push_back({a, b, 0});
        break;
    case 3:
        event.flashes.push_back({a, b, true});
        break;
    case 7:
        event.encoders.push_back({a});
        break;
    default:
        break;
    }
}
