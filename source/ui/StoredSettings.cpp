#include "ui/StoredSettings.h"

#include "base/AppPaths.h"
#include "ui/CommandManager.h"

JUCE_IMPLEMENT_SINGLETON(StoredSettings)

StoredSettings::StoredSettings()
{
    recentFiles.setMaxNumberOfItems(10);
    flush();
}

StoredSettings::~StoredSettings()
{
    clearSingletonInstance();
}

juce::PropertiesFile::Options StoredSettings::fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Ombra";
    options.folderName = "Ombra";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

void StoredSettings::flush()
{
    if (props != nullptr)
    {
        props->setValue("recentFiles", recentFiles.toString());

        props->removeValue("keyMappings");
        if (commandManager != nullptr)
            if (auto xml = commandManager->getKeyMappings()->createXml(true))
                props->setValue("keyMappings",
                                xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()));

        for (int i = 0; i < swatchColours.size(); ++i)
            props->setValue("swatchColour" + juce::String(i),
                            juce::String::toHexString(static_cast<int>(swatchColours[i].getARGB())));

        props = nullptr; // writes the file if anything changed
    }

    const auto file = AppPaths::settingsFile();
    file.getParentDirectory().createDirectory();
    props = std::make_unique<juce::PropertiesFile>(file, fileOptions());

    recentFiles.restoreFromString(props->getValue("recentFiles"));
    recentFiles.removeNonExistentFiles();

    swatchColours.clear();
    for (int i = 0; i < numSwatches; ++i)
    {
        const auto text = props->getValue("swatchColour" + juce::String(i), "0");
        swatchColours.add(juce::Colour(static_cast<juce::uint32>(text.getHexValue32())));
    }
}

void StoredSettings::writeAndDelete()
{
    // The holder's atomic exchange is its lock-free equivalent of taking it under its lock.
    std::unique_ptr<StoredSettings> settings(singletonHolder.instance.exchange(nullptr));
    if (settings != nullptr)
        settings->flush();
}

juce::PropertiesFile& settingsProps()
{
    return StoredSettings::getInstance()->getProps();
}
