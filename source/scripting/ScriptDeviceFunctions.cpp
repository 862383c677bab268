/*
 * Reads and writes the attributes of one device, picked by its position in the target's device
 * list, within the target's layer. A flat index names a value: locate walks the device's
 * attributes and turns the index into an attribute and a part of it. Plain reads and writes count
 * a colour attribute as three values, while oscillators and the attribute menu count its listed
 * components, up to five. Writes get their device from writableDevice, and oscillator calls reach
 * it through oscillatorCall, which also converts their settings. A call that cannot be carried out
 * returns quietly, and a read then gives 0.
 */
#include "scripting/ScriptDeviceFunctions.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
using Attr = ScriptAttribute;

bool hasRgb(const Attr& a)
{
    return a.hasComponent[Attr::red] && a.hasComponent[Attr::green] && a.hasComponent[Attr::blue];
}

bool hasCmy(const Attr& a)
{
    return a.hasComponent[Attr::cyan] && a.hasComponent[Attr::magenta] && a.hasComponent[Attr::yellow];
}

// The device at an index, or null when the index is out of range or the device has no fixture.
ScriptDevice* deviceAt(const ScriptState& target, int index)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge position.
    if (index < 0 || index >= (int)target.devices.size())
        return nullptr;
    return target.devices[(size_t)index].get();
}

// The device at an index when the device filter lets it be written.
ScriptDevice* writableDevice(const ScriptState& target, int index)
{
    ScriptDevice* device = deviceAt(target, index);
    // A missing layer is refused here too, so a caller that gets a device can use target.layer
    // without a check of its own.
    if (device == nullptr || target.layer == nullptr)
        return nullptr;
    const auto& filter = target.deviceFilter;
    // An empty filter lets every device through. The filter holds device numbers, not positions in
    // the device list, so the index itself cannot be looked up in it.
    if (!filter.empty() && std::find(filter.begin(), filter.end(), device->getDeviceNumber()) == filter.end())
        return nullptr;
    return device;
}

// The counting behind getAttributeVal and setAttributeVal. For a simple, a pan/tilt and a colour
// attribute in that order, index 0 is the simple one, 1 and 2 are pan and tilt, and 3 to 5 are the
// colour. Amber and white get no index here.
int valueCount(const Attr& a)
{
    switch (a.kind)
    {
    case Attr::Kind::rgb:
        return 3;
    case Attr::Kind::panTilt:
        return 2;
    default:
        return 1;
    }
}

// Components of a colour attribute in oscillator counting.
std::vector<Attr::Component> oscComponents(const Attr& a)
{
    std::vector<Attr::Component> list;
    // A complete CMY set wins even when RGB is complete too. With neither complete the list is
    // still red, green, blue, so it can name a component the attribute lacks; oscAttribute tests
    // for that.
    if (hasCmy(a))
        list = {Attr::cyan, Attr::magenta, Attr::yellow};
    else
        list = {Attr::red, Attr::green, Attr::blue};
    // Amber and white are added only to attributes with a complete RGB set, so the list has three
    // to five entries. White is at position 3 without amber and at position 4 with it.
    if (hasRgb(a))
    {
        if (a.hasComponent[Attr::amber])
            list.push_back(Attr::amber);
        if (a.hasComponent[Attr::white])
            list.push_back(Attr::white);
    }
    return list;
}

// Differs from valueCount for colours with amber or white. After an RGB attribute with white, the
// next attribute starts at index 4 here but at index 3 in valueCount, so an index from one
// counting must not be used in the other.
int oscCount(const Attr& a)
{
    if (a.kind == Attr::Kind::rgb)
        return (int)oscComponents(a).size();
    return valueCount(a);
}

// Which attribute holds a counted index, and the position inside it.
struct Located
{
    int attribute;
    int part;
};

// Takes each attribute's count off the index until the rest falls inside one. With counts 1, 2 and
// 3, index 4 becomes 3, then 1, which gives attribute 2, part 1. Unpatched attributes are counted
// as well, so patching does not shift the indices; callers test patched themselves. An index past
// the end gives nullopt.
template <class Count> std::optional<Located> locate(const ScriptDevice& device, int index, Count count)
{
    if (index < 0)
        return std::nullopt;
    const auto& attributes = device.getAttributes();
    for (int i = 0; i < (int)attributes.size(); ++i)
    {
        const int n = count(attributes[(size_t)i]);
        if (index < n)
            return Located{i, index};
        index -= n;
    }
    return std::nullopt;
}

// A fraction to a channel level: × 255, truncated, clamped.
int toLevel(float fraction)
{
    // 0.5 gives 127.5 and so 127; only 1.0 and above reach 255. Clamping comes before the cast, so
    // infinities end at 0 or 255. NaN would pass through the clamp, so callers must refuse it
    // first.
    return (int)std::clamp(std::trunc((double)fraction * 255.0), 0.0, 255.0);
}

juce::uint16 toUint16(double v)
{
    // Clamped before the cast, because converting a double outside the target range is undefined.
    return (juce::uint16)std::clamp(std::trunc(v), 0.0, 65535.0);
}

// An oscillator call's settings, converted, and the device they go to.
struct OscillatorCall
{
    // A reference to a device the target holds, so the struct is meant for use within one call.
    ScriptDevice& device;
    ScriptOscillator osc;
};

// Null when a setting is not finite or the device may not be written.
std::optional<OscillatorCall> oscillatorCall(const ScriptState& target, int index, int waveform, float period,
                                             float phase, float amplitude, float duty)
{
    // One bad setting drops the whole call before the device is looked up, so no oscillator starts
    // with part of its settings.
    if (!std::isfinite(period) || !std::isfinite(phase) || !std::isfinite(amplitude) || !std::isfinite(duty))
        return std::nullopt;
    ScriptDevice* device = writableDevice(target, index);
    if (device == nullptr)
        return std::nullopt;
    ScriptOscillator osc;
    osc.waveform = waveform;
    // A period of 1.5 becomes 1500. Negative periods become 0, and the upper bound is the largest
    // int, which keeps the cast defined.
    osc.periodMs = (int)std::clamp(std::trunc((double)period * 1000.0), 0.0, 2147483647.0);
    // Phase does not wrap: 0.5 gives 32767, while 1.0 and 1.25 both give 65535.
    osc.phase = toUint16((double)phase * 65535.0);
    // Amplitude 1.0 becomes 1000, so values above 1 keep their size until the 16-bit limit at
    // 65.535.
    osc.amplitude = toUint16((double)amplitude * 1000.0);
    // A duty of 0.5 becomes 5000.
    osc.duty = toUint16((double)duty * 10000.0);
    return OscillatorCall{*device, osc};
}

// Shared by oscPan and oscTilt. Each patched pan/tilt attribute of the device gets the same
// oscillator on the given axis.
void oscPositions(const ScriptState& target, int index, ScriptChannel axis, int waveform, float period,
                  float phase, float amplitude, float duty)
{
    const auto call = oscillatorCall(target, index, waveform, period, phase, amplitude, duty);
    if (!call)
        return;
    const auto& attributes = call->device.getAttributes();
    for (int i = 0; i < (int)attributes.size(); ++i)
        if (attributes[(size_t)i].kind == Attr::Kind::panTilt && attributes[(size_t)i].patched)
            call->device.oscillate(target.layer, i, axis, call->osc);
}
} // namespace

float ScriptDeviceFunctions::getAttributeVal(const ScriptState& target, int index, int attribute)
{
    // Reading uses deviceAt rather than writableDevice, so a device outside the filter can still
    // be read. The layer must then be tested here.
    ScriptDevice* device = deviceAt(target, index);
    DmxEngineLayer* layer = target.layer;
    if (device == nullptr || layer == nullptr)
        return 0.0f;
    const auto at = locate(*device, attribute, valueCount);
    if (!at)
        return 0.0f;
    const Attr& a = device->getAttributes()[(size_t)at->attribute];
    if (!a.patched)
        return 0.0f;
    float result = 0.0f;
    switch (a.kind)
    {
    case Attr::Kind::panTilt:
    {
        float pan = 0.0f, tilt = 0.0f;
        device->getPosFloat(layer, at->attribute, pan, tilt);
        result = at->part == 0 ? pan : tilt;
        break;
    }
    case Attr::Kind::rgb:
    {
        // Starts at zero, so a component that getColour leaves alone reads as 0. The part is 0 to
        // 2, because valueCount gives a colour three values.
        std::array<int, 8> components{};
        device->getColour(layer, at->attribute, components);
        result = (float)components[(size_t)at->part] / 255.0f;
        break;
    }
    default:
        result = (float)device->getChannelVal(layer, at->attribute) / 255.0f;
        break;
    }
    // Caps the result at 1 from above; there is no lower bound.
    return std::min(result, 1.0f);
}

void ScriptDeviceFunctions::setAttributeVal(const ScriptState& target, int index, int attribute, float value)
{
    // NaN must stop here because clamp would let it through to the cast in toLevel. Infinities go
    // on and are clamped to 0 or 1.
    if (std::isnan(value))
        return;
    ScriptDevice* device = writableDevice(target, index);
    if (device == nullptr)
        return;
    const auto at = locate(*device, attribute, valueCount);
    if (!at)
        return;
    const Attr& a = device->getAttributes()[(size_t)at->attribute];
    if (!a.patched)
        return;
    DmxEngineLayer* layer = target.layer;
    // Pan and tilt take this fraction at full float precision; colours and single channels take
    // the 0 to 255 level made from it.
    const float x = std::clamp(value, 0.0f, 1.0f);
    const int level = toLevel(x);
    switch (a.kind)
    {
    case Attr::Kind::panTilt:
    {
        float pan = 0.0f, tilt = 0.0f;
        // setPosFloat takes both axes at once, so the current position is read first and the axis
        // not addressed is written back unchanged.
        device->getPosFloat(layer, at->attribute, pan, tilt);
        if (at->part == 0)
            device->setPosFloat(layer, at->attribute, x, tilt);
        else
            device->setPosFloat(layer, at->attribute, pan, x);
        break;
    }
    case Attr::Kind::rgb:
    {
        std::array<int, 8> components{};
        // The colour is also written whole: read all components, replace one, write all back.
        // Without the read, the others would be set to 0.
        device->getColour(layer, at->attribute, components);
        components[(size_t)at->part] = level;
        device->setColour(layer, at->attribute, components);
        break;
    }
    default:
        device->setChannelVal(layer, at->attribute, ScriptChannel::single, level);
        break;
    }
}

void ScriptDeviceFunctions::setRgbColour(const ScriptState& target, int index, int red, int green, int blue)
{
    ScriptDevice* device = writableDevice(target, index);
    if (device == nullptr)
        return;
    // The last five entries are zero, so setColour is handed 0 for every component beyond the
    // first three.
    const std::array<int, 8> components{
        std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255), 0, 0, 0, 0, 0};
    const auto& attributes = device->getAttributes();
    for (int i = 0; i < (int)attributes.size(); ++i)
        if (attributes[(size_t)i].kind == Attr::Kind::rgb && attributes[(size_t)i].patched)
            device->setColour(target.layer, i, components);
}

void ScriptDeviceFunctions::setDimmer(const ScriptState& target, int index, float level)
{
    if (std::isnan(level))
        return;
    ScriptDevice* device = writableDevice(target, index);
    if (device == nullptr)
        return;
    const int v = toLevel(level);
    const auto& attributes = device->getAttributes();
    for (int i = 0; i < (int)attributes.size(); ++i)
    {
        const Attr& a = attributes[(size_t)i];
        // Either a matching name or category 7 is enough, but the attribute must also be of the
        // simple kind. oscDimmer goes by the category alone and takes enumerated attributes too.
        const bool isDimmer = a.name == "Dimmer" || a.name == "Dim" || a.category == 7;
        if (isDimmer && a.kind == Attr::Kind::simple && a.patched)
            device->setChannelVal(target.layer, i, ScriptChannel::single, v);
    }
}

void ScriptDeviceFunctions::setPanTilt(const ScriptState& target, int index, float pan, float tilt)
{
    // One NaN refuses both axes, so the head is not moved on a single axis.
    if (std::isnan(pan) || std::isnan(tilt))
        return;
    ScriptDevice* device = writableDevice(target, index);
    if (device == nullptr)
        return;
    // Goes through channel levels, unlike setAttributeVal, which passes fractions to setPosFloat;
    // 0.5 becomes level 127 here.
    const int p = toLevel(pan), t = toLevel(tilt);
    const auto& attributes = device->getAttributes();
    for (int i = 0; i < (int)attributes.size(); ++i)
        if (attributes[(size_t)i].kind == Attr::Kind::panTilt && attributes[(size_t)i].patched)
        {
            device->setChannelVal(target.layer, i, ScriptChannel::pan, p);
            device->setChannelVal(target.layer, i, ScriptChannel::tilt, t);
        }
}

void ScriptDeviceFunctions::oscAttribute(const ScriptState& target, int index, int attribute, int waveform,
                                         float period, float phase, float amplitude, float duty)
{
    const auto call = oscillatorCall(target, index, waveform, period, phase, amplitude, duty);
    if (!call)
        return;
    ScriptDevice& device = call->device;
    // Uses the oscillator counting, so the index matches the option order of attributeMenuOptions.
    const auto at = locate(device, attribute, oscCount);
    if (!at)
        return;
    const Attr& a = device.getAttributes()[(size_t)at->attribute];
    if (!a.patched)
        return;
    switch (a.kind)
    {
    case Attr::Kind::panTilt:
        device.oscillate(target.layer, at->attribute,
                         at->part == 0 ? ScriptChannel::pan : ScriptChannel::tilt, call->osc);
        break;
    case Attr::Kind::rgb:
    {
        const Attr::Component c = oscComponents(a)[(size_t)at->part];
        // oscComponents falls back to red, green, blue when no set is complete, so the component
        // found may not exist on this attribute.
        if (a.hasComponent[c])
            device.oscillate(target.layer, at->attribute, colourChannel(c), call->osc);
        break;
    }
    default:
        device.oscillate(target.layer, at->attribute, ScriptChannel::single, call->osc);
        break;
    }
}

void ScriptDeviceFunctions::oscDimmer(const ScriptState& target, int index, int waveform, float period,
                                      float phase, float amplitude, float duty)
{
    const auto call = oscillatorCall(target, index, waveform, period, phase, amplitude, duty);
    if (!call)
        return;
    ScriptDevice& device = call->device;
    const auto& attributes = device.getAttributes();
    // Chooses between two ways for the whole device: oscillate the category 7 attributes or, if
    // there are none, imitate a dimmer by running red, green and blue together.
    const bool hasDimmer =
        std::any_of(attributes.begin(), attributes.end(), [](const Attr& a) { return a.category == 7; });
    for (int i = 0; i < (int)attributes.size(); ++i)
    {
        const Attr& a = attributes[(size_t)i];
        if (!a.patched)
            continue;
        if (hasDimmer && a.category == 7 &&
            (a.kind == Attr::Kind::simple || a.kind == Attr::Kind::enumerated))
            device.oscillate(target.layer, i, ScriptChannel::single, call->osc);
        else if (!hasDimmer && a.kind == Attr::Kind::rgb)
            for (auto c : {Attr::red, Attr::green, Attr::blue})
                if (a.hasComponent[c])
                    device.oscillate(target.layer, i, colourChannel(c), call->osc);
    }
}

void ScriptDeviceFunctions::oscPan(const ScriptState& target, int index, int waveform, float period,
                                   float phase, float amplitude, float duty)
{
    oscPositions(target, index, ScriptChannel::pan, waveform, period, phase, amplitude, duty);
}

void ScriptDeviceFunctions::oscTilt(const ScriptState& target, int index, int waveform, float period,
                                    float phase, float amplitude, float duty)
{
    oscPositions(target, index, ScriptChannel::tilt, waveform, period, phase, amplitude, duty);
}

// Lists one option per index of oscCount, so an option's position can be given to oscAttribute as
// its attribute. A simple attribute, a pan/tilt and an RGB with white give seven options, with
// white at 6. Unpatched attributes are listed too, as locate counts them.
juce::StringArray ScriptDeviceFunctions::attributeMenuOptions(const ScriptDevice& device)
{
    juce::StringArray options;
    for (const Attr& a : device.getAttributes())
    {
        switch (a.kind)
        {
        case Attr::Kind::rgb:
        {
            for (auto c : oscComponents(a))
                options.add(RgbProxy::componentName(c));
            break;
        }
        case Attr::Kind::panTilt:
            options.add("Pan");
            options.add("Tilt");
            break;
        default:
            options.add(a.name);
            break;
        }
    }
    return options;
}
