// The per-user settings file: the input is the file. It is loaded as both programs
// load it at start, the values the program reads are read as it reads them, and a
// value read from the file must read the same after the file is written and loaded
// again.
#include "FuzzSupport.h"

#include "base/AppPaths.h"
#include "base/XmlChecks.h"
#include "ui/ColourScheme.h"
#include "ui/StoredSettings.h"

#include <map>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    const auto config = FuzzSupport::tempFolder().getChildFile("config");
    setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    AppPaths::settingsFile().getParentDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StoredSettings::deleteInstance();
    const auto file = AppPaths::settingsFile();
    if (!file.replaceWithData(data, size))
        FuzzSupport::fail("input not written", file.getFullPathName());

    auto& props = settingsProps();
    calculateColourScheme();
    for (const char* key : {"language", "lastShow", "fixtureServerUrl", "preferencesWindowPos", "bgImageDir"})
        props.getValue(key).length();
    props.getIntValue("DevicesWindowTab", 0);

    // Written out and loaded again: the keys the settings object rewrites aside, each
    // value reads back the same.
    const auto before = props.getAllProperties();
    props.setValue("fuzzWritten", 1); // makes the file be written
    StoredSettings::getInstance()->flush();
    // Looked up in a map: the pairs' own lookup searches them all for each key, which
    // at a realistic file's thousands of values made one input take seconds.
    std::map<juce::String, juce::String> after;
    const auto& written = settingsProps().getAllProperties();
    for (int i = 0; i < written.size(); ++i)
        after[written.getAllKeys()[i]] = written.getAllValues()[i];
    for (int i = 0; i < before.size(); ++i)
    {
        const auto key = before.getAllKeys()[i];
        if (key == "recentFiles" || key == "keyMappings" || key.startsWith("swatchColour"))
            continue;
        // A value that reads as XML is stored as an element and read back in its
        // one-line form (as the key mappings are).
        const auto& value = before.getAllValues()[i];
        const auto xml = parseCheckedXml(value);
        const auto expected = xml != nullptr
                                  ? xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                  : value;
        if (after[key] != expected)
            FuzzSupport::fail("a setting changed on its way through the file", key);
    }
    // A file set aside is not kept from one input to the next.
    for (const auto& aside :
         file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.unreadable*"))
        aside.deleteFile();
    takePendingConsoleText();
    return 0;
}
