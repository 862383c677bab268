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

    // A translation file holds a few hundred lines; anything larger is not one.
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

    // Loads the translation named `name` (file name without extension) as the
    // current translation; an empty name, a name leading out of the folder, a
    // missing, unreadable or oversized file, or one that is not a regular file
    // leaves the program untranslated.
    static void loadTranslation(const juce::String& name);

    // Refills the source and action name tables, tells the command manager and logs the language.
    static void initGUI();

    JUCE_DECLARE_SINGLETON(Languages, false)
};
