#pragma once

#include "base/TypedNumber.h"

// The player's console is never seen, so a text one of its fields refuses (the grand
// master, the tempo, a fader's level box) is shown in a message box, the way the
// player shows its other messages. The box opens once the field's editor has closed,
// never from inside the reading of the text.
class PlayerRefusalBox : private TypedNumber::RefusalListener
{
public:
    PlayerRefusalBox();
    ~PlayerRefusalBox() override;

private:
    void typedTextRefused(const juce::String& line) override;
};
