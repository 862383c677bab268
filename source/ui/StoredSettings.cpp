#include "ui/StoredSettings.h"

#include "base/AppPaths.h"
#include "base/RegularFile.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "base/XmlChecks.h"
#include "ui/CommandManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Drops the stored values JUCE could not read back (see XmlChecks.h); true when
// there were any.
bool dropUnreadableValues(juce::XmlElement& document)
{
    juce::Array<juce::XmlElement*> unreadable;
    for (auto* value : document.getChildWithTagNameIterator("VALUE"))
        if (auto* first = value->getFirstChildElement(); first != nullptr && !writableOnOneLine(*first))
            unreadable.add(value);
    for (auto* value : unreadable)
        document.removeChildElement(value, true);
    return !unreadable.isEmpty();
}

// JUCE's reader copies an attribute's text again at every character reference in it,
// so a long value of many escaped line breaks costs the square of its length before
// the gate could drop it as too long: such a setting (written as JUCE writes one, a
// VALUE tag that closes itself) is taken out of the text before the reader sees it.
// Returns the names of those taken out.
juce::StringArray dropLongValueTags(std::string& text)
{
    juce::StringArray dropped;
    for (size_t start = text.find("<VALUE"); start != std::string::npos; start = text.find("<VALUE", start))
    {
        size_t at = start + 6, longest = 0;
        char quote = 0;
        size_t opened = 0;
        for (; at < text.size(); ++at)
        {
            const char c = text[at];
            if (quote != 0)
            {
                if (c == quote)
                {
                    longest = std::max(longest, at - opened);
                    quote = 0;
                }
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
                opened = at + 1;
            }
            else if (c == '>')
                break;
        }
        if (at >= text.size())
            break;
        if (longest > StoredSettings::maxValueBytes && text[at - 1] == '/')
        {
            const auto tag = text.substr(start, at + 1 - start);
            const auto name = tag.find(" name=\"");
            const auto nameEnd = name == std::string::npos ? name : tag.find('"', name + 7);
            dropped.add(nameEnd == std::string::npos
                            ? juce::String()
                            : textFromUtf8(tag.data() + name + 7, std::min<size_t>(nameEnd - name - 7, 100)));
            text.erase(start, at + 1 - start);
        }
        else
            start = at + 1;
    }
    return dropped;
}

// A file JUCE's reader must not be given (see XmlChecks.h) keeps nothing readable:
// it is moved aside, never deleted, and the program starts from no settings.
void setAside(const juce::File& file)
{
    const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable").getNonexistentSibling();
    // A rename only: JUCE's move copies when the rename fails, and the copy would open
    // the file (a fifo would hold the start for good).
    if (std::rename(file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
        TermMsg("The settings file could not be read; it was set aside as " + aside.getFullPathName());
    else
        TermMsg("The settings file " + file.getFullPathName() + " could not be read nor set aside");
}

// JUCE's XML reader trusts the settings file's bytes and reads past its buffer on
// broken UTF-8 (a crash mid-write, another program): such a file, or one with the
// markup above, is first written back as checked text, which keeps every setting
// that was whole. A file too large, too deeply nested or of too many settings for
// the reader is set aside.
void cleanSettingsFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return;
    juce::MemoryBlock bytes;
    if (file.getSize() > static_cast<juce::int64>(maxXmlBytes))
        return setAside(file);
    if (!file.loadFileAsData(bytes))
        return;
    const auto text = documentFromUtf8(bytes);
    auto clean = withoutUnsafeMarkup(text.toStdString());
    for (const auto& key : dropLongValueTags(clean))
        TermMsg("A setting that could not be read was left out: " + key);
    if (!isReadableXml(clean))
        return setAside(file);
    auto document = parseCheckedXml(textFromUtf8(clean));
    // JUCE reads the settings in with a search of those read so far for each one.
    if (document != nullptr && document->getNumChildElements() > StoredSettings::maxEntries)
        return setAside(file);
    if (document != nullptr && document->hasTagName("PROPERTIES") && dropUnreadableValues(*document))
    {
        document->writeTo(file);
        return;
    }
    if (clean.size() == bytes.getSize() && std::memcmp(clean.data(), bytes.getData(), clean.size()) == 0)
        return;
    file.replaceWithData(clean.data(), clean.size());
}

// The settings file as JUCE keeps it, with every value that changes while the program
// runs put through the same gate as the values read at start. JUCE parses each value
// again when it writes the file, so an unchecked value could hang the writer or leave
// a file the next start cannot read.
class CheckedPropertiesFile : public juce::PropertiesFile
{
public:
    using juce::PropertiesFile::PropertiesFile;

    // The values as loaded count as checked: the start-up pass in flush sees to them.
    void markAllChecked()
    {
        const juce::ScopedLock lock(getLock());
        checked = getAllProperties();
    }

protected:
    // Called by every write (set, remove, add), under the set's lock.
    void propertyChanged() override
    {
        auto& all = getAllProperties();
        juce::StringArray left;
        for (int i = 0; i < all.size(); ++i)
        {
            const auto& key = all.getAllKeys()[i];
            const auto& value = all.getAllValues()[i];
            // An unchanged value shares its text with the checked copy, at the same place
            // unless a key before it went.
            if (i < checked.size() && checked.getAllKeys()[i] == key &&
                checked.getAllValues()[i].getCharPointer() == value.getCharPointer())
                continue;
            if (const auto storable = StoredSettings::storableValue(value); !storable)
                left.add(key);
            else if (*storable != value)
                all.set(key, *storable);
        }
        for (const auto& key : left)
        {
            TermMsg("A setting that could not be stored was left out: " + key.substring(0, 100));
            all.remove(juce::StringRef(key));
        }
        checked = all;
        juce::PropertiesFile::propertyChanged();
    }

private:
    juce::StringPairArray checked;
};
} // namespace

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

    auto file = AppPaths::settingsFile();
    file.getParentDirectory().createDirectory();
    // Opening a fifo waits for a writer, and a device never ends: only a regular file
    // (behind any links) is read, judged before anything opens it.
    if (file.exists() && !RegularFile::isRegular(file))
    {
        setAside(file);
        if (file.exists())
            file = juce::File(); // no settings, and nothing written
    }
    cleanSettingsFile(file);
    auto checkedFile = std::make_unique<CheckedPropertiesFile>(file, fileOptions());
    checkedFile->markAllChecked();
    props = std::move(checkedFile);
    const auto loaded = props->getAllProperties();
    for (int i = 0; i < loaded.size(); ++i)
    {
        const auto& value = loaded.getAllValues()[i];
        if (const auto storable = storableValue(value); !storable)
        {
            TermMsg("A setting that could not be read was left out: " +
                    loaded.getAllKeys()[i].substring(0, 100));
            props->removeValue(loaded.getAllKeys()[i]);
        }
        else if (*storable != value)
            props->setValue(loaded.getAllKeys()[i], *storable);
    }

    recentFiles.restoreFromString(props->getValue("recentFiles"));
    recentFiles.removeNonExistentFiles();

    swatchColours.clear();
    for (int i = 0; i < numSwatches; ++i)
    {
        const auto text = props->getValue("swatchColour" + juce::String(i), "0");
        swatchColours.add(juce::Colour(static_cast<juce::uint32>(text.getHexValue32())));
    }
}

std::optional<juce::String> StoredSettings::storableValue(const juce::String& value)
{
    if (value.getNumBytesAsUTF8() > maxValueBytes)
        return std::nullopt;
    // Plain text (a path, a number) is never taken for XML: it is stored as it is.
    if (!value.trimStart().startsWithChar('<'))
        return value;
    const auto text = value.toStdString();
    const auto safe = withoutUnsafeMarkup(text);
    if (!nestsWithin(safe, maxValueDepth))
        return std::nullopt;
    const auto stored = safe == text ? value : textFromUtf8(safe);
    if (const auto xml = juce::parseXML(stored); xml != nullptr && !writableOnOneLine(*xml))
        return std::nullopt;
    return stored;
}

bool StoredSettings::keepsAsItIs(const juce::String& value)
{
    const auto storable = storableValue(value);
    if (!storable || *storable != value)
        return false;
    const auto xml = juce::parseXML(value);
    return xml == nullptr ||
           xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()) == value;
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
