#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

// The general settings rows of a show as the General page shows and writes them:
// each row's default when absent, the range it is shown in, and the texts an edit
// stores. Readers elsewhere apply their own bounds; the page stores what is typed.
class GeneralSettings
{
public:
    // The show-control window's defaults for its grid rows (rows, columns, pages;
    // faders per page, pages; snapshot rows, columns, pages).
    static constexpr std::array<int, 3> buttonGridDefaults{10, 5, 3};
    static constexpr std::array<int, 2> submasterDefaults{10, 3};
    static constexpr std::array<int, 3> snapshotDefaults{4, 8, 1};

    // What the page shows when it opens.
    struct Shown
    {
        bool windowSnap = true;
        double frameRate = 24.0;
        std::array<float, 3> fonts{12.0f, 16.0f, 16.0f}; // small, large, show control
        bool showButtonPanel = true;
        std::array<int, 3> buttonGrid = buttonGridDefaults;
        bool showSubmasterPanel = true;
        std::array<int, 2> submasters = submasterDefaults;
        bool showSnapshotPanel = true;
        std::array<int, 3> snapshots = snapshotDefaults;
        bool showTimelinePanel = true;
        bool midiLatching = false;
        int devicesPerRow = 10;
        bool showBeams = true;
        bool playImmediately = false;
        bool oscOn = false;
        int oscIn = 8000;
        juce::String oscOutAddress = "127.0.0.1";
        int oscOut = 8001;
    };

    // Reads the open show's rows. A show without a frame rate or font row shows the
    // rate and sizes in force, which the caller passes.
    static Shown read(double currentFrameRate, std::array<float, 3> currentFonts);

    // Counts are shown within 1..50, the devices per grid row within 2..50.
    static int shownCount(int stored) { return juce::jlimit(1, 50, stored); }
    static int shownDevicesPerRow(int stored) { return juce::jlimit(2, 50, stored); }

    // A typed frame rate; nothing for text that is no finite number (such a rate is
    // refused, the engine and the row keep theirs).
    static std::optional<double> typedFrameRate(const juce::String& text);
    // A typed font size as applied: held to 8..99 (not a number reads 0, so 8).
    static float appliedFontSize(const juce::String& text);

    // A real number in general notation with six significant digits (24, 12.5, 1.35).
    static juce::String generalNumber(double value);

    // The writers; each leaves exactly one row of the name.
    static void writeSwitch(const juce::String& name, bool on);
    static void writeNumbers(const juce::String& name, const std::vector<int>& numbers);
    // Replaces one field of a row of numbers; the others keep what the row holds
    // (their defaults where it holds none), so an edit changes nothing else.
    template <size_t N>
    static void writeField(const juce::String& name, std::array<int, N> defaults, size_t index, int value);
    static void writeText(const juce::String& name, const juce::String& text);
    // "DmxRefreshRate" in general notation, six significant digits (24, 12.5).
    static void writeFrameRate(double rate);

    // The row's numbers after its ThingID, parsed with "%d|%d|..."; entries that do
    // not parse keep the given defaults.
    template <size_t N>
    static std::array<int, N> readNumbers(const juce::String& name, std::array<int, N> defaults);
    // The first number of a switch row ("%d|%d"); the default when absent.
    static int readSwitch(const juce::String& name, int defaultValue);
};
