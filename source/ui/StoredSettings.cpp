#include "ui/StoredSettings.h"

#include "base/AppPaths.h"
#include "base/RegularFile.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "base/XmlChecks.h"
#include "ui/CommandManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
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

// Whether the user made the file read-only: its mode lets nobody write it (which root
// would write all the same), or it doesn't let this process write it.
bool isReadOnly(const juce::File& file)
{
    const auto name = file.getFullPathName();
    const auto* path = name.toRawUTF8();
    struct stat info
    {
    };
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

// The settings a file holds, as JUCE's properties file reads them, without JUCE's reader
// ever seeing the file's own bytes: it trusts them and reads past its buffer on broken
// UTF-8 (a crash mid-write, another program), and loops or recurses without end on
// some markup. The text is checked first, which keeps every setting that was whole. A
// file too large, too deeply nested or of too many settings for the reader is set
// aside. Nothing when the file is there but can't be read. The file itself is never
// written here.
std::optional<juce::StringPairArray> readSettings(const juce::File& file)
{
    juce::StringPairArray values(false); // keys are told apart by case, as the program's set does
    if (cannotBeRead(file))
        return std::nullopt;
    if (!file.existsAsFile())
        return values;
    juce::MemoryBlock bytes;
    if (file.getSize() > static_cast<juce::int64>(maxXmlBytes))
    {
        setAside(file);
        return values;
    }
    if (!file.loadFileAsData(bytes))
        return std::nullopt;
    const auto text = documentFromUtf8(bytes);
    auto clean = withoutUnsafeMarkup(text.toStdString());
    for (const auto& key : dropLongValueTags(clean))
        TermMsg("A setting that could not be read was left out: " + key);
    if (!isReadableXml(clean))
    {
        setAside(file);
        return values;
    }
    auto document = parseCheckedXml(textFromUtf8(clean));
    // JUCE reads the settings in with a search of those read so far for each one.
    if (document != nullptr && document->getNumChildElements() > StoredSettings::maxEntries)
    {
        setAside(file);
        return values;
    }
    if (document == nullptr || !document->hasTagName("PROPERTIES"))
        return values;
    dropUnreadableValues(*document);
    for (auto* element : document->getChildWithTagNameIterator("VALUE"))
    {
        const auto name = element->getStringAttribute("name");
        if (name.isEmpty())
            continue;
        const auto* first = element->getFirstChildElement();
        values.set(name, first != nullptr
                             ? first->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                             : element->getStringAttribute("val"));
    }
    return values;
}

// Adds one setting to a settings document as JUCE writes it: a value that parses as
// XML as an element, else as an attribute.
void addSetting(juce::XmlElement& document, const juce::String& key, const juce::String& value)
{
    auto* element = document.createNewChildElement("VALUE");
    element->setAttribute("name", key);
    if (auto xml = juce::parseXML(value))
        element->addChildElement(xml.release());
    else
        element->setAttribute("val", value);
}

// The settings file's text holding these settings.
juce::MemoryBlock settingsDocument(const juce::StringPairArray& values)
{
    juce::XmlElement document("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
        addSetting(document, values.getAllKeys()[i], values.getAllValues()[i]);
    const auto text = document.toString();
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

// One setting as JUCE writes it into the file, and what the rest of the file adds
// around the settings; both as the writer makes them.
struct WrittenText
{
    std::string entry;
    size_t around = 0;
};

WrittenText writtenText(const juce::String& key, const juce::String& value)
{
    juce::XmlElement document("PROPERTIES");
    addSetting(document, key, value);
    const auto whole = document.toString().toStdString(); // the format the file is written in
    const auto open = whole.find("<PROPERTIES>") + std::strlen("<PROPERTIES>");
    const auto close = whole.rfind("</PROPERTIES>");
    return {whole.substr(open, close - open), whole.size() - (close - open)};
}

// Whether the next start reads a setting written so: it leaves out a value too long as
// written (see dropLongValueTags).
bool readBackWhole(std::string written)
{
    return dropLongValueTags(written).isEmpty();
}

// What the file adds around its settings.
size_t bytesAroundSettings()
{
    static const size_t bytes = writtenText("k", "v").around;
    return bytes;
}

struct Written
{
    juce::String value; // held, so that the same text is known by its address
    size_t bytes = 0;   // in the file
};
using WrittenSizes = std::map<juce::String, Written>;

// Puts settings through the gate, those not seen before in `written`, and leaves out
// what the file cannot hold for the next start: settings the program doesn't read
// before its own, and of those the largest first, the newest (the last) of equals.
// True when anything changed.
bool fitForFile(juce::StringPairArray& all, WrittenSizes& written, const juce::String& leftOutLine)
{
    juce::StringArray left, tooMuch;
    std::map<juce::String, size_t> bytesOf;
    size_t total = bytesAroundSettings();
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
        const auto text = writtenText(key, *storable).entry;
        if (!readBackWhole(text))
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

// The settings file, held for one save under the lock that every program writing it
// takes: an advisory lock on the file itself, so that two programs saving at once
// each write their changes into what the other wrote. A save puts a new file in the
// old one's place; a lock won on a file that was replaced meanwhile is let go and
// taken again on the file now there.
class HeldSettingsFile
{
public:
    enum class State
    {
        held,   // the file there now, locked
        absent, // nothing there: the file is to be made
        failed  // it can't be opened for writing, or another program holds it too long
    };

    explicit HeldSettingsFile(const juce::File& file)
    {
        const auto name = file.getFullPathName();
        const auto* path = name.toRawUTF8();
        for (int attempt = 0; attempt < maxAttempts; ++attempt)
        {
            fd = ::open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0)
            {
                state = errno == ENOENT ? State::absent : State::failed;
                return;
            }
            if (!locked())
            {
                release();
                return;
            }
            struct stat held
            {
            }, named{};
            if (::fstat(fd, &held) == 0 && ::stat(path, &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
            {
                state = State::held;
                return;
            }
            release();
            if (::stat(path, &named) != 0 && errno == ENOENT)
            {
                state = State::absent;
                return;
            }
        }
    }
    ~HeldSettingsFile() { release(); }
    HeldSettingsFile(const HeldSettingsFile&) = delete;
    HeldSettingsFile& operator=(const HeldSettingsFile&) = delete;

    State state = State::failed;

private:
    // Another program holds the file for one read and write; a holder that keeps it
    // (a stopped process) fails the save after a few seconds, which is said and tried
    // again. A file system without these locks is written unlocked, as before them.
    bool locked()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    static constexpr int lockWaitMs = 5000;
    static constexpr int maxAttempts = 100;
    int fd = -1;
};

// The settings file as the program holds it, with every value that changes while the
// program runs put through the same gate as the values read at start. JUCE parses each
// value again when the file is written, so an unchecked value could hang the writer or
// leave a file the next start cannot read. The file as a whole is kept within what the
// next start reads too: a value grows when written (every character outside plain
// ASCII becomes a reference of up to ten bytes), and settings are added to those read.
//
// Both programs keep this file, each with the settings it read at its start: a save
// writes only what this program changed since it last read or wrote the file (the keys
// it set or removed) into the file as it stands then, so that what the other program
// saved meanwhile stays. JUCE's own reading and writing are not used (it is given no
// file): its reader trusts the file's bytes, and its writer writes the whole set.
class CheckedPropertiesFile : public juce::PropertiesFile
{
public:
    CheckedPropertiesFile(const juce::File& file, const juce::StringPairArray& loaded, const Options& options)
        : juce::PropertiesFile(juce::File(), options), target(file)
    {
        const juce::ScopedLock lock(getLock());
        getAllProperties() = loaded;
        fitForFile(getAllProperties(), written, "A setting that could not be read was left out: ");
        base = getAllProperties();
    }

    ~CheckedPropertiesFile() override
    {
        // What changed is written here, or not at all. The program is ending: a file the
        // other program keeps taking for its own saves is waited for three times as long
        // as a save while running waits, the last try saying when it failed.
        if (needsToBeSaved() && mayWriteOver())
        {
            bool saved = false;
            for (int attempt = 0; attempt < 2 && !saved; ++attempt)
                saved = saveChanges();
            if (!saved)
                saveOrTell();
        }
        setNeedsToBeSaved(false);
    }

    // See StoredSettings::change.
    void change(const juce::String& key, const StoredSettings::Change& step)
    {
        const juce::ScopedLock lock(getLock());
        const auto before = getValue(key);
        auto& pending = changes[key];
        // Set whole since the file was last read or written, or since the last change:
        // the changes are made again from the value it was set to.
        const bool setWhole = pending.steps.empty()
                                  ? base.containsKey(key) != containsKey(key) || base[key] != before
                                  : !pending.holds(getAllProperties(), key);
        if (setWhole)
            pending.steps = {[before](const juce::String&) { return before; }};
        pending.steps.push_back(step);
        const auto value = step(before);
        if (containsKey(key) && value == before)
            propertyChanged(); // written all the same: the file may hold another value
        else
            setValue(key, value);
        pending.present = containsKey(key);
        pending.result = getValue(key);
    }

protected:
    // Called by every write (set, remove, add), under the set's lock.
    void propertyChanged() override
    {
        fitForFile(getAllProperties(), written, "A setting that could not be stored was left out: ");
        juce::PropertiesFile::propertyChanged();
    }

private:
    // The save a few seconds after a change. One held back leaves the timer running:
    // its next beat after the file can be written again saves.
    void timerCallback() override
    {
        if (needsToBeSaved() && mayWriteOver())
            saveOrTell();
    }

    // A file that can't be written (its folder read-only, the disk full) loses what
    // changed unless the operator hears of it: said once, tried again at the next change.
    void saveOrTell()
    {
        if (saveChanges())
        {
            toldNotSaved = false;
            return;
        }
        if (!toldNotSaved)
            TermMsg("Error: the settings could not be saved to " + target.getFullPathName() +
                    "; they are tried again at the next change");
        toldNotSaved = true;
    }

    // A file read at start that can't be read when it is to be written (its mode was
    // changed, or another user's file was put in its place) holds the user's settings
    // all the same, as one that can't be read at start does; so does one the user made
    // read-only. It is left as it is, and the console says so once. A stat and an open,
    // whatever the file's size.
    bool mayWriteOver()
    {
        if (target == juce::File())
            return true;
        if (cannotBeRead(target))
        {
            if (!toldUnreadable)
                TermMsg("The settings file " + target.getFullPathName() +
                        " could not be read when the settings were to be saved; it is left as it is and the "
                        "settings are not saved");
            toldUnreadable = true;
            return false;
        }
        if (isReadOnly(target))
        {
            if (!toldReadOnly)
                TermMsg("The settings file " + target.getFullPathName() +
                        " is read-only; it is left as it is and the settings are not saved");
            toldReadOnly = true;
            return false;
        }
        return true;
    }

    // Writes this program's changes into the file as it stands, under its lock; the
    // whole file through a new one renamed into place. False when it could not be written.
    bool saveChanges()
    {
        const juce::ScopedLock lock(getLock());
        // The framework's save, given no file, writes nothing: it stops the save timer.
        juce::PropertiesFile::save();
        // Compared through maps: the pairs' own lookup searches them all for each key.
        std::map<juce::String, juce::String> before, changed;
        for (int i = 0; i < base.size(); ++i)
            before.emplace(base.getAllKeys()[i], base.getAllValues()[i]);
        juce::StringArray removed;
        const auto& now = getAllProperties();
        std::set<juce::String> kept;
        for (int i = 0; i < now.size(); ++i)
        {
            const auto& key = now.getAllKeys()[i];
            const auto& value = now.getAllValues()[i];
            kept.insert(key);
            if (const auto was = before.find(key); was == before.end() || was->second != value)
                changed.emplace(key, value);
        }
        for (const auto& [key, value] : before)
            if (kept.count(key) == 0)
                removed.add(key);
        // A setting changed from the value before it is changed so again in the file.
        juce::StringArray remade;
        for (const auto& [key, pending] : changes)
            if (pending.holds(now, key))
            {
                remade.add(key);
                changed.erase(key);
            }
        if (target == juce::File() || (changed.empty() && removed.isEmpty() && remade.isEmpty()))
        {
            changes.clear();
            setNeedsToBeSaved(false);
            return true;
        }
        if (!target.getParentDirectory().createDirectory())
            return false;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            // Something put in the file's place that no reader opens is set aside, as at start.
            if (target.exists() && !RegularFile::isRegular(target))
                setAside(target);
            const HeldSettingsFile held(target);
            if (held.state == HeldSettingsFile::State::failed)
                return false;
            auto onDisk = held.state == HeldSettingsFile::State::absent
                              ? std::optional<juce::StringPairArray>(juce::StringPairArray(false))
                              : readSettings(target);
            if (!onDisk)
                return false;
            auto& merged = *onDisk;
            for (const auto& key : removed)
                merged.remove(juce::StringRef(key));
            merged.addMap(changed);
            for (const auto& key : remade)
            {
                auto value = merged[key];
                for (const auto& step : changes[key].steps)
                    value = step(value);
                merged.set(key, value);
            }
            auto sizes = written;
            fitForFile(merged, sizes, "A setting that could not be stored was left out: ");
            const auto document = settingsDocument(merged);
            if (held.state == HeldSettingsFile::State::held ? RegularFile::replaceBeside(target, document)
                                                            : RegularFile::createBeside(target, document))
            {
                base = getAllProperties();
                changes.clear();
                setNeedsToBeSaved(false);
                return true;
            }
            // Another program made the file first: the changes go into that one.
            if (held.state == HeldSettingsFile::State::held || errno != EEXIST)
                return false;
        }
        return false;
    }

    // The changes made from a setting's value since the file was last written, in
    // order; they stand while the setting holds what the last of them left.
    struct PendingChanges
    {
        std::vector<StoredSettings::Change> steps;
        bool present = false;
        juce::String result;
        bool holds(const juce::StringPairArray& settings, const juce::String& key) const
        {
            return !steps.empty() && settings.containsKey(key) == present &&
                   (!present || settings[key] == result);
        }
    };

    const juce::File target;           // none: nothing is written
    juce::StringPairArray base{false}; // the settings as last read or written
    std::map<juce::String, PendingChanges> changes;
    WrittenSizes written;
    bool toldUnreadable = false;
    bool toldReadOnly = false;
    bool toldNotSaved = false;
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
    auto values = file == juce::File() ? std::optional<juce::StringPairArray>(juce::StringPairArray(false))
                                       : readSettings(file);
    if (!values)
    {
        TermMsg("The settings file " + file.getFullPathName() +
                " could not be read; it is left as it is and the settings are not saved");
        file = juce::File();
        values = juce::StringPairArray(false);
    }
    props = std::make_unique<CheckedPropertiesFile>(file, *values, fileOptions());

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

bool StoredSettings::fitsInFile(const juce::String& key, const juce::String& value)
{
    const auto storable = storableValue(value);
    if (!storable)
        return false;
    return readBackWhole(writtenText(key, *storable).entry);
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

void StoredSettings::change(juce::PropertySet& settings, const juce::String& key, const Change& change)
{
    if (auto* checked = dynamic_cast<CheckedPropertiesFile*>(&settings))
        checked->change(key, change);
    else
        settings.setValue(key, change(settings.getValue(key)));
}

juce::PropertiesFile& settingsProps()
{
    return StoredSettings::getInstance()->getProps();
}
