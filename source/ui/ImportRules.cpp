/*
 * Holds the import window's decisions and texts as functions without state, so they can be used
 * without any window. ImportTreeItem asks which levels open and when opening needs a fetch,
 * passing in its own fetched flag. ImportPanel asks what a click selects and takes its box and
 * report texts from here.
 */
#include "ui/ImportRules.h"

bool ImportRules::mightContainSubItems(ImportTreeType level)
{
    return level == ImportTreeType::root || level == ImportTreeType::manufacturer;
}

bool ImportRules::fetchesOnOpen(ImportTreeType level, bool nowOpen, bool fetched)
{
    return level == ImportTreeType::manufacturer && nowOpen && !fetched;
}

bool ImportRules::clickSelectsFixture(ImportTreeType level)
{
    return level == ImportTreeType::fixture;
}

FixtureLibraryLogin ImportRules::loginFrom(int dialogResult, const juce::String& name,
                                           const juce::String& password)
{
    if (dialogResult != logInResult)
        return {};
    // Blanks at either end are dropped from the password as well as the name, while blanks inside
    // are kept.
    return {name.trim(), password.trim()};
}

juce::String ImportRules::confirmationText(const juce::String& manufacturer, const juce::String& fixture)
{
    return juce::translate("Import") + " " + manufacturer + " : " + fixture + "\n\n" +
           juce::translate("Do you want to continue?");
}

juce::String ImportRules::failureText(const juce::String& host)
{
    return juce::translate("Failed contacting ") + host +
           juce::translate(", please check you have a working internet connection and try again.");
}

juce::String ImportRules::skippedText(const juce::String& manufacturer, const juce::String& fixture,
                                      const juce::StringArray& skipped)
{
    // The empty result is what makes ImportPanel::showSkipped() hide the report.
    if (skipped.isEmpty())
        return {};
    return juce::translate("Imported") + " " + manufacturer + " : " + fixture + " " +
           juce::translate("without these records:") + "\n" + skipped.joinIntoString("\n");
}
