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

    // Every "*.language" file below the support folder's "Languages" folder, in its
    // sub-folders too: regular files, and links that lead to one inside the folder.
    static juce::Array<juce::File> getLanguageFiles();

    // A translation file holds a few hundred lines; anything larger is not one.
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;
    // Lines that hold anything (a blank line is no line here).
    static constexpr int maxLines = 10000;
    // The country codes a translation names: there are fewer countries than this.
    static constexpr int maxCountryCodes = 256;

    // Loads the translation named `name` (file name without extension) as the current
    // translation: the first file getLanguageFiles lists under that name, as the
    // Language menu offers it. An empty name drops the translation.
    static void loadTranslation(const juce::String& name);

    // Makes the file the current translation: the one reader of translation files.
    // A file outside the Languages folder (also through a link), missing, unreadable,
    // oversized, of more than maxLines lines or not a regular file gives an empty
    // translation (every text stays as it is); lines cut off before their translation
    // are left out. The cost grows linearly with the file.
    static void loadTranslationFile(const juce::File& file);

    // Refills the source and action name tables, tells the command manager and logs the language.
    static void initGUI();

    JUCE_DECLARE_SINGLETON(Languages, false)
};
