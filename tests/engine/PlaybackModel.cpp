#include "PlaybackModel.h"

#include <algorithm>
#include <cctype>
#include <utility>

int PlaybackModel::indexOf(const std::vector<Cue>& cues, int id)
{
    for (size_t i = 0; i < cues.size(); ++i)
        if (cues[i].id == id)
            return (int)i;
    return -1;
}

int PlaybackModel::firstAtOrAfter(const std::vector<Cue>& cues, Number place)
{
    for (size_t i = 0; i < cues.size(); ++i)
        if (cues[i].number >= place)
            return (int)i;
    return -1;
}

int PlaybackModel::lastBefore(const std::vector<Cue>& cues, Number place)
{
    for (int i = (int)cues.size() - 1; i >= 0; --i)
        if (cues[(size_t)i].number < place)
            return i;
    return -1;
}

int PlaybackModel::nextIndex() const
{
    if (list.empty())
        return -1;
    switch (coming)
    {
    case Coming::firstCue:
        return 0;
    case Coming::afterPlaying:
        // The cue after the one on stage, the first after the last. A deleted cue still
        // stands at its number: the cue now there or the first after it comes.
        if (onStage->deleted)
            return std::max(0, firstAtOrAfter(list, onStage->number));
        return (indexOf(list, onStage->id) + 1) % (int)list.size();
    case Coming::named:
        // The cue named; deleted, the cue now at its number or the first after it, the
        // first cue when none is.
        if (namedPlace)
            return std::max(0, firstAtOrAfter(list, *namedPlace));
        return indexOf(list, namedId);
    }
    return 0;
}

int PlaybackModel::nextId() const
{
    const int i = nextIndex();
    return i < 0 ? 0 : list[(size_t)i].id;
}

int PlaybackModel::playingIndex() const
{
    return onStage && !onStage->deleted ? indexOf(list, onStage->id) : -1;
}

std::optional<int> PlaybackModel::levelOnStage() const
{
    // While the cue last loaded holds, the dimmer shows its level: the cue before it
    // faded out while it faded in. A frame either side of the hold is left alone.
    // At level 0 every channel of the layer merges as 0, and stays held there once the
    // layer leaves the mix.
    if (levelZeroMerged)
        return 0;
    if (!onStage || !onStage->holdsAsLoaded || state == State::reset || state == State::stopped)
        return std::nullopt;
    const int64_t t = onStage->elapsedUs;
    if (t >= onStage->inUs + 2 * frameUs && t + 2 * frameUs <= onStage->inUs + onStage->holdUs)
        return (int)((int64_t)onStage->level * level / 65535);
    return std::nullopt;
}

void PlaybackModel::toFirstCue()
{
    // Nothing named, nothing whose end is awaited: Go plays the first cue of the list.
    coming = Coming::firstCue;
    namedId = 0;
    namedPlace.reset();
    onStage.reset();
    dueInUs = 0;
}

void PlaybackModel::open(std::vector<Cue> cues)
{
    saved = cues;
    list = std::move(cues);
    toFirstCue();
}

void PlaybackModel::openInACell(std::vector<Cue> cues)
{
    saved = std::move(cues);
    list.clear();
    toFirstCue();
    outOfTheMix = true;
}

void PlaybackModel::frameComputed()
{
    if (level == 0)
        outOfTheMix = levelZeroMerged = true;
}

void PlaybackModel::write(std::vector<Cue> cues)
{
    saved = cues;
    edit(std::move(cues));
    frameComputed(); // the edited list's new frame
}

void PlaybackModel::edit(std::vector<Cue> cues)
{
    const std::vector<Cue> before = std::exchange(list, std::move(cues));
    if (list.empty())
    {
        // Nothing left to play: a list that played stops where it stands, its light
        // running out as loaded; a paused one stays paused until Go.
        toFirstCue();
        if (state == State::running || state == State::waiting || state == State::ended)
        {
            state = State::stopped;
            lightRunsOut = true;
        }
        return;
    }
    if (coming == Coming::firstCue)
        return;
    // The cue on stage deleted plays on as it was stored; from now on the list counts
    // from the place of its number.
    if (onStage && !onStage->deleted && indexOf(list, onStage->id) < 0)
    {
        const Cue& was = before[(size_t)indexOf(before, onStage->id)];
        onStage->deleted = true;
        onStage->number = was.number;
        onStage->finish = was.finish;
    }
    // The cue named deleted: the position names the place of its number.
    if (coming == Coming::named && !namedPlace && indexOf(list, namedId) < 0)
        namedPlace = before[(size_t)indexOf(before, namedId)].number;
}

void PlaybackModel::go(bool lightOut)
{
    lightRunsOut = false;
    if (list.empty())
    {
        // Nothing to play: what is still fading runs out, then the list is reset.
        state = lightOut ? State::reset : State::stopped;
        lightRunsOut = !lightOut;
        return;
    }
    if (state == State::reset)
        toFirstCue();
    state = State::running;
}

void PlaybackModel::stop(bool lightOut)
{
    toFirstCue();
    if (state == State::paused || state == State::waiting)
        go(lightOut);
    // The first Stop fades the light out; a second Stop, while it fades, cuts it. A
    // list stopped by losing its cues was not stopped by Stop: this one fades.
    const bool stoppedByStop = state == State::stopped && !lightRunsOut;
    lightRunsOut = false;
    if (stoppedByStop)
    {
        // The cut computes a frame at once.
        state = State::reset;
        frameComputed();
    }
    else if (state == State::running || state == State::ended || state == State::stopped)
        state = State::stopped;
}

void PlaybackModel::pause()
{
    state = State::paused;
}

void PlaybackModel::fadeOutFromWhereItStands()
{
    if (onStage)
        onStage->holdsAsLoaded = false;
}

void PlaybackModel::name(int index, bool play)
{
    // `>`, `<` and a click name a cue (the first or the last when counted past the
    // ends) and make it due at once; what is on stage fades out from where it stands.
    coming = Coming::named;
    namedId = list[(size_t)std::clamp(index, 0, (int)list.size() - 1)].id;
    namedPlace.reset();
    dueInUs = 0;
    fadeOutFromWhereItStands();
    if (!play)
        state = State::paused;
}

void PlaybackModel::next(bool play)
{
    if (list.empty())
        return;
    // Once a cue has begun the cue after it is what comes: `>` names that one. Before
    // that `>` names the cue after the one that comes.
    name(coming == Coming::afterPlaying ? nextIndex() : nextIndex() + 1, play);
}

void PlaybackModel::prev(bool play)
{
    if (list.empty())
        return;
    // `<` names the cue before the one on stage once a cue has begun (before a deleted
    // one's number); before that the cue before the one that comes.
    if (coming != Coming::afterPlaying)
        name(nextIndex() - 1, play);
    else if (onStage->deleted)
        name(lastBefore(list, onStage->number), play);
    else
        name(indexOf(list, onStage->id) - 1, play);
}

void PlaybackModel::jump(int row, bool play)
{
    if (row < 0 || row >= (int)list.size())
        return;
    // The cue clicked plays whatever the cue on stage was to do when done.
    if (onStage)
        onStage->endsTheList = false;
    name(row, play);
}

bool PlaybackModel::trigger(const Event& event, bool lightOut)
{
    const int i = nextIndex();
    if (state != State::waiting || i < 0)
        return false;
    const Trigger& t = list[(size_t)i].trigger;
    if (t.source == Source::none || t.source != event.source)
        return false;
    bool matches = false;
    switch (t.source)
    {
    case Source::key:
        // A key starts the cue as it goes down, in either case of its letter.
        matches = event.down && std::tolower(event.value) == std::tolower(t.value);
        break;
    case Source::midi:
        // The note's own number, on or off; a controller of that number is not it.
        matches = !event.controller && event.value == t.value;
        break;
    case Source::wing:
        // The wing key, pressed or let go.
        matches = event.value == t.value;
        break;
    case Source::none:
        break;
    }
    if (!matches)
        return false;
    triggerReceived = true;
    go(lightOut);
    return true;
}

void PlaybackModel::runFromCell(int newLevel, bool lightOut)
{
    if (state == State::reset || state == State::stopped)
    {
        list = saved;
        toFirstCue();
        go(lightOut);
    }
    level = newLevel;
    outOfTheMix = levelZeroMerged = false;
}

void PlaybackModel::stopFromCell(bool lightOut)
{
    if (state != State::reset)
        stop(lightOut);
}

void PlaybackModel::fader(int value, bool lightOut)
{
    if (value == faderValue)
        return;
    faderValue = value;
    runFromCell(value * 257, lightOut);
    if (value == 0)
        stopFromCell(lightOut);
}

int PlaybackModel::frame(bool lightOut)
{
    // Out of the mix, the layer's list does not move.
    if (outOfTheMix)
        return 0;
    const int loadedId = step(lightOut);
    frameComputed();
    return loadedId;
}

int PlaybackModel::step(bool lightOut)
{
    int loadedId = 0;
    // An ended list stays ended until its light is out, unless a click named a cue.
    const bool stillEnded = state == State::ended && onStage && onStage->endsTheList;
    if ((state == State::running || state == State::ended) && !list.empty() && !stillEnded)
    {
        const int i = nextIndex();
        if (dueInUs <= 0)
        {
            // The cue on stage is done: "Stop cuelist" ends the list (as the cue stood
            // when deleted, else as it stands now); otherwise the next cue loads.
            const bool ends =
                onStage && onStage->endsTheList &&
                (onStage->deleted ? onStage->finish : list[(size_t)indexOf(list, onStage->id)].finish) == 1;
            if (ends)
                state = State::ended;
            else
            {
                const Cue& cue = list[(size_t)i];
                state = State::running;
                triggerReceived = false;
                // The part of the frame past the cue's start counts into its fades.
                const int64_t late = -dueInUs;
                dueInUs += (int64_t)(cue.inMs + cue.holdMs) * 1000;
                onStage = OnStage{cue.id,
                                  false,
                                  cue.number,
                                  cue.finish,
                                  true,
                                  cue.level,
                                  (int64_t)cue.inMs * 1000,
                                  (int64_t)cue.holdMs * 1000,
                                  late,
                                  true};
                coming = Coming::afterPlaying;
                namedId = 0;
                namedPlace.reset();
                loadedId = cue.id;
            }
        }
        else if (dueInUs <= frameUs && !triggerReceived && list[(size_t)i].trigger.source != Source::none)
        {
            // The last frame before a cue that waits: the light holds, the clock stands.
            state = State::waiting;
        }
    }
    if ((state == State::ended || state == State::stopped) && lightOut)
    {
        // Out and reset as at load: the first cue comes again.
        state = State::reset;
        toFirstCue();
    }
    if (state == State::running || state == State::ended)
    {
        dueInUs -= frameUs;
        if (onStage)
            onStage->elapsedUs += frameUs;
    }
    return loadedId;
}
