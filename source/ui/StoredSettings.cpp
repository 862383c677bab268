#include "ui/StoredSettings.h"

#include "base/AppPaths.h"
#include "base/RegularFile.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "base/XmlChecks.h"
#include "ui/CommandManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Whether something stands at the path that this process can't look at or read:
// its mode or owner says no, or a folder on the way can't be searched.
bool cannotBeRead(const juce::File& file)
{
    const auto name = file.getFullPathName();
    const auto* path = name.toRawUTF8();
    struct stat info
    {
    };
    if (::stat(path, &info) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    // Only a regular file comes here: opening it can't wait.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

// JUCE's XML reader trusts the settings file's bytes and reads past its buffer on
// broken UTF-8 (a crash mid-write, another program): such a file, or one with the
// markup above, is first written back as checked text, which keeps every setting
// that was whole. A file too large, too deeply nested or of too many settings for
// the reader is set aside. False when the file is there but can't be read.
bool cleanSettingsFile(const juce::File& file)
{
    if (cannotBeRead(file))
        return false;
    if (!file.existsAsFile())
        return true;
    juce::MemoryBlock bytes;
    if (file.getSize() > static_cast<juce::int64>(maxXmlBytes))
    {
        setAside(file);
        return true;
    }
    if (!file.loadFileAsData(bytes))
        return false;
    const auto text = documentFromUtf8(bytes);
    auto clean = withoutUnsafeMarkup(text.toStdString());
    for (const auto& key : dropLongValueTags(clean))
        TermMsg("A setting that could not be read was left out: " + key);
    if (!isReadableXml(clean))
    {
        setAside(file);
        return true;
    }
    auto document = parseCheckedXml(textFromUtf8(clean));
    // JUCE reads the settings in with a search of those read so far for each one.
    if (document != nullptr && document->getNumChildElements() > StoredSettings::maxEntries)
    {
        setAside(file);
        return true;
    }
    if (document != nullptr && document->hasTagName("PROPERTIES") && dropUnreadableValues(*document))
    {
        document->writeTo(file);
        return true;
    }
    if (clean.size() == bytes.getSize() && std::memcmp(clean.data(), bytes.getData(), clean.size()) == 0)
        return true;
    file.replaceWithData(clean.data(), clean.size());
    return true;
}

// One setting as JUCE writes it into the file (a value that parses as XML as an
// element, else as an attribute), and what the rest of the file adds around the
// settings; both as JUCE's own writer makes them.
struct WrittenText
{
    std::string entry;
    size_t around = 0;
};

WrittenText writtenText(const juce::String& key, const juce::String& value)
{
    juce::XmlElement document("PROPERTIES");
    auto* element = document.createNewChildElement("VALUE");
    element->setAttribute("name", key);
    if (auto xml = juce::parseXML(value))
        element->addChildElement(xml.release());
    else
        element->setAttribute("val", value);
    const auto whole = document.toString().toStdString(); // the format the file is written in
    const auto open = whole.find("<PROPERTIES>") + std::strlen("<PROPERTIES>");
    const auto close = whole.rfind("</PROPERTIES>");
    return {whole.substr(open, close - open), whole.size() - (close - open)};
}

// The settings file as JUCE keeps it, with every value that changes while the program
// runs put through the same gate as the values read at start. JUCE parses each value
// again when it writes the file, so an unchecked value could hang the writer or leave
// a file the next start cannot read. The file as a whole is kept within what the next
// start reads too: a value grows when written (every character outside plain ASCII
// becomes a reference of up to ten bytes), and settings are added to those read.
class CheckedPropertiesFile : public juce::PropertiesFile
{
public:
    using juce::PropertiesFile::PropertiesFile;

    ~CheckedPropertiesFile() override
    {
        // What changed is written here, or not at all: the base class would try again.
        if (needsToBeSaved() && mayWriteOver())
            saveOrTell();
        setNeedsToBeSaved(false);
    }

    // Puts the values as loaded through the gate, as values set later are.
    void admitLoaded()
    {
        const juce::ScopedLock lock(getLock());
        if (admit("A setting that could not be read was left out: "))
            juce::PropertiesFile::propertyChanged();
    }

protected:
    // Called by every write (set, remove, add), under the set's lock.
    void propertyChanged() override
    {
        admit("A setting that could not be stored was left out: ");
        juce::PropertiesFile::propertyChanged();
    }

private:
    // The save a few seconds after a change. One held back leaves the timer running:
    // its next beat after the file can be read again saves.
    void timerCallback() override
    {
        if (needsToBeSaved() && mayWriteOver())
            saveOrTell();
    }

    // A file that can't be written (its folder read-only, the disk full) loses what
    // changed unless the operator hears of it: said once, tried again at the next save.
    void saveOrTell()
    {
        if (saveIfNeeded() || getFile() == juce::File())
        {
            toldNotSaved = false;
            return;
        }
        if (!toldNotSaved)
            TermMsg("Error: the settings could not be saved to " + getFile().getFullPathName() +
                    "; they are tried again at the next change");
        toldNotSaved = true;
    }

    // A file read at start that can't be read when it is to be written (its mode was
    // changed, or another user's file was put in its place) holds the user's settings
    // all the same, as one that can't be read at start does: it is left as it is, and
    // the console says so once. A stat and an open, whatever the file's size.
    bool mayWriteOver()
    {
        if (getFile() == juce::File() || !cannotBeRead(getFile()))
            return true;
        if (!toldUnreadable)
            TermMsg("The settings file " + getFile().getFullPathName() +
                    " could not be read when the settings were to be saved; it is left as it is and the "
                    "settings are not saved");
        toldUnreadable = true;
        return false;
    }

    bool toldUnreadable = false;
    bool toldNotSaved = false;

    struct Written
    {
        juce::String value; // held, so that the same text is known by its address
        size_t bytes = 0;   // in the file
    };

    // Checks the values not seen before, and leaves out what the file cannot hold for
    // the next start: settings the program doesn't read before its own, and of those
    // the largest first, the newest of equals. True when anything changed.
    bool admit(const juce::String& leftOutLine)
    {
        auto& all = getAllProperties();
        juce::StringArray left, tooMuch;
        std::map<juce::String, size_t> bytesOf;
        size_t total = around();
        bool changed = false;
        for (int i = 0; i < all.size(); ++i)
        {
            const auto key = all.getAllKeys()[i];
            const auto value = all.getAllValues()[i];
            if (const auto seen = written.find(key);
                seen != written.end() && seen->second.value.getCharPointer() == value.getCharPointer())
            {
                total += seen->second.bytes;
                bytesOf[key] = seen->second.bytes;
                continue;
            }
            const auto storable = StoredSettings::storableValue(value);
            if (!storable)
            {
                left.add(key);
                continue;
            }
            if (*storable != value)
            {
                all.set(key, *storable);
                changed = true;
            }
            auto text = writtenText(key, *storable).entry;
            // The next start leaves out a value too long as written (see dropLongValueTags).
            if (auto copy = text; !dropLongValueTags(copy).isEmpty())
            {
                tooMuch.add(key);
                continue;
            }
            total += text.size();
            bytesOf[key] = text.size();
        }
        for (const auto& key : left)
        {
            TermMsg(leftOutLine + key.substring(0, 100));
            all.remove(juce::StringRef(key));
        }
        for (const auto& key : tooMuch)
            all.remove(juce::StringRef(key));
        if (total > maxXmlBytes || all.size() > StoredSettings::maxEntries)
        {
            struct Candidate
            {
                bool own;
                size_t bytes;
                juce::String key;
            };
            std::vector<Candidate> order;
            for (int i = all.size(); --i >= 0;) // the newest first among equals
            {
                const auto& key = all.getAllKeys()[i];
                order.push_back({StoredSettings::isOwnKey(key), bytesOf[key], key});
            }
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b)
                             { return a.own != b.own ? !a.own : a.bytes > b.bytes; });
            int entries = all.size();
            for (const auto& candidate : order)
            {
                if (total <= maxXmlBytes && entries <= StoredSettings::maxEntries)
                    break;
                tooMuch.add(candidate.key);
                all.remove(juce::StringRef(candidate.key));
                total -= candidate.bytes;
                --entries;
            }
        }
        for (const auto& key : tooMuch)
            TermMsg("A setting that could not be stored was left out: " + key.substring(0, 100));

        written.clear();
        for (int i = 0; i < all.size(); ++i)
            written[all.getAllKeys()[i]] = {all.getAllValues()[i], bytesOf[all.getAllKeys()[i]]};
        return changed || !left.isEmpty() || !tooMuch.isEmpty();
    }

    // What the file adds around its settings.
    static size_t around()
    {
        static const size_t bytes = writtenText("k", "v").around;
        return bytes;
    }

    std::map<juce::String, Written> written;
};
} // namespace

JUCE_IMPLEMENT_SINGLETON(StoredSettings)

StoredSettings::StoredSettings()
{
    recentFiles.setMaxNumberOfItems(10);
    load();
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
    write();
    load();
}

void StoredSettings::write()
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
}

void StoredSettings::load()
{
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
    // A settings file kept elsewhere behind a link is written where the link leads: the
    // framework's save renames a new file into place, which would replace the link.
    if (file != juce::File() && file.isSymbolicLink())
        file = RegularFile::resolved(file);
    // A file the program can't read (its mode, another user's) holds the user's settings
    // all the same: it is left as it is, and nothing is written over it.
    if (file != juce::File() && !cleanSettingsFile(file))
    {
        TermMsg("The settings file " + file.getFullPathName() +
                " could not be read; it is left as it is and the settings are not saved");
        file = juce::File();
    }
    auto checkedFile = std::make_unique<CheckedPropertiesFile>(file, fileOptions());
    checkedFile->admitLoaded();
    props = std::move(checkedFile);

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

bool StoredSettings::isOwnKey(const juce::String& key)
{
    // Every name the two programs read from this file.
    static const juce::StringArray names{"lastShow",       "recentShows",          "recentFiles",
                                         "language",       "guiContrast",          "guiColour",
                                         "fileChooserDir", "bgImageDir",           "fixtureServerUrl",
                                         "keyMappings",    "preferencesWindowPos", "DevicesWindowTab"};
    if (names.contains(key))
        return true;
    const auto number = key.fromFirstOccurrenceOf("swatchColour", false, false);
    return key.startsWith("swatchColour") && number.containsOnly("0123456789") && number.isNotEmpty() &&
           number.getIntValue() < numSwatches && number == juce::String(number.getIntValue());
}

void StoredSettings::writeAndDelete()
{
    // The holder's atomic exchange is its lock-free equivalent of taking it under its lock.
    std::unique_ptr<StoredSettings> settings(singletonHolder.instance.exchange(nullptr));
    // Written, not read again: the program is ending.
    if (settings != nullptr)
        settings->write();
}

juce::PropertiesFile& settingsProps()
{
    return StoredSettings::getInstance()->getProps();
}
