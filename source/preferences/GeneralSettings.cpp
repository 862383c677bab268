/*
 * Translates between the show's stored setting rows and the values the General page works with.
 * Reading takes the first row of a name, parses the fields behind its ThingID, falls back to
 * defaults and limits the result for display. Writing goes the other way and stores numbers or
 * text as given, without those limits. Rows of several numbers are edited by reading the whole
 * row, replacing one field and writing it back. No state is kept between calls; each goes to
 * ThingModel afresh.
 */
#include "preferences/GeneralSettings.h"

#include "base/TypedNumber.h"
#include "database/ThingModel.h"
#include "engine/DmxOutputRecord.h"
#include "remote/OscSend.h"
#include "ui/ColourScheme.h"

#include <charconv>
#include <cmath>

// defaults is a by-value copy that doubles as the output: the scan writes straight into it, so a
// field it does not fill keeps its default.
template <size_t N>
std::array<int, N> GeneralSettings::readNumbers(const juce::String& name, std::array<int, N> defaults)
{
    const auto rows = ThingModel().getThings(name);
    if (rows.empty())
        return defaults;
    int thingId = 0;
    int* ints[N + 1];
    // The first field of a record is its ThingID. It needs a target to be skipped over, but its
    // value is dropped.
    ints[0] = &thingId;
    for (size_t i = 0; i < N; ++i)
        ints[i + 1] = &defaults[i];
    // Grows to one %d more than N: for N = 2 it is "%d|%d|%d", and a record "17|6|4" yields 6 and
    // 4.
    juce::String pattern = "%d";
    for (size_t i = 0; i < N; ++i)
        pattern << "|%d";
    scanRecordFields(rows.front(), pattern.toRawUTF8(), ints, nullptr);
    return defaults;
}

// The template body is visible only in this source file, so each size used elsewhere must be
// instantiated here; a row of four numbers would need its own line or fail to link.
template std::array<int, 1> GeneralSettings::readNumbers<1>(const juce::String&, std::array<int, 1>);
template std::array<int, 2> GeneralSettings::readNumbers<2>(const juce::String&, std::array<int, 2>);
template std::array<int, 3> GeneralSettings::readNumbers<3>(const juce::String&, std::array<int, 3>);

int GeneralSettings::readSwitch(const juce::String& name, int defaultValue)
{
    return readNumbers<1>(name, {defaultValue})[0];
}

// Limits are applied to the returned copy only; opening the page leaves the stored rows as they
// are.
GeneralSettings::Shown GeneralSettings::read(double currentFrameRate, std::array<float, 3> currentFonts)
{
    ThingModel things;
    Shown shown;
    shown.windowSnap = things.getIntThing("WindowSnap", 1) != 0;

    shown.frameRate = currentFrameRate;
    if (const auto rows = things.getThings("DmxRefreshRate"); !rows.empty())
    {
        int thingId = 0;
        double rate = currentFrameRate;
        int* ints[] = {&thingId};
        double* doubles[] = {&rate};
        // Both the ThingID and the rate must be read; with fewer fields the current rate stays.
        if (scanRecordFields(rows.front(), "%d|%f", ints, doubles) == 2)
            shown.frameRate = rate;
    }

    // The sizes are read up to the first field that is no number.
    shown.fonts = currentFonts;
    if (const auto rows = things.getThings("Fonts"); !rows.empty())
    {
        int thingId = 0;
        double sizes[3] = {currentFonts[0], currentFonts[1], currentFonts[2]};
        int* ints[] = {&thingId};
        double* doubles[] = {&sizes[0], &sizes[1], &sizes[2]};
        scanRecordFields(rows.front(), "%d|%f|%f|%f", ints, doubles);
        // Fields the scan did not reach still hold the current sizes, so copying all three is
        // right for a short row too.
        for (size_t i = 0; i < 3; ++i)
        {
            // A size too large for a float is no size either: the reading stops there.
            if (!std::isfinite((float)sizes[i]))
                break;
            shown.fonts[i] = (float)sizes[i];
        }
    }
    // Done last so that it covers the caller's sizes as well as the stored ones.
    for (auto& size : shown.fonts)
        size = heldFontSize(size);

    // The panel switches count as on only for exactly 1, whereas WindowSnap and OscOn count
    // anything but 0. A stored 2 thus shows a panel as off but OSC as on.
    shown.showButtonPanel = things.getIntThing("ShowButtonPanel", 1) == 1;
    // The assignment yields a reference to shown.buttonGrid, so the loop limits the numbers in
    // place: a stored 0 is shown as 1 and 80 as 50.
    for (auto& n : shown.buttonGrid = readNumbers("ShowControlGridSize", buttonGridDefaults))
        n = shownCount(n);
    shown.showSubmasterPanel = things.getIntThing("ShowSubmasterPanel", 1) == 1;
    for (auto& n : shown.submasters = readNumbers("ShowControlSubmasters", submasterDefaults))
        n = shownCount(n);
    shown.showSnapshotPanel = things.getIntThing("ShowSnapshotPanel", 1) == 1;
    for (auto& n : shown.snapshots = readNumbers("ShowControlSnapshots", snapshotDefaults))
        n = shownCount(n);
    shown.showTimelinePanel = things.getIntThing("ShowTimelinePanel", 1) == 1;
    shown.midiLatching = things.getIntThing("MidiLatching", 0) == 1;
    shown.devicesPerRow = shownDevicesPerRow(things.getIntThing("DevicesGrid", 10));
    shown.showBeams = readSwitch("ShowBeams", 1) == 1;
    shown.playImmediately = readSwitch("CuelistPlayImmediate", 0) == 1;
    shown.oscOn = readSwitch("OscOn", 0) != 0;
    shown.oscIn = things.getIntThing("OscIn", 8000);
    // Cut where the sender cuts it: the field shows what is sent to.
    shown.oscOutAddress =
        things.getStringThing("OscOutAdd", "127.0.0.1").substring(0, OscSend::maxAddressLength);
    shown.oscOut = things.getIntThing("OscOut", 8001);
    return shown;
}

// The unit must stay the same as the one numberField in GeneralComponent gives the frame rate
// field.
std::optional<double> GeneralSettings::typedFrameRate(const juce::String& text)
{
    return TypedNumber::parse(text, "fps");
}

// Text that is too large for a float becomes infinite and gets the smallest size, not the upper
// limit of 99.
float GeneralSettings::appliedFontSize(const juce::String& text)
{
    const float size = text.trim().getFloatValue();
    return std::isfinite(size) ? heldFontSize(size) : minFontSize;
}

void GeneralSettings::writeSwitch(const juce::String& name, bool on)
{
    ThingModel().setIntThing(name, on ? 1 : 0);
}

// Joins the numbers with bars, so {4, 8, 1} is stored as "4|8|1". The ThingID is not part of this
// text, although records read back begin with it.
void GeneralSettings::writeNumbers(const juce::String& name, const std::vector<int>& numbers)
{
    juce::StringArray texts;
    for (int n : numbers)
        texts.add(juce::String(n));
    ThingModel().saveThings(name, {texts.joinIntoString("|")});
}

// Starts from the stored numbers, not the limited ones on display. With "80|5|3" stored, setting
// index 1 to 6 writes "80|6|3", although the page shows 50 for the first. An index beyond the row
// changes no field.
template <size_t N>
void GeneralSettings::writeField(const juce::String& name, std::array<int, N> defaults, size_t index,
                                 int value)
{
    auto numbers = readNumbers(name, defaults);
    if (index < N)
        numbers[index] = value;
    writeNumbers(name, std::vector<int>(numbers.begin(), numbers.end()));
}

template void GeneralSettings::writeField<2>(const juce::String&, std::array<int, 2>, size_t, int);
template void GeneralSettings::writeField<3>(const juce::String&, std::array<int, 3>, size_t, int);

void GeneralSettings::writeText(const juce::String& name, const juce::String& text)
{
    ThingModel().saveThings(name, {text});
}

void GeneralSettings::writeFrameRate(double rate)
{
    ThingModel().setFloatThing("DmxRefreshRate", (float)rate);
}

juce::String GeneralSettings::generalNumber(double value)
{
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal sign is always a point. It adds no
    // terminating zero, which is why the length is taken from the returned end pointer.
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    return juce::String(buffer, (size_t)(written.ptr - buffer));
}
