#include "cuelists/TimelineAudioLane.h"

#include "base/PromptService.h"
#include "base/RegularFile.h"
#include "base/TermMsg.h"
#include "cuelists/AudioFiles.h"
#include "cuelists/MediaFolder.h"
#include "cuelists/TimelineLayout.h"
#include "database/AudioEventModel.h"
#include "database/CuelistModel.h"
#include "database/TalvoDatabase.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

void TimelineAudioLane::reload(int cuelistId)
{
    // The file playing goes on through a reload (a rebuild after every edit) as long
    // as its event is still there.
    const int playingId = current != nullptr ? current->id : 0;
    current = nullptr;
    thumbnailCache.clear();
    events.clear();
    if (cuelistId != 0)
        read(cuelistId);
    for (auto& e : events)
        if (playingId != 0 && e->id == playingId)
            current = e.get();
    if (current == nullptr)
    {
        audio.unload();
        if (state == 1)
            state = 0;
    }
}

void TimelineAudioLane::unloadAll()
{
    audio.unload();
    current = nullptr;
    events.clear();
    thumbnailCache.clear();
}

void TimelineAudioLane::read(int cuelistId)
{
    const auto media = MediaFolder::ofOpenShow();
    if (media.getFolder().isDirectory())
        MediaCopy::removeLeftBehind(media.getFolder());
    for (const auto& row : CuelistModel(cuelistId).getAudioEvents())
    {
        // A stored name that would lead out of the media folder is not followed.
        const auto stored = row.getStringField("Path");
        // A link there is followed only while it stays inside the folder.
        const auto resolved = media.resolve(stored);
        const juce::File file =
            resolved && RegularFile::resolvedInside(media.getFolder(), *resolved) != juce::File()
                ? *resolved
                : juce::File();
        const auto fileName =
            stored.fromLastOccurrenceOf("/", false, false).fromLastOccurrenceOf("\\", false, false);
        if (!file.existsAsFile())
            PromptService::showMessage("Could not find media file",
                                       TRANS("Audio file '$1' not found.").replace("$1", fileName) + "\n\n" +
                                           TRANS("Please copy this file manually into the media folder:") +
                                           "\n\n" + media.getFolder().getFullPathName());
        events.push_back(std::make_unique<TimelineAudioEvent>(row.id, file, fileName,
                                                              row.getIntField("StartTimeMs"),
                                                              row.getIntField("LengthMs"), thumbnailCache));
    }
}

int TimelineAudioLane::eventAtTime(int timeMs) const
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i]->start <= timeMs && timeMs < events[i]->start + events[i]->length)
            return (int)i;
    return -1;
}

void TimelineAudioLane::loadFile(const juce::File& file)
{
    if (events.empty())
        return;
    audio.load(file);
}

void TimelineAudioLane::positionTransport(int timeMs, int speed)
{
    if (current != nullptr && audio.sampleRate() > 0.0)
        audio.setPositionSeconds(TimelineLayout::transportSeconds(timeMs, speed, current->start));
}

void TimelineAudioLane::stateStep(int timeMs, CuelistState layerState, bool seek, int speed)
{
    const int found = eventAtTime(timeMs);
    auto* e = found >= 0 ? events[(size_t)found].get() : nullptr;
    if (e != current)
    {
        current = e;
        if (e != nullptr)
        {
            loadFile(e->file);
            positionTransport(timeMs, speed);
        }
        else if (!events.empty())
        {
            audio.stop();
            state = 0;
        }
    }
    if (seek && current != nullptr)
        positionTransport(timeMs, speed);

    if (layerState == cuelistReset)
    {
        if (!events.empty())
        {
            audio.stop();
            current = nullptr;
            state = 0;
        }
    }
    else if (layerState == cuelistRunning)
    {
        if (current != nullptr)
        {
            if (state != 1 && !audio.isPlaying() && audio.hasSource())
                audio.start();
            state = 1;
        }
    }
    else if (layerState == cuelistPaused || layerState == cuelistWaitingForTrigger)
    {
        if (!events.empty())
        {
            audio.stop();
            current = nullptr;
        }
        state = 2;
    }
}

void TimelineAudioLane::runningStep(int nowMs, int speed)
{
    if (events.empty())
        return;
    if (state == 1 && audio.isPlaying())
        return;
    if (state == 1)
    {
        current = nullptr;
        state = 0;
    }
    const int found = eventAtTime(nowMs);
    if (found >= 0)
    {
        current = events[(size_t)found].get();
        loadFile(current->file);
        // The clock is past the event's start by the time a tick sees it (or it was
        // jumped into): the file starts where the clock is, not at its beginning.
        positionTransport(nowMs, speed);
        audio.start();
        state = 1;
    }
    else
    {
        current = nullptr;
        audio.stop();
        state = 0;
    }
}

void TimelineAudioLane::draw(juce::Graphics& g, juce::Rectangle<int> a,
                             const std::vector<std::pair<int, int>>& boxes, int selected, int dropX,
                             int dropWidth)
{
    if (events.empty())
    {
        g.setColour(textColour.withAlpha((juce::uint8)0x80));
        g.setFont(AppFonts::arial(defFontSz));
        g.drawText(TRANS("drag/drop audio files here"), a.getX(), a.getY(), a.getWidth(), 50,
                   juce::Justification::centred);
    }
    else
    {
        for (size_t i = 0; i < events.size() && i < boxes.size(); ++i)
        {
            auto& e = *events[i];
            const juce::Rectangle<int> box(boxes[i].first, a.getY() + 5, boxes[i].second, 40);
            g.setColour((int)i == selected ? juce::Colour(0xffffff00).withAlpha((juce::uint8)0x80)
                                           : lighterColour);
            g.fillRoundedRectangle(box.toFloat(), 6.0f);
            g.setColour(darkestColour.withAlpha((juce::uint8)0xb2));
            e.thumbnail.drawChannels(g, box, 0.0, e.length / 1000.0, 1.0f);
            g.setColour(textColour);
            g.setFont(AppFonts::arial(defFontSz));
            g.drawText(e.name, box.getX() + 5, box.getY(), 1000, 40, juce::Justification::centredLeft, true);
        }
    }
    if (dropX != -1)
    {
        g.setColour(juce::Colour(0xffffff00).withAlpha((juce::uint8)0x80));
        g.fillRoundedRectangle((float)dropX, (float)(a.getY() + 5), (float)dropWidth, 40.0f, 6.0f);
    }
}

TimelineAudioLane::~TimelineAudioLane()
{
    // Deleting a copy stops it and removes what it wrote.
    for (const auto& copy : copies)
        sayDropLost(copy->getSource());
}

void TimelineAudioLane::sayDropLost(const juce::File& source)
{
    TermMsg("The audio file '" + source.getFileName() +
            "' was not added: its timeline closed before the file was copied into the media folder.");
}

void TimelineAudioLane::addDroppedFile(int cuelistId, const juce::File& source, int startMs,
                                       std::function<void()> placed, std::function<bool()> closed)
{
    if (!AudioFiles::read(source))
    {
        refuseUnsupported();
        return;
    }
    // A show another program holds would refuse the event's row: nothing is copied
    // for it.
    if (auto* db = TalvoDatabase::getInstanceWithoutCreating();
        db != nullptr && db->refuseForAnotherProgram())
        return;
    const auto media = MediaFolder::ofOpenShow();
    juce::File destination;
    const auto prepared =
        media.isValid() ? media.prepareCopy(source, destination) : MediaFolder::CopyResult::folderFailed;
    // The row, once the file is in the folder of the show that is still open: its
    // length is that of the file the folder holds under the name, whichever drop
    // brought it.
    const auto place = [cuelistId, startMs, folder = media.getFolder(),
                        placed](MediaFolder::CopyResult result, const juce::File& file)
    {
        if (result == MediaFolder::CopyResult::folderFailed)
            PromptService::showMessage(TRANS("Error"), TRANS("Could not create folder to store audio files"));
        else if (result == MediaFolder::CopyResult::copyFailed)
            PromptService::showMessage(TRANS("Error"), TRANS("Failed copying audio file"));
        else if (MediaFolder::ofOpenShow().getFolder() == folder)
        {
            const auto facts = AudioFiles::read(file);
            AudioEventModel row;
            if (facts)
                row.createAudioEvent(cuelistId, file.getFileName(), 1.0f, 0, 0, startMs, facts->lengthMs);
            // A drop refused here (the row refused as another program took the show
            // meanwhile) leaves no copy of its own behind for a later drop of the name
            // to take.
            if (row.id == 0 && result == MediaFolder::CopyResult::copied)
                file.deleteFile();
            if (!facts)
                refuseUnsupported();
            if (row.id != 0)
                placed();
        }
    };
    if (prepared != MediaFolder::CopyResult::folderFailed)
        MediaCopy::removeLeftBehind(media.getFolder());
    if (prepared != MediaFolder::CopyResult::copied)
    {
        place(prepared, destination);
        return;
    }
    // Another drop of that name is still being copied: as for a name the folder
    // already holds, this one takes the file that copy brings, once it is there (or
    // copies its own when that copy came to nothing).
    if (auto* holder = MediaCopy::holding(destination))
    {
        ++waiting;
        holder->whenReleased(
            [this, alive = std::weak_ptr<bool>(alive), cuelistId, source, startMs, placed, closed]
            {
                if (alive.lock() == nullptr)
                {
                    sayDropLost(source);
                    return;
                }
                --waiting;
                if (closed && closed())
                    sayDropLost(source);
                else
                    addDroppedFile(cuelistId, source, startMs, placed, closed);
            });
        return;
    }
    // The copy's result comes through the message loop, after it is in the list.
    auto self = std::make_shared<const MediaCopy*>(nullptr);
    auto copy = std::make_unique<MediaCopy>(
        source, destination,
        [this, place, source, destination, self, closed](MediaFolder::CopyResult result)
        {
            // Taken out of the list first: the message boxes below run
            // their own loop.
            std::unique_ptr<MediaCopy> done;
            for (auto it = copies.begin(); it != copies.end(); ++it)
                if (it->get() == *self)
                {
                    done = std::move(*it);
                    copies.erase(it);
                    break;
                }
            if (closed && closed())
            {
                // The file this copy brought goes with it.
                if (result == MediaFolder::CopyResult::copied)
                    destination.deleteFile();
                sayDropLost(source);
                return;
            }
            place(result, destination);
        });
    *self = copy.get();
    copies.push_back(std::move(copy));
}

void TimelineAudioLane::refuseUnsupported()
{
    PromptService::showMessage(TRANS("Unsupported audio file"),
                               TRANS("Sorry, that audio format is not supported. Ombra supports WAV & AIFF "
                                     "(with PCM encoding), Ogg Vorbis, FLAC or CAF (on OSX only)"),
                               PromptRequest::Icon::info);
}
