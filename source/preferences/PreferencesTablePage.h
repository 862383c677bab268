#pragma once

#include "ui/TalvoTableListBox.h"

#include <vector>

// The tables of the DMX Outputs and Remote Control pages: fixed columns that are
// not sortable, a wheel that does not scroll, single selection, and cells painted
// alike.
namespace PreferencesTable
{
struct Column
{
    juce::String name; // translated by the caller
    int width;
};

// Sets up the table of a page that is its model and its wheel listener.
void setUp(TalvoTableListBox& table, TalvoTableListBoxListener& wheelListener,
           const std::vector<Column>& columns);
void paintRowBackground(juce::Graphics& g, bool selected);
// Paints nothing for sizes outside 0..10000.
void paintCell(juce::Graphics& g, const juce::String& text, int width, int height, bool selected);
} // namespace PreferencesTable
