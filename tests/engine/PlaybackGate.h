#pragma once

#include "PlaybackModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Drives a real cuelist layer and the playback model with the same sequence of
// operations and edits, and tells the first step at which the layer played something
// else than the model says, or changed the light at an edit.
namespace playbackgate
{
using Cues = std::vector<PlaybackModel::Cue>;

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
    key,   // key `key` pressed
    write, // the cuelist edited to `cues`
    // A click on row `row` of the cuelist editor (skipped when the list has no such
    // row): the editor's own jump, playing at once or pausing there.
    jump,
    jumpPaused
};

struct Step
{
    Op op = Op::clock;
    int frames = 0;
    char key = 0;
    int row = 0;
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
};
Played play(const Sequence& sequence);

// The dimmer level a cue sets: 37 and 230 share no factor, so 230 cues in a row each
// have their own.
int levelOf(int cue);
// The model's name for a layer's cuelistState.
PlaybackModel::State stateOf(int cuelistState);

Sequence generate(uint64_t seed, int length);
std::optional<Failure> run(const Sequence& sequence);
// The sequence with every step it can lose while it still fails.
Sequence shrink(Sequence sequence);
std::string describe(const Sequence& sequence);
// Runs `count` sequences from `firstSeed`; empty when all pass, else the seed, the
// failure and the shortest sequence found that fails.
std::string runSeeds(uint64_t firstSeed, int count, int length);
} // namespace playbackgate
