/*
 * Connects two buttons and a read-only text field to a TriggerPage, which holds the trigger state.
 * Clicks and key presses go to the page; its `onChange` comes back to `pageChanged`, which
 * refreshes the text and starts or stops listening for keys.
 */
#include "ui/TriggerComp.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

TriggerComp::TriggerComp(int source, const std::vector<DbModel*>& items, bool allowMidiRanges)
    : ColouredBox(darkerColour), page(source, items, allowMidiRanges),
      learnButton(new juce::TextButton(juce::translate("Click to learn"))), textField(new juce::TextEditor()),
      forgetButton(new juce::TextButton(juce::translate("Forget")))
{
    learnButton->addListener(this);
    forgetButton->addListener(this);
    textField->setReadOnly(true);
    textField->setFont(AppFonts::arial(defFontSz, true));
    addAndMakeVisible(learnButton);
    addAndMakeVisible(textField);
    addAndMakeVisible(forgetButton);
    setWantsKeyboardFocus(true);
    page.onChange = [this] { pageChanged(); };
}

TriggerComp::~TriggerComp()
{
    // The page is a member and is destroyed after this body, so its callback into this object is
    // cut first.
    page.onChange = nullptr;
    if (listeningToKeys)
        removeKeyListener(this);
}

void TriggerComp::buttonClicked(juce::Button* button)
{
    if (button == learnButton)
        page.toggleLearning();
    else if (button == forgetButton)
        page.forget();
}

bool TriggerComp::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // A taken key ends the learning, so `pageChanged` has already removed this listener when the
    // call returns. Keys not taken travel on.
    return page.takeKey(
        {key.getKeyCode(), key.getModifiers().getRawFlags(), (int32_t)key.getTextCharacter()});
}

void TriggerComp::pageChanged()
{
    textField->setText(page.getText(), false);
    // Keys reach the page only while it waits for one.
    const bool wantKeys = page.isLearning() && page.getSource() == triggerKeyboard;
    // Acts only when the wish changes, so a repeated notification neither adds the listener twice
    // nor grabs the focus again.
    if (wantKeys && !listeningToKeys)
    {
        addKeyListener(this);
        grabKeyboardFocus();
    }
    else if (!wantKeys && listeningToKeys)
        removeKeyListener(this);
    listeningToKeys = wantKeys;
}

void TriggerComp::resized()
{
    learnButton->setBounds(30, 30, 80, 20);
    textField->setBounds(120, 30, 200, 20);
    forgetButton->setBounds(30, 60, 80, 20);
}

void TriggerComp::lookAndFeelChanged()
{
    colour = darkerColour;
    repaint();
}
