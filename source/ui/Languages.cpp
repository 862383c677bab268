#include "ui/Languages.h"

#include "base/AppPaths.h"
#include "base/RegularFile.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "ui/CommandManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>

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

juce::String unescaped(const juce::String& text)
{
    return text.replace("\\\"", "\"")
        .replace("\\\'", "\'")
        .replace("\\t", "\t")
        .replace("\\r", "\r")
        .replace("\\n", "\n");
}

juce::File languagesFolder()
{
    return AppPaths::supportFolder().getChildFile("Languages");
}

// The translation in JUCE's format, read line by line as JUCE reads it. JUCE's own
// reader searches its table once for each line (minutes for a few hundred thousand
// lines); here each line is looked up in a map and the table filled in one pass.
// A line cut off before its translation's quotes ("Text, or "Text" alone), which
// JUCE's reader follows past the end of the line, translates nothing.
std::unique_ptr<juce::LocalisedStrings> translationFromText(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text);
    const auto holding =
        std::count_if(lines.begin(), lines.end(),
                      [](const juce::String& line) { return line.containsNonWhitespaceChars(); });
    if (holding > Languages::maxLines)
    {
        TermMsg("The translation file holds more than " + juce::String(Languages::maxLines) +
                " lines; it was not loaded");
        lines.clear();
    }
    std::unordered_map<juce::String, juce::String> entries;
    // JUCE's reader takes the last language line, and tidies its whole list of country
    // codes again for each countries line, which costs their square: the header is read
    // here, each line once.
    juce::String languageLine;
    juce::StringArray countries;
    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();
        if (!trimmed.startsWithChar('"'))
        {
            if (trimmed.startsWithIgnoreCase("language:"))
                languageLine = trimmed;
            else if (trimmed.startsWithIgnoreCase("countries:") &&
                     countries.size() < Languages::maxCountryCodes)
                for (const auto& token : juce::StringArray::fromTokens(trimmed.substring(10).trim(), true))
                    if (const auto code = token.trim();
                        code.isNotEmpty() && countries.size() < Languages::maxCountryCodes)
                        countries.add(code);
            continue;
        }
        const int close = closingQuote(trimmed, 1);
        if (close < 0)
            continue;
        const auto original = unescaped(trimmed.substring(1, close));
        if (original.isEmpty())
            continue;
        const int opening = closingQuote(trimmed, close + 1);
        if (opening < 0)
            continue;
        // A translation whose closing quote is missing runs to the line's end.
        const int end = closingQuote(trimmed, opening + 1);
        const auto translated = unescaped(trimmed.substring(opening + 1, end < 0 ? trimmed.length() : end));
        if (translated.isNotEmpty())
            entries[original] = translated; // the last line for a text wins, as in JUCE's reader
    }
    auto strings = std::make_unique<juce::LocalisedStrings>(languageLine, false);
    // The object's own tables, which JUCE hands out as const only; they are not const.
    const_cast<juce::StringPairArray&>(strings->getMappings()).addUnorderedMap(entries);
    const_cast<juce::StringArray&>(strings->getCountryCodes()).swapWith(countries);
    return strings;
}
} // namespace

Languages::~Languages()
{
    clearSingletonInstance();
}

juce::Array<juce::File> Languages::getLanguageFiles()
{
    // A link is listed only when it leads to a regular file inside the folder, and no
    // linked folder is entered.
    const auto folder = languagesFolder();
    juce::Array<juce::File> files;
    for (const auto& file :
         folder.findChildFiles(juce::File::findFiles, true, "*.language", juce::File::FollowSymlinks::no))
    {
        std::error_code error;
        const auto resolved = RegularFile::resolvedInside(folder, file);
        if (resolved != juce::File() &&
            std::filesystem::is_regular_file(resolved.getFullPathName().toStdString(), error))
            files.add(file);
    }
    return files;
}

void Languages::loadTranslation(const juce::String& name)
{
    if (name.isEmpty())
    {
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        return;
    }
    // The file the Language menu offers under this name: start-up and the menu list
    // the same files.
    for (const auto& file : getLanguageFiles())
        if (file.getFileNameWithoutExtension() == name)
            return loadTranslationFile(file);
    loadTranslationFile({});
}

void Languages::loadTranslationFile(const juce::File& file)
{
    // The name comes from the settings file and the file from the user's folder: it
    // must not lead out of the folder (nor through a link), nor be a fifo or a device
    // that would hold the reader.
    const auto resolved =
        file == juce::File() ? juce::File() : RegularFile::resolvedInside(languagesFolder(), file);
    const bool fit = resolved != juce::File() && RegularFile::isReadable(resolved, maxFileBytes);
    juce::LocalisedStrings::setCurrentMappings(
        translationFromText(fit ? textFromFile(resolved) : juce::String()).release());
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
