#pragma once

#include "cuelists/MediaCopy.h"
#include "cuelists/TimelineAudioEvent.h"
#include "cuelists/TimelineAudioPlayer.h"
#include "engine/EngineObservable.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The audio events of the cuelist a timeline shows: read from the show, drawn as
// boxes with their waveform in the lane below the cues, and played along with the
// layer's clock, one file at a time.
class TimelineAudioLane
{
public:
    TimelineAudioLane() = default;
    // Drops still being copied come to nothing, and the console says so.
    ~TimelineAudioLane();

    // Reads the cuelist's events (none for cuelist 0); the file playing goes on
    // when its event is still there.
    void reload(int cuelistId);
    // Stops and forgets every event.
    void unloadAll();

    const std::vector<std::unique_ptr<TimelineAudioEvent>>& getEvents() const { return events; }
    bool isEmpty() const { return events.empty(); }
    TimelineAudioPlayer& getPlayer() { return audio; }
    int getState() const { return state; }
    // The event playing at that cuelist time, -1 for none.
    int eventAtTime(int timeMs) const;

    // Follows a change of the layer's state; seek: the layer jumped. speed: the
    // engine's master speed (10000 is normal).
    void stateStep(int timeMs, CuelistState layerState, bool seek, int speed);
    // While the layer runs: starts the event the clock has reached at the clock's
    // place in it, stops at its end. speed as for stateStep.
    void runningStep(int nowMs, int speed);

    // Draws the events as boxes (x, width) in the lane; selected: the highlighted
    // event or -1; dropX -1 when no file is dragged over the lane.
    void draw(juce::Graphics& g, juce::Rectangle<int> lane, const std::vector<std::pair<int, int>>& boxes,
              int selected, int dropX, int dropWidth);

    // Copies a dropped file into the show's media folder and adds an event for it at
    // startMs, after a message when the file is refused or can't be copied, or the show
    // is held by another program (then before anything is copied). The copy
    // runs off the message thread: `placed` is called on the message thread once the
    // event's row is there (at once when the folder already holds the file). A drop whose
    // `closed` holds once its file is in (the timeline's window is gone) comes to
    // nothing, as one whose lane is deleted does.
    void addDroppedFile(int cuelistId, const juce::File& source, int startMs, std::function<void()> placed,
                        std::function<bool()> closed = {});
    // Whether a dropped file is still being copied.
    bool isCopying() const { return !copies.empty() || waiting > 0; }

private:
    void read(int cuelistId);
    void loadFile(const juce::File& file);
    void positionTransport(int timeMs, int speed);
    static void refuseUnsupported();
    static void sayDropLost(const juce::File& source);

    // The cache outlives the events' thumbnails that use it.
    juce::AudioThumbnailCache thumbnailCache{20};
    std::vector<std::unique_ptr<TimelineAudioEvent>> events;
    TimelineAudioPlayer audio;
    TimelineAudioEvent* current = nullptr;
    // Drops still being copied; deleting one stops it.
    std::vector<std::unique_ptr<MediaCopy>> copies;
    // Told to drops that wait for another's copy: gone once this lane is.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    int waiting = 0; // drops waiting for another drop's copy of their name
    int state = 0;   // 0 stopped, 1 playing, 2 paused

    JUCE_DECLARE_NON_COPYABLE(TimelineAudioLane)
};
