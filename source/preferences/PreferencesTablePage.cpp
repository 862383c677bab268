#include "preferences/PreferencesTablePage.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

PreferencesTablePage::PreferencesTablePage(const juce::String& tableName, const std::vector<Column>& columns)
    : ColouredBox(mainColour), table(tableName, nullptr)
{
    table.listener = this;
    table.setMultipleSelectionEnabled(false);
    auto& header = table.getHeader();
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                      juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    for (size_t i = 0; i < columns.size(); ++i)
        header.addColumn(columns[i].name, (int)i + 1, columns[i].width, 30, 10000, flags);
    header.setStretchToFitActive(true);
    addAndMakeVisible(table);
    addAndMakeVisible(toolbar);
}

PreferencesTablePage::~PreferencesTablePage()
{
    // The page's own parts are gone by now: the table asks it nothing more.
    table.listener = nullptr;
    table.setModel(nullptr);
}

void PreferencesTablePage::lookAndFeelChanged()
{
    colour = mainColour;
    repaint();
}

void PreferencesTablePage::resized()
{
    toolbar.setBounds(0, 0, getWidth(), toolbar.getHeight());
    table.setBounds(0, toolbar.getHeight(), getWidth(), getHeight() - toolbar.getHeight());
}

void PreferencesTablePage::paintRowBackground(juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll(textColour);
}

void PreferencesTablePage::cellClicked(int row, int, const juce::MouseEvent&)
{
    selectedRow = row;
}

void PreferencesTablePage::paintCellText(juce::Graphics& g, const juce::String& text, int width, int height,
                                         bool selected)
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
