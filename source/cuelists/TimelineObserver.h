#pragma once

#include <algorithm>
#include <vector>

// What a timeline tells its observers.
enum TimelineEv : int
{
    timelineAudioSelected = 0,         // row 0
    timelineAudioSelectionCleared = 1, // row 0
    timelineCueClicked = 2             // row: the cue's position in the cuelist
};

class TimelineObserver
{
public:
    virtual ~TimelineObserver() = default;
    virtual void timelineChanged(TimelineEv ev, int row) = 0;
};

// The observers of a timeline, told in the order they were added; not owned.
class TimelineObservable
{
public:
    virtual ~TimelineObservable() = default;

    void addTimelineObs(TimelineObserver* observer) { observers.push_back(observer); }
    void removeTimelineObs(TimelineObserver* observer)
    {
        observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
    }

protected:
    void notifyTimelineObs(TimelineEv ev, int row)
    {
        // A copy: an observer may leave while it is told.
        const auto current = observers;
        for (auto* o : current)
            if (std::find(observers.begin(), observers.end(), o) != observers.end())
                o->timelineChanged(ev, row);
    }

private:
    std::vector<TimelineObserver*> observers;
};
