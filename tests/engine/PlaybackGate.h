#pragma once

#include "PlaybackModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

struct SnapshotCue;
struct SnapshotCuelist;
class TalvoEvent;

// Drives a real cuelist layer and the playback model with the same sequence of
// operations and edits, and tells the first step at which the layer played something
// else than the model says, showed another level on the wire, or changed the light at
// an edit.
namespace playbackgate
{
using Cues = std::vector<PlaybackModel::Cue>;
using Event = PlaybackModel::Event;

enum class Op
{
    go,
    stop,
    pause,
    next,       // `>`, playing at once
    prev,       // `<`, playing at once
    nextPaused, // `>` pausing there
    prevPaused,
    clock, // `frames` frames
    event, // `event` pressed or sent: a key, a MIDI message, a wing key
    write, // the cuelist edited to `cues`
    // A click on row `row` of the cuelist editor (skipped when the list has no such
    // row): the editor's own jump, playing at once or pausing there.
    jump,
    jumpPaused,
    // The show-control cell that owns the layer: its button lit (pressed on, held down
    // when momentary, its trigger on) or gone dark, or its fader moved to `level`.
    cellOn,
    cellOff,
    fader
};

struct Step
{
    Op op = Op::clock;
    int frames = 0;
    Event event;
    int row = 0;
    int level = 0; // a fader's, 0 to 255
    Cues cues;
    std::string what; // for a write: the edit it stands for
    // For a write through the editor: saved back into the stored cuelist too.
    bool save = false;
};

struct Sequence
{
    Cues start; // opened into the layer, reset
    std::vector<Step> steps;
};

struct Failure
{
    size_t step; // the step after which the layer and the model differ
    std::string what;
};

// What the real layer did over a sequence: the ids of the cues it loaded, in order,
// its state and the id of the cue it names next at the end.
struct Played
{
    std::vector<int> loads;
    PlaybackModel::State state;
    int next;
    int dimmer; // on the wire after the last step
};
Played play(const Sequence& sequence);

// The dimmer level a cue sets unless a row says otherwise: 37 and 230 share no factor,
// so 230 cues in a row each have their own.
int levelOf(int cue);
// The model's name for a layer's cuelistState.
PlaybackModel::State stateOf(int cuelistState);
// A cue's number as the cue table shows it: "3", "3.5".
std::string numberText(PlaybackModel::Number number);
// The real event for a model's event.
std::unique_ptr<TalvoEvent> eventOf(const Event& event);
// The cue as the renderer would give it: every channel category timed alike.
SnapshotCue toCue(const PlaybackModel::Cue& cue);

// Where the generator's choices come from: a seeded generator for the test suite, or
// the bytes of a fuzzer's input, one choice at a time, so that the fuzzer steers each
// step.
class Choices
{
public:
    virtual ~Choices() = default;
    // A whole number from 0 to n - 1.
    virtual int pick(int n) = 0;
    // No choice left: the sequence ends here.
    virtual bool exhausted() const { return false; }
    bool chance(int percent) { return pick(100) < percent; }
};

class SeededChoices : public Choices
{
public:
    explicit SeededChoices(uint64_t seed) : rng(seed) {}
    int pick(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

private:
    std::mt19937_64 rng;
};

class ByteChoices : public Choices
{
public:
    ByteChoices(const uint8_t* data, size_t size) : data(data), size(size) {}
    // One byte a choice, two for a choice among more than 256; 0 once they run out.
    int pick(int n) override;
    bool exhausted() const override { return at >= size; }

private:
    const uint8_t* data;
    size_t size, at = 0;
};

// A sequence of at most `length` steps (fewer when the choices run out).
Sequence generate(Choices& choices, int length);
Sequence generate(uint64_t seed, int length);
std::optional<Failure> run(const Sequence& sequence);
// The sequence with every step it can lose while it still fails.
Sequence shrink(Sequence sequence);
std::string describe(const Sequence& sequence);
// Empty when the sequence plays as the model says; else the failure and the shortest
// sequence found that fails.
std::string check(const Sequence& sequence);
// Runs `count` sequences from `firstSeed`; empty when all pass, else the seed and what
// check() tells.
std::string runSeeds(uint64_t firstSeed, int count, int length);
} // namespace playbackgate
