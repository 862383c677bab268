#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

struct WingKeyData
{
    int32_t page = 0;
    int32_t index = 0;
    bool pressed = false;
};

struct WingFlashData
{
    int32_t page = 0;
    int32_t index = 0;
    bool pressed = false;
};

struct WingSliderData
{
    int32_t page = 0;
    int32_t index = 0;
    uint8_t value = 0;
};

struct WingEncoderData
{
    int32_t encoder = 0;
};

// One thing that happened on a control wing: a page change, a key, a fader, a
// flash key or an encoder (kinds 0, 1, 2, 3, 7; 8 means nothing).
class WingEvent
{
public:
    WingEvent() = default;
    WingEvent(const WingEvent&) = default;
    WingEvent& operator=(const WingEvent&) = default;
    virtual ~WingEvent() = default;

    // How a received event matches a stored wing trigger: page changes by page,
    // everything else by the (page, index) of its items; the wing type is ignored.
    bool operator==(const WingEvent& other) const;
    bool operator!=(const WingEvent& other) const { return !(*this == other); }

    // How the event is shown: the wing's translated source name, then the page of a
    // Key Wing key or a Fader Wing key or flash, then the item ("Key 3", "Slider 2",
    // "Flash 1", "Encoder 12"). Keys count from 1, the other items as stored.
    juce::String getReadable() const;

    // The stored text form: "type:kind", then the page of a page change, the
    // "page:index" of the first key, fader or flash, or the first encoder number.
    // Without the item its kind names, the type and kind alone.
    juce::String serialise() const;

    int32_t wingType = 0;
    int32_t kind = 8;
    int32_t page = 0;
    std::vector<WingKeyData> keys;
    std::vector<WingFlashData> flashes;
    std::vector<WingSliderData> sliders;
    std::vector<WingEncoderData> encoders;
};
