#include "preferences/PreferencesTable.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

namespace PreferencesTable
{
void setUp(TalvoTableListBox& table, TalvoTableListBoxListener& wheelListener,
           const std::vector<Column>& columns)
{
    table.listener = &wheelListener;
    table.setMultipleSelectionEnabled(false);
    auto& header = table.getHeader();
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                      juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    for (size_t i = 0; i < columns.size(); ++i)
        header.addColumn(columns[i].name, (int)i + 1, columns[i].width, 30, 10000, flags);
    header.setStretchToFitActive(true);
}

void paintRowBackground(juce::Graphics& g, bool selected)
{
    if (selected)
        g.fillAll(textColour);
}

void paintCell(juce::Graphics& g, const juce::String& text, int width, int height, bool selected)
{
    if (width < 0 || height < 0 || width > 10000 || height > 10000)
        return;
    if (selected)
    {
        g.setColour(textInvColour);
        g.fillRect(0, 0, width, height);
    }
    g.setColour(selected ? darkestColour : darkerColour);
    g.drawRect(0, 0, width, height, 1);
    g.setColour(textColour);
    g.setFont(AppFonts::arial(defFontSz, true));
    g.drawText(text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}
} // namespace PreferencesTable
