#pragma once

#include "base/TriggerSourceNames.h"

#include <juce_core/juce_core.h>

// The display names of remote-control actions, indexed by code, in the language in
// force when Languages::initGUI last ran (TalvoTriggerSourceNames likewise).
extern juce::StringArray TalvoActionNames;

// The translation files that can be chosen, and the refill of the name tables.
class Languages
{
public:
    Languages() = default;
    ~Languages();

    // Every "*.language" file below the support folder's "Languages" folder.
    static juce::Array<juce::File> getLanguageFiles();

    // Loads the translation named `name` (file name without extension) as the
    // current translation; an empty name, a missing or unreadable file leaves the
    // program untranslated.
    static void loadTranslation(const juce::String& name);

    // Refills the source and action name tables, tells the command manager and logs the language.
    static void initGUI();

    JUCE_DECLARE_SINGLETON(Languages, false)
};
