#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether a text button shows its whole text: laid out in the area and with the
// font its look and feel draws it with (at most two lines, squeezed no further
// than the framework's fitting allows), every character of the text is placed and
// none gave way to an ellipsis.
inline bool buttonTextFits(juce::TextButton& button)
{
    const auto font = button.getLookAndFeel().getTextButtonFont(button, button.getHeight());
    const int yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    const int corner = juce::jmin(button.getHeight(), button.getWidth()) / 2;
    const int indent = juce::jmin(juce::roundToInt(font.getHeight() * 0.6f), 2 + corner / 2);
    const int width = button.getWidth() - 2 * indent;
    if (width <= 0)
        return false;
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, button.getButtonText(), (float)indent, (float)yIndent, (float)width,
                         (float)(button.getHeight() - 2 * yIndent), juce::Justification::centred, 2);
    juce::String shown;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        shown += juce::String::charToString(glyphs.getGlyph(i).getCharacter());
    return shown.removeCharacters(" \n") == button.getButtonText().removeCharacters(" ");
}

// Whether a label shows its whole text, laid out as its look and feel draws it: in
// the area inside its border, on as many lines as the area's height holds.
inline bool labelTextFits(juce::Label& label)
{
    const auto font = label.getLookAndFeel().getLabelFont(label);
    const auto area = label.getLookAndFeel().getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return label.getText().isEmpty();
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, label.getText(), (float)area.getX(), (float)area.getY(),
                         (float)area.getWidth(), (float)area.getHeight(), label.getJustificationType(),
                         juce::jmax(1, (int)((float)area.getHeight() / font.getHeight())),
                         label.getMinimumHorizontalScale());
    juce::String shown;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        shown += juce::String::charToString(glyphs.getGlyph(i).getCharacter());
    return shown.removeCharacters(" \n") == label.getText().removeCharacters(" \n");
}
