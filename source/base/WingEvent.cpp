/*
 * Compares wing events, describes them for display and writes their stored text. The kind decides
 * which part of an event counts: the page for 0, keys for 1, sliders for 2, flashes for 3 and
 * encoders for 7. getReadable() and serialise() use the first item of that list alone, whereas
 * operator== compares whole lists. The readable text starts with a name from
 * TalvoTriggerSourceNames, so loadTriggerSourceNames() must have run for it to appear.
 */
#include "base/WingEvent.h"

#include "base/TriggerSourceNames.h"

#include <cstddef>

namespace
{
template <typename Item> bool samePlaces(const std::vector<Item>& a, const std::vector<Item>& b)
{
    // Order counts: the same places listed in another order are not equal. Fields other than page
    // and index are ignored.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].page != b[i].page || a[i].index != b[i].index)
            return false;
    return true;
}
} // namespace

bool WingEvent::operator==(const WingEvent& other) const
{
    // Two page events are equal on the page alone, whatever their lists hold.
    if (kind == 0 && other.kind == 0)
        return page == other.page;

    if (!samePlaces(keys, other.keys) || !samePlaces(flashes, other.flashes) ||
        !samePlaces(sliders, other.sliders))
        return false;

    if (encoders.size() != other.encoders.size())
        return false;
    for (std::size_t i = 0; i < encoders.size(); ++i)
        if (encoders[i].encoder != other.encoders[i].encoder)
            return false;
    return true;
}

juce::String WingEvent::getReadable() const
{
    // Wing types are trigger source codes: 7 Encoder Wing, 8 Fader Wing, 9 Key Wing.
    juce::String text = TalvoTriggerSourceNames[wingType]; // empty beyond the table

    // A page is shown for keys of wing types 8 and 9 and for flashes of type 8. A type 9 key on
    // page 2 with index 4 reads "Key Wing Page 2 Key 5": key indexes are shown from 1, slider,
    // flash and encoder numbers as stored.
    const bool keyWingKey = wingType == 9 && kind == 1 && !keys.empty();
    const bool faderWingKey = wingType == 8 && kind == 1 && !keys.empty();
    const bool faderWingFlash = wingType == 8 && kind == 3 && !flashes.empty();
    if (keyWingKey || faderWingKey)
        text << " Page " << keys.front().page;
    else if (faderWingFlash)
        text << " Page " << flashes.front().page;

    if (kind == 1 && !keys.empty())
        text << " Key " << (static_cast<juce::int64>(keys.front().index) + 1);
    else if (kind == 2 && !sliders.empty())
        text << " Slider " << sliders.front().index;
    else if (kind == 3 && !flashes.empty())
        text << " Flash " << flashes.front().index;
    else if (kind == 7 && !encoders.empty())
        text << " Encoder " << encoders.front().encoder;
    return text;
}

juce::String WingEvent::serialise() const
{
    juce::String text;
    text << wingType << ":" << kind;
    // An empty list adds nothing, leaving just "8:3"; the reader of the stored form counts the
    // missing numbers as 0. A flash at page 1, index 4 gives "8:3:1:4".
    auto place = [&text](const auto& items)
    {
        if (!items.empty())
            text << ":" << items.front().page << ":" << items.front().index;
    };
    switch (kind)
    {
    case 0:
        text << ":" << page;
        break;
    case 1:
        place(keys);
        break;
    case 2:
        place(sliders);
        break;
    case 3:
        place(flashes);
        break;
    case 7:
        if (!encoders.empty())
            text << ":" << encoders.front().encoder;
        break;
    // Other kinds are stored as type and kind alone.
    default:
        break;
    }
    return text;
}
