#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

// What a cuelist plays, told the way an operator sees it: a numbered list of cues, the
// cue on stage, the cue that comes next, and the state of the playback. A plain
// reference for the real layer, kept small enough to read at once. Cues are known by
// id. What the model cannot know about the light (when a stopped or ended layer's last
// fade is out) is handed to it by the caller.
class PlaybackModel
{
public:
    // A cue's number, major.minor: the list is always in number order.
    struct Number
    {
        int major = 0, minor = 0;
        auto operator<=>(const Number&) const = default;
    };
    // What a cue waits for before it goes: nothing, a key of the keyboard, a MIDI note
    // or a key of a control wing.
    enum class Source
    {
        none,
        key,
        midi,
        wing
    };
    struct Trigger
    {
        Source source = Source::none;
        int value = 0; // the key's character, the note, the wing key
        bool operator==(const Trigger&) const = default;
    };
    struct Cue
    {
        int id = 0;
        Number number;
        int level = 0; // the dimmer level its look sets
        int inMs = 250, holdMs = 250, outMs = 250;
        int finish = 0; // 1: "Stop cuelist" after this cue; anything else runs the next
        Trigger trigger;
        bool operator==(const Cue&) const = default;
    };
    // Something the operator pressed or sent: a key going down or coming up, a MIDI
    // note on or off or a controller, a wing key pressed or let go.
    struct Event
    {
        Source source = Source::key;
        int value = 0;
        bool down = true;        // a key pressed, a note on
        bool controller = false; // MIDI: a controller numbered `value`, not a note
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

    PlaybackModel(int64_t frameUs) : frameUs(frameUs) {}

    // A cuelist opened into the layer: reset, at its first cue.
    void open(std::vector<Cue> cues);
    // A cuelist a show-control cell holds: stored for the cell, its layer empty and out
    // of the mix until the cell first runs it or a save hands it the cues.
    void openInACell(std::vector<Cue> cues);
    // An edit of the cuelist, saved where the layer's cell keeps it: changes the list,
    // never the state or the light.
    void write(std::vector<Cue> cues);
    // lightOut: no fade of the layer is left (the light of an emptied list is out).
    void go(bool lightOut);
    void stop(bool lightOut);
    void pause();
    void next(bool play);
    void prev(bool play);
    // A click on a row of the cuelist editor: that cue comes next, whatever the cue on
    // stage was to do when done. A row the list does not have does nothing.
    void jump(int row, bool play);
    // True when the event started the cue the list waits for.
    bool trigger(const Event& event, bool lightOut);

    // The show-control cell that owns the layer. A button lit (pressed on, a momentary
    // button held down, its trigger on) runs the list at full level, a fader at its
    // own: a list that stands reset or stopped starts again, as last saved, from its
    // first cue; one that plays, pauses, waits or has ended goes on. The level (0 to
    // 65535) scales the light at once.
    void runFromCell(int level, bool lightOut);
    // The button gone dark (pressed off, a momentary button let go): the list stops as
    // Stop stops it; a second stop while its light fades cuts it.
    void stopFromCell(bool lightOut);
    // A fader moved to `value` (0 to 255): it runs the list at value x 257, and at 0
    // stops it as well. A fader put where it stands (at 0 before anything moved it)
    // does not move.
    void fader(int value, bool lightOut);
    // One frame; the id of the cue loaded on it, 0 for none. lightOut: after this frame
    // no fade of the layer is left.
    int frame(bool lightOut);

    State currentState() const { return state; }
    const std::vector<Cue>& cues() const { return list; }
    // The id of the cue Go or the clock plays next, 0 with no cue.
    int nextId() const;
    // The index of the cue on stage in the list as it stands, -1 when none or deleted.
    int playingIndex() const;
    // The dimmer level on stage when the model knows it: the level of the cue last
    // loaded while it holds, as it was when it loaded, scaled by the cell's level; 0
    // once a level of 0 is merged.
    std::optional<int> levelOnStage() const;
    // The engine merged its layers into a frame: each frame does, and so does an edit or
    // a cut of this or of any other layer. A layer at level 0 leaves the mix with it.
    void frameComputed();

private:
    // What Go or the clock plays next.
    enum class Coming
    {
        firstCue,     // reset or stopped: the first cue of the list as it stands
        afterPlaying, // a cue has begun: the one after it, the first after the last
        named         // `>`, `<` or a click named a cue (or, once deleted, its place)
    };
    // The cue last loaded, on stage until the next loads.
    struct OnStage
    {
        int id = 0;
        // Deleted by an edit: it plays on as it was stored, and the place of its
        // number is where the list counts from.
        bool deleted = false;
        Number number;
        int finish = 0;
        // Its end is what ends the list ("Stop cuelist"); a click on a row takes that
        // away.
        bool endsTheList = true;
        // Its light: the level it loaded with, how far into its fade it is, and whether
        // it still holds as loaded (a Stop or a jump fades it out from where it stands;
        // an emptied list lets it run out while the clock stands).
        int level = 0;
        int64_t inUs = 0, holdUs = 0, elapsedUs = 0;
        bool holdsAsLoaded = true;
    };

    static int indexOf(const std::vector<Cue>& cues, int id);
    static int firstAtOrAfter(const std::vector<Cue>& cues, Number place);
    static int lastBefore(const std::vector<Cue>& cues, Number place);
    int nextIndex() const;
    void toFirstCue();
    void name(int index, bool play);
    void fadeOutFromWhereItStands();

    const int64_t frameUs;
    std::vector<Cue> list;
    // The list as last saved, which a cell starts from.
    std::vector<Cue> saved;
    State state = State::reset;
    Coming coming = Coming::firstCue;
    // The cue named, by id; once deleted, the place of its number.
    int namedId = 0;
    std::optional<Number> namedPlace;
    std::optional<OnStage> onStage;
    // The time until the cue that comes next is due: it comes on the first frame that
    // finds it run out. A jump makes it due at once.
    int64_t dueInUs = 0;
    // The cue waited for has had its trigger: the next frame step lets it come.
    bool triggerReceived = false;
    // Stopped by losing its cues, not by Stop: the light runs out as loaded, and the
    // first Stop fades it where a second Stop would cut.
    bool lightRunsOut = false;
    // The level a cell gave the layer, full until a cell sets another.
    int level = 65535;
    int faderValue = 0;
    // At level 0 the layer leaves the mix with the next merge (a frame, which still
    // steps the list, or an edit's or a cut's new frame): the list stands where it is,
    // dark, until a cell runs it again.
    bool outOfTheMix = false;
    bool levelZeroMerged = false;
    void edit(std::vector<Cue> cues);
    int step(bool lightOut);
};
