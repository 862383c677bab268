#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One row of PatchedFixtures as the patch window shows it.
struct PatchedRow
{
    int id = 0, modeId = -1, universe = -1, channel = 0, deviceNumber = 0, panMode = 0, tiltMode = 0;
    juce::String customName;
};

// The patch window's reads and writes of the show's patched fixtures. Each edit of
// several rows reaches the database's observers as one change.
class PatchEdits
{
public:
    // Every patched fixture, ordered by "DeviceNumber" or "DmxChannel".
    static std::vector<PatchedRow> readRows(const char* orderColumn);

    // Channels the grid gives a mode: the library's channel count; one for the
    // generic dimmer (-1), which has no rows in the library.
    static int modeChannelCount(int modeId);

    // Creates `copies` fixtures of a mode side by side from `start`, with device
    // numbers from `firstDevice`. A copy whose device number is already in use is
    // refused alone, with a box saying so; the others are patched in one transaction.
    // Returns the number created.
    static int patchCopies(int modeId, int universe, int start, int channelsPerFixture, int copies,
                           int firstDevice);

    // One generic dimmer named "Dim" + its device number; a device number in use is
    // refused by the table (error box), nothing is added.
    static void patchDimmer(int deviceNumber, int universe, int channel);

    // The text alone for one fixture, "text k" from the top for several.
    static void rename(const std::vector<int>& ids, const juce::String& text);
    // `ids` and `addresses` pair up in order.
    struct Address
    {
        int universe, channel;
    };
    static void moveTo(const std::vector<int>& ids, const std::vector<Address>& addresses);
    // column: "PanMode" or "TiltMode"; 1 inverted, 0 normal.
    static void setInversion(const std::vector<int>& ids, const char* column, int value);
    // In one transaction; false when it rolled back.
    static bool deleteFixtures(const std::vector<int>& ids);
};
