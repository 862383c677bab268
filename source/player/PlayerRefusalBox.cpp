/*
 * Holds the TypedNumber refusal listener slot from construction to destruction and passes each
 * refused text on to a message box.
 */
#include "player/PlayerRefusalBox.h"

#include "base/PromptService.h"

#include <juce_events/juce_events.h>

PlayerRefusalBox::PlayerRefusalBox()
{
    TypedNumber::setRefusalListener(this);
}

PlayerRefusalBox::~PlayerRefusalBox()
{
    TypedNumber::setRefusalListener(nullptr);
}

void PlayerRefusalBox::typedTextRefused(const juce::String& line)
{
    // The line is captured by value, because the reference may be gone by the time the message
    // loop runs this.
    juce::MessageManager::callAsync([line] { PromptService::showMessage(juce::translate("Error"), line); });
}
