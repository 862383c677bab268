#pragma once

#include "ui/CellPictureCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The program's look: LookAndFeel_V2 with the scheme colours and bold Arial.
class TalvoLookAndFeel : public juce::LookAndFeel_V2
{
public:
    TalvoLookAndFeel();
    ~TalvoLookAndFeel() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool isMouseOver, bool isDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool isMouseOver, bool isDown) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    juce::Font getAlertWindowFont() override;
    juce::Font getPopupMenuFont() override;
    juce::Font getMenuBarFont(juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getLabelFont(juce::Label&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;
    void drawTabButtonText(juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawPropertyPanelSectionHeader(juce::Graphics&, const juce::String& name, bool isOpen, int width,
                                        int height) override;
    void drawPropertyComponentBackground(juce::Graphics&, int width, int height,
                                         juce::PropertyComponent&) override;
    void drawPropertyComponentLabel(juce::Graphics&, int width, int height,
                                    juce::PropertyComponent&) override;

    // The colour ids the constructor sets from the scheme, in order, with the colours.
    static std::vector<std::pair<int, juce::Colour>> schemeColourTable();
};

// The Show Control window's variant: larger button and slider-box fonts. Its grids
// hold up to thousands of cells, so button backgrounds and labels are drawn from
// pictures kept per size, colour and state (the same drawing as the base class).
class ShowControlLookAndFeel : public TalvoLookAndFeel
{
public:
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool isMouseOver, bool isDown) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isDown) override;
    // A grid cell as TextButton::paintButton draws it, then `overlay` (whose look
    // `overlayKey` names), all from one kept picture and inside the cell's bounds.
    // `colour` and `textColour` are the button's colours for its toggle state.
    void drawCell(juce::Graphics&, juce::TextButton&, juce::Colour colour, juce::Colour textColour,
                  bool isMouseOver, bool isDown, int overlayKey, const CellPictureCache::Painter& overlay);

    const CellPictureCache& getPictures() const { return pictures; }

private:
    // What the base background drawing reads besides the size.
    static juce::uint64 backgroundKey(const juce::Button&, juce::Colour colour, bool isDown);
    // The label colour the base drawing picks.
    static juce::Colour textColourOf(const juce::TextButton&);

    CellPictureCache pictures;
    // The button font, made anew only when the size setting changes.
    juce::Font buttonFont;
    float buttonFontSize = 0.0f;
};

// The installed default look and feel; null before the first loadLookAndFeel.
extern TalvoLookAndFeel* lf;

// Recomputes the colour scheme and installs a new TalvoLookAndFeel as default.
void loadLookAndFeel();

// Uninstalls and deletes `lf` (the end of shutdown).
void deleteLookAndFeel();
