#pragma once

#include "database/ShowFileProbe.h"

#include <juce_core/juce_core.h>

#include <functional>

// What opening a show needs from the rest of the program. The main window
// provides the real one; tests provide a fake.
class ShowOpenHost
{
public:
    virtual ~ShowOpenHost() = default;

    // A show is open and the engine has at least one layer.
    virtual bool showIsPlaying() = 0;
    // The framework's chooser for one existing file; an empty file when cancelled.
    virtual juce::File chooseShowFile(const juce::File& startFolder) = 0;
    virtual juce::File fixtureLibraryFile() = 0;
    // Closes the show windows, the database connection and the fixture proxies.
    virtual void closeAllDocuments() = 0;
    virtual void setCurrentShowPath(const juce::String& path) = 0;
    // Opens the checked, current-version file as the show database (foreign keys,
    // temporary copies, the attached library); false when that fails.
    virtual bool openShowDatabase(const juce::File& show, const juce::File& library) = 0;
    // Fixture proxies, fonts, colours, event mappings, script engine, snapping,
    // library and device windows, window positions.
    virtual void loadShowIntoSystem() = 0;
    virtual void setWindowTitle(const juce::String& title) = 0;
    // The patch hint for an empty show, outputs, audio and MIDI.
    virtual void startShow() = 0;

    virtual juce::String getSetting(const juce::String& key) = 0;
    virtual void setSetting(const juce::String& key, const juce::String& value) = 0;
    // A setting made from the value before it, as the settings file holds that value
    // when it is saved (the other program may have changed it meanwhile).
    virtual void changeSetting(const juce::String& key,
                               const std::function<juce::String(const juce::String&)>& change)
    {
        setSetting(key, change(getSetting(key)));
    }
};

// The open sequence with its boxes, built on the checks of ShowFileProbe.
class ShowFileOpener : public ShowFileProbe
{
public:
    // Where a file chooser starts: the preferred folder (the documents folder when
    // none is given), or the nearest existing folder above it.
    static juce::File chooserFolder(const juce::String& preferred);

    // The whole open sequence: locate, check, confirm, upgrade, open, bring the
    // program onto the show. True when the show is open.
    static bool open(juce::File file, ShowOpenHost& host);
};
