#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The fixture library as the patch window's tree lists it: manufacturers by name,
// each with its fixtures and their modes in the library's order. Manufacturers
// without fixtures are left out.
struct FixtureLibraryListing
{
    struct Mode
    {
        int id = 0;
        juce::String name;
    };
    struct Fixture
    {
        juce::String name;
        std::vector<Mode> modes;
    };
    struct Manufacturer
    {
        juce::String name;
        std::vector<Fixture> fixtures;
    };

    // Reads the attached library; a failed query (after the database's error box)
    // lists what it could read before it.
    static std::vector<Manufacturer> read();
};
