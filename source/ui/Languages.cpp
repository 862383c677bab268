#include "ui/Languages.h"

#include "base/AppPaths.h"
#include "base/RegularFile.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "ui/CommandManager.h"

juce::StringArray TalvoActionNames;

JUCE_IMPLEMENT_SINGLETON(Languages)

namespace
{
const char* const actionTexts[] = {"Action undefined",
                                   "Type on command line",
                                   "Switch focus to main window (cmd line)",
                                   "Show/hide library window",
                                   "Show/hide device browser",
                                   "Show/hide programmer window",
                                   "Show/hide cuelist window",
                                   "Show/hide patch window",
                                   "Show/hide DMX output window",
                                   "Show/hide show control",
                                   "Show Control: Submaster Run/Pause",
                                   "Show Control: Submaster Next",
                                   "Show Control: Submaster Previous",
                                   "Show Control: SET GRAND MASTER",
                                   "Show Control: SET SPEED",
                                   "Show Control: TAP TEMPO",
                                   "Show Control: RESYNC FX",
                                   "Show Control: SET TEMPO (60-187 BPM)",
                                   "Show Control: RESET OUTPUT",
                                   "DMX Output: DIRECT CONTROL",
                                   "DMX Output: CANCEL DIRECT CONTROL"};
// Where the quote that ends a quoted text lies, scanning from `start` (a quote right
// after a backslash is part of the text); -1 when the line ends first.
int closingQuote(const juce::String& line, int start)
{
    juce::juce_wchar last = 0;
    auto t = line.getCharPointer() + start;
    for (int i = start;; ++i)
    {
        const auto c = t.getAndAdvance();
        if (c == 0)
            return -1;
        if (c == '"' && last != '\\')
            return i;
        last = c;
    }
}

// JUCE's reader of translation files looks for the quotes of a line's second text
// past the end of the line when the line stops before them ("Text, or "Text" alone)
// and reads beyond its memory. Such a line translates nothing: it is left out.
juce::String withoutCutOffLines(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text);
    juce::StringArray kept;
    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();
        if (trimmed.startsWithChar('"'))
        {
            const int close = closingQuote(trimmed, 1);
            const bool original = close != 1; // an empty original text is never read further
            if (original && (close < 0 || closingQuote(trimmed, close + 1) < 0))
                continue;
        }
        kept.add(line);
    }
    return kept.joinIntoString("\n");
}
} // namespace

Languages::~Languages()
{
    clearSingletonInstance();
}

juce::Array<juce::File> Languages::getLanguageFiles()
{
    return AppPaths::supportFolder()
        .getChildFile("Languages")
        .findChildFiles(juce::File::findFiles, true, "*.language");
}

void Languages::loadTranslation(const juce::String& name)
{
    if (name.isEmpty())
    {
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        return;
    }
    loadTranslationFile(AppPaths::supportFolder().getChildFile("Languages").getChildFile(name + ".language"));
}

void Languages::loadTranslationFile(const juce::File& file)
{
    // The name comes from the settings file and the file from the user's folder: it
    // must not lead out of the folder, nor be a fifo or a device that would hold the
    // reader.
    const auto folder = AppPaths::supportFolder().getChildFile("Languages");
    const bool fit = file.isAChildOf(folder) && RegularFile::isReadable(file, maxFileBytes);
    juce::LocalisedStrings::setCurrentMappings(
        new juce::LocalisedStrings(fit ? withoutCutOffLines(textFromFile(file)) : juce::String(), false));
}

void Languages::initGUI()
{
    loadTriggerSourceNames();
    juce::StringArray actions;
    for (auto* text : actionTexts)
        actions.add(juce::translate(text));
    TalvoActionNames.swapWith(actions);

    if (commandManager != nullptr)
        commandManager->commandStatusChanged();

    juce::String language = "English";
    if (auto* mappings = juce::LocalisedStrings::getCurrentMappings())
        if (mappings->getLanguageName().isNotEmpty())
            language = mappings->getLanguageName();
    TermMsg(juce::translate("Language set to") + " " + language);
}
