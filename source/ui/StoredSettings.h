#pragma once

#include "base/XmlChecks.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <optional>

// The per-user settings file, shared by ombra and ombra-player: each writes what it
// changed into the file as the other may have left it.
class StoredSettings
{
public:
    static constexpr int numSwatches = 24;
    // The program keeps a few dozen settings; a file of more is not its own.
    static constexpr int maxEntries = 2000;
    // A value that reads as XML is written as elements two levels below the file's
    // root, and the next start reads the file only within maxXmlDepth.
    static constexpr int maxValueDepth = maxXmlDepth - 2;
    // The program's own values are paths, numbers and short lists; the file as a whole
    // must stay within what the next start reads.
    static constexpr size_t maxValueBytes = 64 * 1024;

    // The one gate for values, read at start or written while running: the value as
    // it may be stored (markup JUCE's reader cannot be trusted with left out), or
    // nothing when it cannot be stored so that the file reads back whole.
    static std::optional<juce::String> storableValue(const juce::String& value);
    // Whether the value reads back from the file as it was set: the gate takes it as it
    // is, and JUCE, which writes a value that parses as XML as an element, reads that
    // element back as the same text. A name (of a file to find again) must be.
    static bool keepsAsItIs(const juce::String& value);
    // Whether the setting can stand in the file as it is written there (a value grows
    // when written: a character outside plain ASCII becomes a reference of up to ten
    // bytes), so that the next start reads it back; else it is left out when saved.
    static bool fitsInFile(const juce::String& key, const juce::String& value);
    // Whether the programs read the setting of this name: those are kept before any
    // other when the file can't hold them all.
    static bool isOwnKey(const juce::String& key);

    // A setting whose new value is made from the one before it (a show added to the
    // recent list, the last show named again): the value it gives is set at once, and
    // the save makes the change again on the value the file holds then, under the
    // file's lock, so that what the other program saved there meanwhile is kept. The
    // setting is written at the next save even when the change left it as it was.
    // On a set of another kind it is only set.
    using Change = std::function<juce::String(const juce::String&)>;
    static void change(juce::PropertySet& settings, const juce::String& key, const Change& change);

    StoredSettings();
    ~StoredSettings();

    // Writes our own keys and the file, then loads it again.
    void flush();
    // Writes our own keys and the file, and lets it go.
    void write();

    juce::PropertiesFile& getProps() { return *props; }

    // Recent files (key "recentFiles"); nothing adds to it, it is kept for the file.
    juce::RecentlyOpenedFilesList recentFiles;
    // The colour picker swatches, keys "swatchColour0" .. "swatchColour23".
    juce::Array<juce::Colour> swatchColours;

    // Options of the settings file: XML, written 3 s after a change.
    static juce::PropertiesFile::Options fileOptions();

    // The end of the quit sequence: takes the object out of its holder, writes it
    // and deletes it. Nothing may read or write a key afterwards (until a new one is
    // created on the next use).
    static void writeAndDelete();

    JUCE_DECLARE_SINGLETON(StoredSettings, false)

private:
    // Reads the file (or leaves one it cannot read alone) into a new set.
    void load();
    std::unique_ptr<juce::PropertiesFile> props;
};

// Shorthand for the properties of the settings singleton.
juce::PropertiesFile& settingsProps();
