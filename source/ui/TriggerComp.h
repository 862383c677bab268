#pragma once

#include "ui/ColouredBox.h"
#include "ui/TriggerPage.h"

// One page of the trigger dialog: "Click to learn", the trigger's text and "Forget".
// The keyboard page also takes the keys pressed while the dialog has the focus.
class TriggerComp : public ColouredBox, public juce::Button::Listener, public juce::KeyListener
{
public:
    TriggerComp(int source, const std::vector<DbModel*>& items, bool allowMidiRanges = false);
    ~TriggerComp() override;

    void doLoad() { page.load(); }
    void doSave() { page.save(); }

    void buttonClicked(juce::Button* button) override;
    // The component's own key handling stays as it is; keys come here as a listener.
    using ColouredBox::keyPressed;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void resized() override;
    void lookAndFeelChanged() override;

    TriggerPage page;
    // Children, deleted with the box.
    juce::TextButton* learnButton;
    juce::TextEditor* textField;
    juce::TextButton* forgetButton;

private:
    void pageChanged();

    bool listeningToKeys = false;
};
