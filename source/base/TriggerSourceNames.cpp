/*
 * Fills the table of translated trigger source names; a name's position is its source code, so 7
 * gives "Encoder Wing".
 */
#include "base/TriggerSourceNames.h"

juce::StringArray TalvoTriggerSourceNames;

void loadTriggerSourceNames()
{
    static const char* const names[] = {
        "Source undefined", "Keyboard",   "MIDI",    "Audio", "Delay", "Clock", "Wing",
        "Encoder Wing",     "Fader Wing", "Key Wing"};
    juce::StringArray translated;
    for (auto* name : names)
        translated.add(juce::translate(name));
    TalvoTriggerSourceNames.swapWith(translated);
}
