/*
 * Draws buttons, toggles, sliders, tabs, alert boxes and property rows in the scheme's colours,
 * and installs that drawing as JUCE's default look. loadLookAndFeel works out the scheme first and
 * then builds the look, because the constructor copies the scheme colours into JUCE's colour ids;
 * several paint methods also read the scheme's globals directly. The show control look draws
 * through the same base methods, but hands them to a picture cache as painters, along with keys
 * describing what they would draw. Such a key has to cover whatever changes the drawing, so a new
 * input to the button painting needs a place in the key too.
 */
#include "ui/TalvoLookAndFeel.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include "base/TermMsg.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/SliderTextBox.h"
#include "ui/SnapWindow.h"

// Owned by loadLookAndFeel and deleteLookAndFeel, which create and delete it; null before the
// first load and after the delete.
TalvoLookAndFeel* lf = nullptr;

namespace
{
juce::Colour brighterBy(juce::Colour c, float amount)
{
    const float f = 1.0f / (1.0f + amount);
    auto ch = [f](juce::uint8 x) { return static_cast<juce::uint8>(255.0f - (255.0f - x) * f); };
    return juce::Colour(ch(c.getRed()), ch(c.getGreen()), ch(c.getBlue()), c.getAlpha());
}

// The counterpart towards black: each channel is multiplied by 1 / (1 + amount), so with 0.4 a
// channel of 100 becomes 71. Black stays black and the alpha is kept.
juce::Colour darkerBy(juce::Colour c, float amount)
{
    const float f = 1.0f / (1.0f + amount);
    auto ch = [f](juce::uint8 x) { return static_cast<juce::uint8>(x * f); };
    return juce::Colour(ch(c.getRed()), ch(c.getGreen()), ch(c.getBlue()), c.getAlpha());
}

// Halves each channel of the scheme's darkest colour with integer division (65 gives 32). The
// alpha is set outright, to full when enabled and to 0x33, a fifth, when disabled. backgroundKey
// includes darkestColour because this outline depends on it.
juce::Colour halvedOutline(bool enabled)
{
    const auto d = darkestColour;
    return juce::Colour(static_cast<juce::uint8>(d.getRed() / 2), static_cast<juce::uint8>(d.getGreen() / 2),
                        static_cast<juce::uint8>(d.getBlue() / 2),
                        static_cast<juce::uint8>(enabled ? 0xff : 0x33));
}

bool enabledWithParents(const juce::Component& c)
{
    return c.isEnabled(); // isEnabled already folds in the parents
}

// Beeping console lines play the look and feel's alert sound on the message thread.
struct AlertSoundBeeper : ConsoleBeeper
{
    void playAlertSound() override
    {
        // Looks up the default look and feel when the sound is played, not when the line is
        // printed, so a call still queued while the look is replaced uses the one installed by
        // then.
        auto play = [] { juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound(); };
        // Asks for the manager without creating it, since a console line may come from a thread
        // that must not become the message thread. With no manager there is no sound.
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && mm->isThisTheMessageThread())
            play();
        else if (mm != nullptr)
            juce::MessageManager::callAsync(play);
    }
} alertSoundBeeper;
} // namespace

// Reads the scheme's globals at the moment of the call, so the result is a snapshot: a table made
// before the scheme is recalculated keeps the old colours.
std::vector<std::pair<int, juce::Colour>> TalvoLookAndFeel::schemeColourTable()
{
    using namespace juce;
    return {
        {TextButton::buttonColourId, darkestColour},
        {TextButton::textColourOffId, textColour},
        {TextButton::textColourOnId, textColour},
        {TextButton::buttonOnColourId, complementColour},
        {AlertWindow::backgroundColourId, darkerColour},
        {AlertWindow::textColourId, textColour},
        {AlertWindow::outlineColourId, darkestColour},
        {Slider::textBoxBackgroundColourId, darkestColour},
        {Slider::backgroundColourId, darkestColour},
        {Slider::thumbColourId, lighterColour},
        {Slider::textBoxTextColourId, textColour},
        {Slider::textBoxOutlineColourId, Colour(0x00000000)},
        {Label::textColourId, textColour},
        {CaretComponent::caretColourId, textColour},
        {TextEditor::backgroundColourId, darkestColour},
        {TextEditor::textColourId, textColour},
        {TextEditor::highlightColourId, Colour(0x80808080)},
        {TextEditor::highlightedTextColourId, textColour},
        {TextEditor::focusedOutlineColourId, lightestColour},
        {ToggleButton::textColourId, textColour},
        {ComboBox::backgroundColourId, darkestColour},
        {ComboBox::textColourId, textColour},
        {ComboBox::outlineColourId, darkestColour},
        {ComboBox::buttonColourId, darkestColour},
        {ComboBox::arrowColourId, lightestColour},
        {ScrollBar::thumbColourId, lightestColour},
        {ColourSelector::backgroundColourId, mainColour},
        {TabbedComponent::backgroundColourId, mainColour},
        {Toolbar::backgroundColourId, mainColour},
        {Toolbar::labelTextColourId, textColour},
        {TreeView::backgroundColourId, mainColour},
        {TreeView::linesColourId, textColour},
        {ListBox::outlineColourId, lightestColour},
        {ListBox::backgroundColourId, mainColour},
    };
}

TalvoLookAndFeel::TalvoLookAndFeel()
{
    // setColour stores a copy in this object. A changed scheme therefore reaches these ids only
    // through a new object, which is why loadLookAndFeel builds one each time.
    for (const auto& [id, colour] : schemeColourTable())
        setColour(id, colour);
}

TalvoLookAndFeel::~TalvoLookAndFeel() = default;

// Paints from back to front: shadow, gradient fill, outline. The hover flag is ignored, so
// backgroundKey can leave it out; if hovering ever changes the look here, the key has to carry it.
void TalvoLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& colour, bool, bool isDown)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const bool enabled = enabledWithParents(button);
    // The inset of one pixel on each side leaves room for the outline and for the shadow, which
    // falls one pixel lower. The jmax keeps a button less than two pixels wide or high from giving
    // a negative size.
    const juce::Rectangle<float> box(1.0f, 1.0f, (float)juce::jmax(0, w - 2), (float)juce::jmax(0, h - 2));

    juce::Path path;
    path.addRoundedRectangle(box, 3.0f);
    juce::DropShadow(juce::Colour(0x20000000), 1, {0, 1}).drawForPath(g, path);

    auto base = colour;
    // Only a button that is not toggled on brightens while pressed. backgroundKey repeats this
    // condition, and the two must stay the same or a cached picture would show the wrong state.
    if (isDown && !button.getToggleState())
        base = brighterBy(base, 0.4f);
    auto top = base;
    auto bottom = darkerBy(base, 0.4f);
    if (!enabled)
    {
        // withAlpha replaces the alpha instead of scaling it, so a disabled button is a fifth
        // opaque even if its colour was already translucent.
        top = top.withAlpha((juce::uint8)0x33);
        bottom = bottom.withAlpha((juce::uint8)0x33);
    }
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, (float)h, false));
    g.fillRoundedRectangle(box, 3.0f);

    g.setColour(halvedOutline(enabled));
    g.drawRoundedRectangle(box, 3.0f, 1.0f);
}

// LookAndFeel_V2::drawButtonText asks this method for its font, so the size chosen here is what
// the button shows, whatever the button's height.
juce::Font TalvoLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return AppFonts::arial(defFontSz);
}

void TalvoLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isMouseOver,
                                      bool isDown)
{
    LookAndFeel_V2::drawButtonText(g, button, isMouseOver, isDown);
}

void TalvoLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver,
                                        bool isDown)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    if (button.hasKeyboardFocus(true))
    {
        g.setColour(button.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, w, h);
    }

    // The tick box grows with the button up to a limit. At height 24, size is min(15, 18) = 15 and
    // tick is 16.5, placed at y = 3.75; at height 16, size is 12 and tick is 13.2.
    const float size = juce::jmin(15.0f, h * 0.75f);
    const float tick = size * 1.1f;
    drawTickBox(g, button, 4.0f, (h - tick) * 0.5f, tick, tick, button.getToggleState(), button.isEnabled(),
                isMouseOver, isDown);

    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(AppFonts::arial(defFontSz));
    // Has to follow setColour, which would otherwise replace the reduced opacity with the colour's
    // own.
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    const int tickWidth = static_cast<int>(tick);
    // The text starts just right of the tick area: with a tick of 16.5 that area spans 4 to 20.5,
    // and the text begins at 16 + 5 = 21. Its width of w - 23 then ends two pixels before the
    // right edge.
    g.drawFittedText(button.getButtonText(), tickWidth + 5, 0, w - tickWidth - 7, h,
                     juce::Justification::centredLeft, 10);
}

void TalvoLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                   float h, bool ticked, bool isEnabled, bool isMouseOver, bool isDown)
{
    // The sphere takes 70% of the width, at the left edge and centred vertically, which leaves
    // room for the tick to reach out beyond it. For w = h = 16.5 it is 11.55 across and starts
    // 2.475 below y.
    const float boxSize = w * 0.7f;
    auto base = component.findColour(juce::TextButton::buttonColourId)
                    .withMultipliedAlpha(isEnabled ? 1.0f : 0.5f)
                    .withMultipliedSaturation(1.3f);
    // Pressed is tested before hover, as a pressed button normally has the mouse over it too and
    // should get the stronger contrast.
    if (isDown)
        base = base.contrasting(0.2f);
    else if (isMouseOver)
        base = base.contrasting(0.1f);
    drawGlassSphere(g, x, y + (h - boxSize) * 0.5f, boxSize, base,
                    isEnabled ? ((isDown || isMouseOver) ? 1.1f : 0.5f) : 0.3f);

    if (ticked)
    {
        juce::Path tickPath;
        tickPath.startNewSubPath(1.5f, 3.0f);
        tickPath.lineTo(3.0f, 6.0f);
        tickPath.lineTo(6.0f, 0.0f);
        g.setColour(isEnabled ? textColour : textColour.withAlpha((juce::uint8)0x80));
        // The tick is laid out on a 9 by 9 grid and scaled to the area: at w = 16.5 the factor is
        // 1.83, so its right tip at x = 6 lands 11 pixels from the left. JUCE transforms the
        // points before stroking, so the line stays 2.5 thick at any size.
        g.strokePath(tickPath, juce::PathStrokeType(2.5f),
                     juce::AffineTransform::scale(w / 9.0f, h / 9.0f).translated(x, y));
    }
}

void TalvoLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                    const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto bg = alert.findColour(juce::AlertWindow::backgroundColourId);
    g.setGradientFill(juce::ColourGradient(brighterBy(bg, 0.1f), 0.0f, 0.0f, darkerBy(bg, 0.1f), 0.0f,
                                           (float)alert.getHeight(), false));
    g.fillAll();

    int iconSpaceUsed = 0;
    const int iconWidth = 80;
    // The icon is at most 130 pixels, less in a low window. With extra components or more than two
    // buttons it is also held to the text height plus 50, so that it stays clear of what lies
    // below: a text area 40 high gives 90.
    int iconSize = juce::jmin(iconWidth + 50, alert.getHeight() + 20);
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin(iconSize, textArea.getHeight() + 50);
    // Moves the icon up and left by a tenth of its size, so it is partly cut off by the window's
    // corner. A size of 90 starts at -9, -9.
    const juce::Rectangle<int> iconRect(iconSize / -10, iconSize / -10, iconSize, iconSize);

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::uint32 colour;
        char character;
        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            colour = 0x55ff5555;
            character = '!';
            icon.addTriangle((float)iconRect.getX() + (float)iconRect.getWidth() * 0.5f,
                             (float)iconRect.getY(), (float)iconRect.getRight(), (float)iconRect.getBottom(),
                             (float)iconRect.getX(), (float)iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners(5.0f);
        }
        else
        {
            // Any type other than warning and info ends up as the question mark.
            const bool info = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon;
            colour = info ? 0x605555ffu : 0x40b69900u;
            character = info ? 'i' : '?';
            icon.addEllipse(iconRect.toFloat());
        }
        juce::GlyphArrangement ga;
        ga.addFittedText(juce::Font((float)iconRect.getHeight() * 0.9f, juce::Font::bold),
                         juce::String::charToString((juce::juce_wchar)(juce::uint8)character),
                         (float)iconRect.getX(), (float)iconRect.getY(), (float)iconRect.getWidth(),
                         (float)iconRect.getHeight(), juce::Justification::centred, false);
        // Adds the letter's outline to the same path as the shape. With the even-odd rule set on
        // the next line, the letter becomes a hole through which the background shows; with
        // non-zero winding it could be filled over and vanish.
        ga.createPath(icon);
        icon.setUsingNonZeroWinding(false);
        g.setColour(juce::Colour(colour));
        g.fillPath(icon);
        // The text moves right by a fixed 80 pixels, not by the icon's size, and loses the same
        // width below so that its right edge stays in place. Without an icon it keeps the whole
        // area.
        iconSpaceUsed = iconWidth;
    }

    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    textLayout.draw(g, juce::Rectangle<int>(textArea.getX() + iconSpaceUsed, textArea.getY(),
                                            textArea.getWidth() - iconSpaceUsed, textArea.getHeight())
                           .toFloat());
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    g.drawRect(0, 0, alert.getWidth(), alert.getHeight());
}

juce::Font TalvoLookAndFeel::getAlertWindowFont()
{
    return AppFonts::arial(defFontSz);
}

juce::Font TalvoLookAndFeel::getPopupMenuFont()
{
    return AppFonts::arial(defFontSz);
}

juce::Font TalvoLookAndFeel::getMenuBarFont(juce::MenuBarComponent&, int, const juce::String&)
{
    return AppFonts::arial(defFontSz);
}

juce::Font TalvoLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return AppFonts::arial(defFontSz);
}

juce::Font TalvoLookAndFeel::getLabelFont(juce::Label&)
{
    return AppFonts::arial(defFontSz);
}

void TalvoLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const juce::Rectangle<float> box((float)x, (float)y, (float)width, (float)height);
    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    g.fillRoundedRectangle(box, 3.0f);

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        const auto thumb = slider.findColour(juce::Slider::thumbColourId);
        juce::ColourGradient gradient(brighterBy(thumb, 0.4f), (float)x, (float)y, darkerBy(thumb, 0.4f),
                                      (float)x, (float)height, false);
        // The extra stops repeat the end colours, so the first and last tenth stay flat and the
        // blend happens between them.
        gradient.addColour(0.1, brighterBy(thumb, 0.4f));
        gradient.addColour(0.9, darkerBy(thumb, 0.4f));
        g.setGradientFill(gradient);
        g.fillRoundedRectangle((float)x, (float)y, sliderPos - (float)x, (float)height, 3.0f);
    }
    else
    {
        // The other styles draw their track and thumb with the look's separate methods, on top of
        // the rounded box already filled.
        drawLinearSliderBackground(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                   slider);
        drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    }

    // Drawn last so that neither the bar nor the thumb covers the outline.
    g.setColour(halvedOutline(enabledWithParents(slider)));
    g.drawRoundedRectangle(box, 3.0f, 1.0f);
}

// The base class creates the label and the slider that asked for it takes ownership, so nothing
// here keeps or deletes it.
juce::Label* TalvoLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = LookAndFeel_V2::createSliderTextBox(slider);
    label->setFont(AppFonts::arial(defFontSz));
    SliderTextBox::selectAllOnDoubleClick(*label);
    return label;
}

void TalvoLookAndFeel::drawTabButtonText(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                         bool isMouseDown)
{
    auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();
    // From here on, length runs along the text and depth across it. A vertical tab with a text
    // area of 20 by 80 has length 80 and depth 20, and the text is laid out as if horizontal, then
    // rotated.
    if (button.getTabbedButtonBar().isVertical())
        std::swap(length, depth);

    auto font = AppFonts::arial(defFontSz);
    font.setUnderline(button.hasKeyboardFocus(false));

    juce::AffineTransform t;
    switch (button.getTabbedButtonBar().getOrientation())
    {
    case juce::TabbedButtonBar::TabsAtLeft:
        // Turned a quarter left, the text runs upwards, so its origin goes to the bottom left
        // corner. Tabs on the right turn the other way and run downwards from the top right
        // corner.
        t = t.rotated(juce::MathConstants<float>::pi * -0.5f).translated(area.getX(), area.getBottom());
        break;
    case juce::TabbedButtonBar::TabsAtRight:
        t = t.rotated(juce::MathConstants<float>::pi * 0.5f).translated(area.getRight(), area.getY());
        break;
    default:
        t = t.translated(area.getX(), area.getY());
        break;
    }

    juce::Colour col;
    // A front tab without a front text colour set falls through to the ordinary tab text colour;
    // if that is not set either, the text contrasts with the tab's background.
    if (button.isFrontTab() && (button.isColourSpecified(juce::TabbedButtonBar::frontTextColourId) ||
                                isColourSpecified(juce::TabbedButtonBar::frontTextColourId)))
        col = findColour(juce::TabbedButtonBar::frontTextColourId);
    else if (button.isColourSpecified(juce::TabbedButtonBar::tabTextColourId) ||
             isColourSpecified(juce::TabbedButtonBar::tabTextColourId))
        col = findColour(juce::TabbedButtonBar::tabTextColourId);
    else
        col = button.getTabBackgroundColour().contrasting();

    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    g.setColour(col.withMultipliedAlpha(alpha));
    g.setFont(font);
    g.addTransform(t);
    // Allows one line for each 12 pixels of depth but at least one: a depth of 20 gives one line,
    // 30 gives two.
    g.drawFittedText(button.getButtonText().trim(), 0, 0, (int)length, (int)depth,
                     juce::Justification::centred, juce::jmax(1, ((int)depth) / 12));
}

void TalvoLookAndFeel::drawPropertyPanelSectionHeader(juce::Graphics& g, const juce::String& name,
                                                      bool isOpen, int width, int height)
{
    // The open/close box is three quarters of the height with equal margins. At height 22, box is
    // 16, indent is 3 and the text starts at 16 + 6 + 2 = 24.
    const int box = (3 * height) / 4;
    const int indent = (height - box) / 2;
    drawTreeviewPlusMinusBox(g, juce::Rectangle<float>((float)indent, (float)indent, (float)box, (float)box),
                             juce::Colours::white, isOpen, false);
    const int textX = box + 2 * indent + 2;
    g.setColour(textColour);
    g.setFont(AppFonts::arial(defFontSz));
    g.drawText(name, textX, 0, width - textX - 4, height, juce::Justification::centredLeft, true);
}

void TalvoLookAndFeel::drawPropertyComponentBackground(juce::Graphics& g, int width, int height,
                                                       juce::PropertyComponent&)
{
    g.setColour(darkerColour);
    // Leaves the bottom row of pixels unpainted, so the panel behind shows as a dividing line
    // between properties.
    g.fillRect(0, 0, width, height - 1);
}

void TalvoLookAndFeel::drawPropertyComponentLabel(juce::Graphics& g, int, int,
                                                  juce::PropertyComponent& component)
{
    g.setColour(textColour.withMultipliedAlpha(component.isEnabled() ? 1.0f : 0.6f));
    g.setFont(AppFonts::arial(defFontSz));
    const auto r = getPropertyComponentContentPosition(component);
    // The label fills the space left of the property's content: with content at x = 100 it runs
    // from 3 to 98, and a long name may wrap to a second line.
    g.drawFittedText(component.getName(), 3, r.getY(), r.getX() - 5, r.getHeight(),
                     juce::Justification::centredLeft, 2);
}

// Keeps the font between calls, as it is needed for each button drawn, and makes it again only
// when showControlFontSz has changed. The new font then reaches the text drawing and the cell keys
// on the next paint.
juce::Font ShowControlLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    if (buttonFontSize != showControlFontSz)
    {
        buttonFont = AppFonts::arial(showControlFontSz);
        buttonFontSize = showControlFontSz;
    }
    return buttonFont;
}

juce::uint64 ShowControlLookAndFeel::backgroundKey(const juce::Button& button, juce::Colour colour,
                                                   bool isDown)
{
    // The colour, the pressed look, enabled, the outline.
    const bool pressed = isDown && !button.getToggleState();
    // The upper 32 bits hold the colour with its alpha, bits 2 to 25 the outline's source colour,
    // bit 1 pressed and bit 0 enabled. The source's alpha is masked off because halvedOutline
    // ignores it. For colour 0xff102030 and a darkest colour of 0xff000001, pressed and enabled,
    // the key is 0xff10203000000007.
    return ((juce::uint64)colour.getARGB() << 32) |
           ((juce::uint64)(darkestColour.getARGB() & 0xffffffu) << 2) | (pressed ? 2u : 0u) |
           (enabledWithParents(button) ? 1u : 0u);
}

// Makes the same choice as LookAndFeel_V2::drawButtonText, which paints the text: on or off colour
// by toggle state, at half alpha when disabled. It has to keep matching that method, since this
// value is what the picture cache is told.
juce::Colour ShowControlLookAndFeel::textColourOf(const juce::TextButton& button)
{
    return button
        .findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                            : juce::TextButton::textColourOffId)
        .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
}

void ShowControlLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                  const juce::Colour& colour, bool isMouseOver, bool isDown)
{
    pictures.drawBackground(
        g, button, backgroundKey(button, colour, isDown),
        [&](juce::Graphics& pg)
        { TalvoLookAndFeel::drawButtonBackground(pg, button, colour, isMouseOver, isDown); });
}

void ShowControlLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isMouseOver,
                                            bool isDown)
{
    pictures.drawText(g, button, getTextButtonFont(button, button.getHeight()), textColourOf(button),
                      [&](juce::Graphics& pg)
                      { TalvoLookAndFeel::drawButtonText(pg, button, isMouseOver, isDown); });
}

// Draws background, text and overlay as one picture under one key. textColour goes only into the
// key, while the painter takes the text colour from the button, so callers must pass the colour
// the button really has. In the same way, overlays that look different need different overlayKey
// values.
void ShowControlLookAndFeel::drawCell(juce::Graphics& g, juce::TextButton& button, juce::Colour colour,
                                      juce::Colour textColour, bool isMouseOver, bool isDown, int overlayKey,
                                      const CellPictureCache::Painter& overlay)
{
    CellPictureCache::CellKey key;
    key.background = backgroundKey(button, colour, isDown);
    key.textColour = textColour.withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f).getARGB();
    // Bits 0 and 1 hold the connected edges, because JUCE's button text indents depend on them;
    // overlayKey sits above. A cell connected only on the right with overlayKey 3 gives 2 | 12 =
    // 14.
    key.flags =
        (button.isConnectedOnLeft() ? 1 : 0) | (button.isConnectedOnRight() ? 2 : 0) | (overlayKey << 2);
    key.text = button.getButtonText();
    key.font = getTextButtonFont(button, button.getHeight());
    pictures.drawCell(g, button, key,
                      [&](juce::Graphics& pg)
                      {
                          TalvoLookAndFeel::drawButtonBackground(pg, button, colour, isMouseOver, isDown);
                          TalvoLookAndFeel::drawButtonText(pg, button, isMouseOver, isDown);
                          overlay(pg);
                      });
}

// Starts from LookAndFeel_V2 instead of the parent class, so the double-click handling is attached
// once and the show control font is the only one set. The font size is read when the box is
// created.
juce::Label* ShowControlLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = LookAndFeel_V2::createSliderTextBox(slider);
    label->setFont(AppFonts::arial(showControlFontSz));
    SliderTextBox::selectAllOnDoubleClick(*label);
    return label;
}

// Can be called again to apply a changed scheme: the old look is removed and a new one built from
// the new colours.
void loadLookAndFeel()
{
    calculateColourScheme();
    if (lf != nullptr)
    {
        // JUCE must let go of the old object before it is deleted, or its default would point to
        // freed memory. Until the new one is set, JUCE falls back to its own look.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        delete lf;
        lf = nullptr;
    }
    lf = new TalvoLookAndFeel();
    // Every window on the desktop gets lookAndFeelChanged and repaints.
    juce::LookAndFeel::setDefaultLookAndFeel(lf);
    setConsoleBeeper(&alertSoundBeeper);
}

// Undoes loadLookAndFeel in reverse: the beeper is detached first, then JUCE's default is cleared,
// and only then is the object deleted. A call with nothing loaded returns at once, so repeating it
// does no harm.
void deleteLookAndFeel()
{
    if (lf == nullptr)
        return;
    setConsoleBeeper(nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    delete lf;
    lf = nullptr;
}
