#include "PlaybackModel.h"

#include <algorithm>

int PlaybackModel::indexOf(const std::vector<Cue>& cues, int id)
{
    for (size_t i = 0; i < cues.size(); ++i)
        if (cues[i].id == id)
            return (int)i;
    return -1;
}

int PlaybackModel::survivorAtOrBefore(const std::vector<Cue>& before, int index) const
{
    for (int k = std::min(index, (int)before.size() - 1); k >= 0; --k)
        if (indexOf(list, before[(size_t)k].id) >= 0)
            return before[(size_t)k].id;
    return 0;
}

int PlaybackModel::nextIndex() const
{
    if (list.empty())
        return -1;
    if (atFirst)
        return 0;
    if (!isNamed)
    {
        // A cue has begun: the one after it in the list as it stands, the first after
        // the last. A deleted cue stands after its anchor.
        const int at = indexOf(list, deleted ? anchor : playing);
        return at < 0 ? 0 : (at + 1) % (int)list.size();
    }
    return std::max(0, indexOf(list, named));
}

int PlaybackModel::nextId() const
{
    const int i = nextIndex();
    return i < 0 ? 0 : list[(size_t)i].id;
}

void PlaybackModel::toFirstCue()
{
    atFirst = isNamed = true;
    countdown = 0;
    named = 0;
    loaded = false;
    deleted = false;
    anchor = 0;
}

void PlaybackModel::open(std::vector<Cue> cues)
{
    list = std::move(cues);
    toFirstCue();
}

void PlaybackModel::write(std::vector<Cue> cues)
{
    const std::vector<Cue> before = std::exchange(list, std::move(cues));
    if (list.empty())
    {
        toFirstCue();
        if (state == State::running || state == State::waiting || state == State::ended)
        {
            state = State::stopped;
            runsOut = true;
        }
        return;
    }
    if (atFirst)
        return;
    if (deleted)
        anchor = anchor == 0 ? 0 : survivorAtOrBefore(before, indexOf(before, anchor));
    else if (loaded && indexOf(list, playing) < 0)
    {
        const int was = indexOf(before, playing);
        deleted = true;
        deletedStopAfter = before[(size_t)was].stopAfter;
        anchor = survivorAtOrBefore(before, was - 1);
    }
    if (isNamed && indexOf(list, named) < 0)
    {
        // The named cue deleted: the first cue after it in the old order that is left.
        const int was = indexOf(before, named);
        for (size_t k = 1; k < before.size(); ++k)
        {
            const int id = before[((size_t)was + k) % before.size()].id;
            if (indexOf(list, id) >= 0)
            {
                named = id;
                break;
            }
        }
        // None of them left: the cue after the one playing, as once a cue has begun.
        if (indexOf(list, named) < 0)
        {
            const int at = loaded ? indexOf(list, deleted ? anchor : playing) : -1;
            named = list[at < 0 ? 0 : (size_t)(at + 1) % list.size()].id;
        }
    }
}

void PlaybackModel::go(bool lightOut)
{
    runsOut = false;
    if (list.empty())
    {
        state = lightOut ? State::reset : State::stopped;
        runsOut = !lightOut;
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
    const bool stoppedByStop = state == State::stopped && !runsOut;
    runsOut = false;
    if (stoppedByStop)
        state = State::reset; // the second Stop cuts
    else if (state == State::running || state == State::ended || state == State::stopped)
        state = State::stopped;
}

void PlaybackModel::jumpTo(int index, bool play)
{
    named = list[(size_t)std::clamp(index, 0, (int)list.size() - 1)].id;
    countdown = 0;
    atFirst = false;
    isNamed = true;
    if (!play)
        state = State::paused;
}

void PlaybackModel::next(bool play)
{
    if (list.empty())
        return;
    // Once a cue has begun the next one is already named; before, the one after.
    jumpTo(isNamed ? nextIndex() + 1 : nextIndex(), play);
}

void PlaybackModel::prev(bool play)
{
    if (list.empty())
        return;
    if (isNamed)
        jumpTo(nextIndex() - 1, play);
    else
        jumpTo(deleted ? indexOf(list, anchor) : indexOf(list, playing) - 1, play);
}

void PlaybackModel::jump(int row, bool play)
{
    if (row < 0 || row >= (int)list.size())
        return;
    loaded = false;
    jumpTo(row, play);
}

bool PlaybackModel::trigger(char key, bool lightOut)
{
    const int i = nextIndex();
    if (state != State::waiting || i < 0 || key == 0 || list[(size_t)i].key != key)
        return false;
    triggerReceived = true;
    go(lightOut);
    return true;
}

int PlaybackModel::frame(bool lightOut)
{
    int loadedId = 0;
    if ((state == State::running || state == State::ended) && !list.empty() &&
        !(state == State::ended && loaded))
    {
        if (countdown <= 0)
        {
            const bool atCue = loaded && (deleted || indexOf(list, playing) >= 0);
            const bool stopAfter = deleted ? deletedStopAfter
                                   : atCue ? list[(size_t)indexOf(list, playing)].stopAfter
                                           : false;
            if (atCue && stopAfter)
                state = State::ended;
            else
            {
                const int i = nextIndex();
                state = State::running;
                triggerReceived = false;
                countdown += cueUs;
                playing = loadedId = list[(size_t)i].id;
                loaded = true;
                deleted = false;
                anchor = 0;
                atFirst = isNamed = false;
            }
        }
        else if (countdown <= frameUs && !triggerReceived && list[(size_t)nextIndex()].key != 0)
            state = State::waiting;
    }
    if ((state == State::ended || state == State::stopped) && lightOut)
    {
        // Out and reset as at load: the position is the first cue again.
        state = State::reset;
        toFirstCue();
    }
    if (state == State::running || state == State::ended)
        countdown -= frameUs;
    return loadedId;
}
