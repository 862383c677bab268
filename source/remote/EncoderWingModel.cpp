/*
 * Translates the encoder wing's state packets into key events, page changes and level steps on the
 * selected fixtures, and writes the current values to the wing's text display. The attributes of a
 * fixture are laid out as a row of slots, and the page shifts which slots the encoders reach. A
 * turn changes the engine layer at once and only notes the attribute's position in the pending
 * set; the timer later hands the noted attributes to the panel for storing. The timer takes
 * wingMutex for the shared panel, fixtures and pending set, while engine values are read under
 * engineCritSect.
 */
#include "remote/EncoderWingModel.h"

#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "fixtures/FixtureProxy.h"
#include "remote/EncoderWingPanel.h"
#include "remote/WingComms.h"
#include "remote/WingPackets.h"

#include <limits>

namespace
{
constexpr int encoderWingType = 7;

// Byte 6: key 33, key 59, page down, page up, push 0, push 1, push 2, -; then bytes
// 7 to 14, bit 7 first (-1 where no key is).
constexpr int encoderKeyMap[8][8] = {
    {51, 52, 53, 41, 42, 43, 31, 32}, {58, 54, 55, 44, 45, 34, 35, 57}, {39, 40, 46, 47, 48, 49, 50, 56},
    {26, 27, 28, 29, 30, 36, 37, 38}, {18, 19, 20, 21, 22, 23, 24, 25}, {15, -1, -1, -1, -1, -1, 16, 17},
    {7, 8, 9, 10, 11, 12, 13, 14},    {0, 1, 2, 3, 4, -1, 5, 6},
};
constexpr int fineKeyByte = 8;
constexpr int fineKeyBit = 5;

int slotCount(const AttributeProxy* attribute)
{
    // The slot order of a fixture follows from these counts. A colour offers only its first three
    // components, and an attribute of another kind takes no slot.
    if (dynamic_cast<const ChannelProxy*>(attribute) != nullptr)
        return 1;
    if (dynamic_cast<const RgbProxy*>(attribute) != nullptr)
        return 3;
    if (const auto* position = dynamic_cast<const PanTiltProxy*>(attribute))
        return position->is16bit ? 4 : 2;
    return 0;
}

// The channel offset one slot shows and edits; -1 when the attribute has none.
int slotOffset(const AttributeProxy* attribute, int part)
{
    if (const auto* single = dynamic_cast<const ChannelProxy*>(attribute))
        return single->channelOffset;
    if (const auto* colour = dynamic_cast<const RgbProxy*>(attribute))
        return colour->channelOffsets[(size_t)part];
    if (const auto* position = dynamic_cast<const PanTiltProxy*>(attribute))
    {
        // This order, coarse pair before fine pair, must match the names in slotLine and the
        // pairing in modifyAtt.
        const int offsets[4] = {position->panOffset, position->tiltOffset, position->finePanOffset,
                                position->fineTiltOffset};
        return offsets[part];
    }
    return -1;
}

// What goes out on a slot's channel, as the programmer's editors show it: a step
// starts from there, never from a channel the layer does not drive. 0 without layer
// or channel.
int readSlot(DmxEngineLayer* layer, const AttributeProxy* attribute, int offset)
{
    // The callers hold engineCritSect around this read.
    const int channel = attribute->engineChannel(offset);
    return layer != nullptr && channel >= 0 ? (int)layer->getOutgoingValue((unsigned)channel) : 0;
}

// Steps a level within 0..255; false when it stands at the end it was stepped
// towards. Such a step changes nothing on stage and is not recorded either.
bool steps(int& value, int step)
{
    // From 253 a step of 5 still counts and lands on 255; the next one upwards returns false.
    const int stepped = juce::jlimit(0, 255, value + step);
    if (stepped == value)
        return false;
    value = stepped;
    return true;
}

void writeSlot(DmxEngineLayer* layer, const AttributeProxy* attribute, int offset, int value)
{
    if (layer == nullptr || attribute->engineChannel(offset) < 0)
        return;
    layer->setChannelVal((unsigned)attribute->universe, (unsigned)(attribute->startChannel + offset),
                         (unsigned char)juce::jlimit(0, 255, value));
}
} // namespace

EncoderWingModel::EncoderWingModel(const WingEndpoint& endpoint, WingEventSink& sink,
                                   WingDisplayRequests& display)
    : WingModel(endpoint, sink, display)
{
}

EncoderWingModel::~EncoderWingModel()
{
    stopTimer();
}

void EncoderWingModel::applyStatePacket(const uint8_t* packet)
{
    // Paging comes before the encoders, so a turn in the same packet already acts on the new page.
    const int step = pageKeys.step(WingPackets::isPressed(packet, 6, 4), WingPackets::isPressed(packet, 6, 5),
                                   page, 0, std::numeric_limits<int>::max(), true);
    if (step != 0)
    {
        page += step;
        updateAttDisplay();
    }

    // Fine steps come from this key for all encoders, or from pushing the turned encoder itself:
    // encoder 0 is bit 3 of byte 6, encoder 1 is bit 2. The fine key is also reported below as key
    // 54.
    const bool fineHeld = WingPackets::isPressed(packet, fineKeyByte, fineKeyBit);
    for (int encoder = 0; encoder < numEncoders; ++encoder)
    {
        const int direction = WingPackets::encoderDirection(packet[25 + encoder]);
        if (direction != 0)
            modifyAtt(encoder, direction > 0, fineHeld || WingPackets::isPressed(packet, 6, 3 - encoder));
    }

    setKeyState(33, WingPackets::isPressed(packet, 6, 7));
    setKeyState(59, WingPackets::isPressed(packet, 6, 6));
    // The map's columns run from bit 7 down, hence 7 - i: byte 7 with bit 7 set is key 51.
    for (int byte = 7; byte <= 14; ++byte)
        for (int i = 0; i < 8; ++i)
            if (encoderKeyMap[byte - 7][i] >= 0)
                setKeyState(encoderKeyMap[byte - 7][i], WingPackets::isPressed(packet, byte, 7 - i));
}

void EncoderWingModel::setKeyState(int key, bool pressed)
{
    if (key >= 0 && key < numKeys)
        applyKey(keys[(size_t)key], pressed, encoderWingType, 0, key);
}

EncoderWingModel::SlotAt EncoderWingModel::findSlot(const FixtureProxy& fixture, int slot)
{
    // For a dimmer, a colour and an 8-bit pan/tilt, the slots are 0, 1 to 3 and 4 to 5. Slot 3
    // then gives position 1 and part 2, the blue; slot 6 finds nothing.
    int first = 0;
    for (size_t position = 0; position < fixture.attributes.size(); ++position)
    {
        auto* attribute = fixture.attributes[position].get();
        const int count = slotCount(attribute);
        if (slot >= first && slot < first + count)
            return {attribute, (int)position, slot - first};
        first += count;
    }
    return {};
}

void EncoderWingModel::modifyAtt(int encoder, bool up, bool fine)
{
    if (panel == nullptr || fixtures.empty() || encoder < 0 || encoder >= numEncoders)
        return;
    const int step = (fine ? 1 : 5) * (up ? 1 : -1);
    // The page counts single slots: encoder 1 on page 2 reaches slot 3.
    const int target = encoder + page;
    DmxEngineLayer* layer = panel->getEngineLayer();

    // Each fixture steps from its own outgoing value, so differing levels keep their distance
    // until one reaches an end of the range.
    for (auto* fixture : fixtures)
    {
        if (fixture == nullptr)
            continue;
        const SlotAt at = findSlot(*fixture, target);
        if (at.attribute == nullptr)
            continue; // this fixture has fewer slots

        if (auto* colour = dynamic_cast<RgbProxy*>(at.attribute))
        {
            int values[RgbProxy::numComponents] = {};
            {
                const juce::ScopedLock engineLock(engineCritSect);
                // setColour takes all components together, so the ones not stepped are read too
                // and passed on as they go out now.
                for (size_t c = 0; c < RgbProxy::numComponents; ++c)
                    values[c] = readSlot(layer, colour, colour->channelOffsets[c]);
            }
            // Leaving here also skips the pending entry, so a step without effect is not stored.
            if (!steps(values[at.part], step))
                continue;
            colour->setColour(layer, values[0], values[1], values[2], values[3], values[4], values[5],
                              values[6], values[7]);
        }
        else if (dynamic_cast<PanTiltProxy*>(at.attribute) != nullptr)
        {
            // Pan and tilt are written as a pair, coarse or fine.
            const int pairStart = at.part < 2 ? 0 : 2;
            // Part 3, the fine tilt, gives pairStart 2 and so steps values[1]; the fine pan is
            // written back as read.
            const int offsets[2] = {slotOffset(at.attribute, pairStart),
                                    slotOffset(at.attribute, pairStart + 1)};
            int values[2] = {};
            {
                const juce::ScopedLock engineLock(engineCritSect);
                values[0] = readSlot(layer, at.attribute, offsets[0]);
                values[1] = readSlot(layer, at.attribute, offsets[1]);
            }
            if (!steps(values[at.part - pairStart], step))
                continue;
            writeSlot(layer, at.attribute, offsets[0], values[0]);
            writeSlot(layer, at.attribute, offsets[1], values[1]);
        }
        else
        {
            const int offset = slotOffset(at.attribute, at.part);
            int value = 0;
            {
                const juce::ScopedLock engineLock(engineCritSect);
                value = readSlot(layer, at.attribute, offset);
            }
            if (!steps(value, step))
                continue;
            writeSlot(layer, at.attribute, offset, value);
        }
        // A position is noted rather than a pointer; timerCallback looks it up in the first
        // fixture.
        pending.insert(at.position);
    }
}

juce::String EncoderWingModel::slotLine(int slot) const
{
    // The caller must have checked that panel and the first fixture are not null.
    const SlotAt at = findSlot(*fixtures.front(), slot);
    if (at.attribute == nullptr)
        return {};

    juce::String name = at.attribute->name;
    if (dynamic_cast<const RgbProxy*>(at.attribute) != nullptr)
    {
        const char* parts[3] = {"Red", "Green", "Blue"};
        name = TRANS(parts[at.part]);
    }
    else if (dynamic_cast<const PanTiltProxy*>(at.attribute) != nullptr)
    {
        const char* parts[4] = {"Pan", "Tilt", "Pan Fine", "Tilt Fine"};
        name = TRANS(parts[at.part]);
    }

    int value = 0;
    {
        const juce::ScopedLock engineLock(engineCritSect);
        value = readSlot(panel->getEngineLayer(), at.attribute, slotOffset(at.attribute, at.part));
    }
    return name + ": " + juce::String(value);
}

void EncoderWingModel::updateAttDisplay()
{
    // Without a panel or a first fixture the list stays empty, which blanks the display.
    juce::StringArray lines;
    if (panel != nullptr && !fixtures.empty() && fixtures.front() != nullptr)
        for (int line = 0; line < numEncoders; ++line)
            lines.add(slotLine(page + line));
    writeToDisplay(lines);
}

void EncoderWingModel::writeToDisplay(juce::StringArray lines)
{
    while (lines.size() < numLines)
        lines.add({});
    // Padding only lengthens: a text longer than lineWidth is passed on uncut.
    for (int line = 0; line < numLines; ++line)
        lines.set(line, lines[line].paddedRight(' ', lineWidth));
    requestTextDisplay(lines);
}

bool EncoderWingModel::setProgrammer(EncoderWingPanel* newPanel,
                                     const std::vector<FixtureProxy*>& newFixtures)
{
    // Setting the same selection again keeps the page the user is on; a changed one starts at page
    // 0.
    if (newPanel == panel && newFixtures == fixtures)
        return false;
    panel = newPanel;
    fixtures = newFixtures;
    page = 0;
    updateAttDisplay();
    return true;
}

void EncoderWingModel::startCommitTimer()
{
    // JUCE timers run on the message thread, so without a message manager no timer is started.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer(commitIntervalMs);
}

void EncoderWingModel::timerCallback()
{
    EncoderWingPanel* storePanel = nullptr;
    std::vector<AttributeProxy*> attributes;
    {
        const juce::ScopedLock wingLock(wingMutex);
        if (pending.empty())
            return;
        storePanel = panel;
        FixtureProxy* first = fixtures.empty() ? nullptr : fixtures.front();
        for (int position : pending) // ascending
            if (first != nullptr && position >= 0 && (size_t)position < first->attributes.size())
                attributes.push_back(first->attributes[(size_t)position].get());
        // Emptied before the lock is released, so a position noted while the store runs waits for
        // the next tick.
        pending.clear();
    }

    // Outside wingMutex: the store runs database work and must not hold up the wing thread.
    if (storePanel != nullptr)
        storePanel->storeEditedAttributes(attributes);

    // Taken again because the display update reads panel, fixtures and page, which may have
    // changed during the store.
    const juce::ScopedLock wingLock(wingMutex);
    updateAttDisplay();
}
