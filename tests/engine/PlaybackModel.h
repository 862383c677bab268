#pragma once

#include <cstdint>
#include <vector>

// What a cuelist layer plays, as positions over the cuelist as it stands: a plain
// reference for the real layer, kept small enough to read at once. Cues are known by
// id; every cue lasts the same time. What the model cannot know about the light (when
// a stopped or ended layer's last fade is out) is handed to it by the caller.
class PlaybackModel
{
public:
    struct Cue
    {
        int id = 0;
        char key = 0;           // the key the cue waits for, 0 none
        bool stopAfter = false; // the cuelist ends after this cue
        bool operator==(const Cue&) const = default;
    };
    enum class State
    {
        reset,
        running,
        paused,
        waiting,
        stopped,
        ended
    };

    PlaybackModel(int64_t cueUs, int64_t frameUs) : cueUs(cueUs), frameUs(frameUs) {}

    // A cuelist opened into the layer: reset, at its first cue.
    void open(std::vector<Cue> cues);
    // An edit of the cuelist: changes the list and the positions it names, never the
    // state or the light.
    void write(std::vector<Cue> cues);
    // lightOut: no fade of the layer is left (the light of an emptied list is out).
    void go(bool lightOut);
    void stop(bool lightOut);
    void pause() { state = State::paused; }
    void next(bool play);
    void prev(bool play);
    // A click on a row of the cuelist editor names that cue, and is a jump of its own:
    // the cue playing no longer ends the list, the chosen one is loaded whatever the
    // finish of the cue before it. A row the list does not have does nothing.
    void jump(int row, bool play);
    // True when the key started the cue the layer waits for.
    bool trigger(char key, bool lightOut);
    // One frame; the id of the cue loaded on it, 0 for none. lightOut: after this frame
    // no fade of the layer is left.
    int frame(bool lightOut);

    State currentState() const { return state; }
    const std::vector<Cue>& cues() const { return list; }
    // The id of the cue the layer loads next, 0 with no cue.
    int nextId() const;
    // The index of the cue last loaded in the list as it stands, -1 when none or deleted.
    int playingIndex() const { return loaded && !deleted ? indexOf(list, playing) : -1; }

private:
    static int indexOf(const std::vector<Cue>& cues, int id);
    // The id of the nearest cue at or before `index` of `before` that `list` still has, 0 none.
    int survivorAtOrBefore(const std::vector<Cue>& before, int index) const;
    int nextIndex() const;
    void toFirstCue();
    void jumpTo(int index, bool play);

    const int64_t cueUs, frameUs;
    std::vector<Cue> list;
    State state = State::reset;
    // Reset, stopped, or started from there with nothing loaded: the first cue comes.
    bool atFirst = true;
    // The countdown of the cue begun.
    int64_t countdown = 0;
    // A jump, Stop or reset named the position and no cue has loaded since; the cue a
    // jump named.
    bool isNamed = true;
    int named = 0;
    // The cue loaded last, the one whose finish the end of the list is tested on.
    int playing = 0;
    bool loaded = false;
    // The playing cue deleted: its stored finish, and the cue it stood after (0 none).
    bool deleted = false, deletedStopAfter = false;
    int anchor = 0;
    bool triggerReceived = false;
    // Stopped by losing its cues: the first Stop fades, it does not cut.
    bool runsOut = false;
};
