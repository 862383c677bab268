#pragma once

#include <juce_core/juce_core.h>

// Level of an item in the import window's tree of the online fixture library.
enum class ImportTreeType
{
    root = 0,
    manufacturer = 1,
    fixture = 2
};

// The log-in to the online fixture library; both texts empty when the user declined.
struct FixtureLibraryLogin
{
    juce::String name;
    juce::String password;
};

// What the import window does, apart from drawing it: which items can be opened,
// which opening asks the server, what a click selects, when the import runs, and
// the texts of its boxes.
class ImportRules
{
public:
    // The log-in dialog's button that logs in.
    static constexpr int logInResult = 1;

    // Root and manufacturers show an open button; fixtures are leaves.
    static bool mightContainSubItems(ImportTreeType level);

    // Only a manufacturer being opened for the first time (its fixtures not fetched
    // yet) asks the server; a failed fetch leaves `fetched` false, so opening it again
    // retries.
    static bool fetchesOnOpen(ImportTreeType level, bool nowOpen, bool fetched);

    // A click on a fixture selects it for the import; any other click clears the
    // selection. The import button is enabled exactly while a fixture is selected.
    static bool clickSelectsFixture(ImportTreeType level);

    // The import button asks and imports only with a fixture selected.
    static bool importAsks(bool fixtureSelected) { return fixtureSelected; }

    // Name and password as the dialog left them, trimmed, when "Log In" closed it;
    // empty for "No thanks", Escape or anything else.
    static FixtureLibraryLogin loginFrom(int dialogResult, const juce::String& name,
                                         const juce::String& password);

    // "Import <manufacturer> : <fixture>", a blank line and the question.
    static juce::String confirmationText(const juce::String& manufacturer, const juce::String& fixture);

    // The import window's report of the records an import left out; empty when it left
    // out none.
    static juce::String skippedText(const juce::String& manufacturer, const juce::String& fixture,
                                    const juce::StringArray& skipped);

    // The message of a failed request to the fixture server on `host`.
    static juce::String failureText(const juce::String& host);
};
