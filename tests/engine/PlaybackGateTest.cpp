#include "PlaybackGate.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>

// Each cue lasts 500 ms (250 ms in, 250 ms hold, 250 ms out): at 41666 us a frame a
// cue loads on frame 1 after Go and the next one 13 frames later (the 13th frame finds
// the countdown run out). Cues A B C D are ids 11 to 14, numbered 1 to 4, E is 16
// numbered 5, X is 15; A waits for key A where a row says so.
namespace gatecases
{
using playbackgate::Cues;
using playbackgate::Op;
using playbackgate::Sequence;
using playbackgate::Step;
using Cue = PlaybackModel::Cue;
using Number = PlaybackModel::Number;

Cue cue(int id, Number number)
{
    Cue c;
    c.id = id;
    c.number = number;
    c.level = playbackgate::levelOf(id);
    return c;
}
Cue keyed(Cue c)
{
    c.trigger = {PlaybackModel::Source::key, 'A'};
    return c;
}
Cue stopsAfter(Cue c)
{
    c.finish = 1;
    return c;
}

const Cue A = cue(11, {1}), B = cue(12, {2}), C = cue(13, {3}), D = cue(14, {4}), E = cue(16, {5});
const Cue keyedA = keyed(A);

Step step(Op op)
{
    Step s;
    s.op = op;
    return s;
}
Step clock(int frames)
{
    Step s;
    s.frames = frames;
    return s;
}
Step edit(Cues cues)
{
    Step s = step(Op::write);
    s.cues = std::move(cues);
    s.what = "edit";
    return s;
}
Step go()
{
    return step(Op::go);
}
Step stop()
{
    return step(Op::stop);
}
// A click on a row of the cuelist editor.
Step click(int row, bool paused = true)
{
    Step s = step(paused ? Op::jumpPaused : Op::jump);
    s.row = row;
    return s;
}
Step key(char k)
{
    Step s = step(Op::event);
    s.event = {PlaybackModel::Source::key, k};
    return s;
}
} // namespace gatecases

// The edits a new user made, each checked by hand: no edit starts a cue, Go from a
// stop plays the first cue of the list as it stands, and what comes next follows from
// the list as it stands, not from the path of edits that made it.
TEST(PlaybackGate, EditsOfTheListLeaveTheLightAndPlayTheListAsItStands)
{
    using namespace gatecases;
    const Cue dFirst = cue(14, {0, 5});
    const struct
    {
        const char* what;
        Sequence sequence;
        std::vector<int> loads; // the cues loaded, in order
        PlaybackModel::State state;
    } rows[] = {
        // D ends on frame 52 and the wrap waits for A's key; E appended waits for Go.
        {"waiting after the last cue, E appended",
         {{keyedA, B, C, D}, {go(), clock(60), edit({keyedA, B, C, D, E}), key('A'), clock(40)}},
         {11, 12, 13, 14},
         PlaybackModel::State::waiting},
        {"waiting after the last cue, E appended, then Go",
         {{keyedA, B, C, D}, {go(), clock(60), edit({keyedA, B, C, D, E}), clock(5), go(), clock(3)}},
         {11, 12, 13, 14, 16},
         PlaybackModel::State::running},
        {"waiting after the last cue, X inserted first",
         {{keyedA, B, C, D}, {go(), clock(60), edit({cue(15, {0, 5}), keyedA, B, C, D}), clock(20)}},
         {11, 12, 13, 14},
         PlaybackModel::State::waiting},
        {"waiting for A, A's key removed",
         {{keyedA, B, C, D}, {go(), clock(60), edit({A, B, C, D}), clock(20), go(), clock(3)}},
         {11, 12, 13, 14, 11},
         PlaybackModel::State::running},
        {"waiting for A, A deleted: B's key is none",
         {{keyedA, B, C, D}, {go(), clock(60), edit({B, C, D}), key('A'), clock(20)}},
         {11, 12, 13, 14},
         PlaybackModel::State::waiting},
        // B holding on frame 20, Stop, X inserted first while B fades out.
        {"Go during the Stop's fade, X inserted first",
         {{A, B, C, D},
          {go(), clock(20), stop(), clock(3), edit({cue(15, {0, 5}), A, B, C, D}), go(), clock(3)}},
         {11, 12, 15},
         PlaybackModel::State::running},
        {"Go during the Stop's fade, A renumbered last",
         {{A, B, C, D}, {go(), clock(20), stop(), clock(3), edit({B, C, D, cue(11, {5})}), go(), clock(3)}},
         {11, 12, 12},
         PlaybackModel::State::running},
        // C loads on frame 27 and plays until frame 39.
        {"C playing, D renumbered first, then E appended",
         {{A, B, C, D}, {go(), clock(30), edit({dFirst, A, B, C}), edit({dFirst, A, B, C, E}), clock(12)}},
         {11, 12, 13, 16},
         PlaybackModel::State::running},
        {"C playing, the same list in one edit",
         {{A, B, C, D}, {go(), clock(30), edit({dFirst, A, B, C, E}), clock(12)}},
         {11, 12, 13, 16},
         PlaybackModel::State::running},
        {"C playing, D renumbered first: the wrap",
         {{A, B, C, D}, {go(), clock(30), edit({dFirst, A, B, C}), clock(12)}},
         {11, 12, 13, 14},
         PlaybackModel::State::running},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const auto played = playbackgate::play(row.sequence);
        EXPECT_EQ(played.loads, row.loads);
        EXPECT_EQ(played.state, row.state);
        const auto failure = playbackgate::run(row.sequence);
        EXPECT_FALSE(failure) << "step " << failure->step << ": " << failure->what << "\n"
                              << playbackgate::describe(row.sequence);
    }
}

// Cues E D A B C, B ending the list after it: E loads on frame 1, D on 14, A on 27,
// B on 40; B's countdown runs out on frame 53, the list ends and B's 250 ms fade-out
// is over by frame 60, when the layer resets. A click on a row is the editor's own
// jump: the cue clicked plays, whatever the cue before it was to do when done. After
// the end the layer stands at its first cue again, as at load, and `>` and `<` count
// from there.
TEST(PlaybackGate, ARowClickedAndTheResetAfterAnEndPlayTheCueNamed)
{
    using namespace gatecases;
    using State = PlaybackModel::State;
    const Cues list{cue(16, {1}), cue(14, {2}), cue(11, {3}), stopsAfter(cue(12, {4})), cue(13, {5})};
    const struct
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> loads; // the cues loaded, in order
        State state;
    } rows[] = {
        {"B holding, row C clicked (paused), Go",
         {go(), clock(47), click(4), go(), clock(3)},
         {16, 14, 11, 12, 13},
         State::running},
        {"B holding, row C clicked, playing at once",
         {go(), clock(47), click(4, false), clock(3)},
         {16, 14, 11, 12, 13},
         State::running},
        {"B holding, row E clicked: the list goes on after it",
         {go(), clock(47), click(0), go(), clock(20)},
         {16, 14, 11, 12, 16, 14},
         State::running},
        {"after the end, row C clicked, Go",
         {go(), clock(70), click(4), go(), clock(3)},
         {16, 14, 11, 12, 13},
         State::running},
        {"after the end, Go", {go(), clock(70), go(), clock(3)}, {16, 14, 11, 12, 16}, State::running},
        {"after the end, > (paused), Go",
         {go(), clock(70), step(Op::nextPaused), go(), clock(3)},
         {16, 14, 11, 12, 14},
         State::running},
        {"after the end, > > (paused), Go",
         {go(), clock(70), step(Op::nextPaused), step(Op::nextPaused), go(), clock(3)},
         {16, 14, 11, 12, 11},
         State::running},
        {"after the end, < (paused), Go",
         {go(), clock(70), step(Op::prevPaused), go(), clock(3)},
         {16, 14, 11, 12, 16},
         State::running},
        // The jump names C, but B stays the cue whose end is tested: its end resets
        // the layer, and the next Go plays the first cue.
        {"B holding, > (paused) to C, Go",
         {go(), clock(47), step(Op::nextPaused), go(), clock(15), go(), clock(3)},
         {16, 14, 11, 12, 16},
         State::running},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Sequence sequence{list, row.steps};
        const auto played = playbackgate::play(sequence);
        EXPECT_EQ(played.loads, row.loads);
        EXPECT_EQ(played.state, row.state);
        const auto failure = playbackgate::run(sequence);
        EXPECT_FALSE(failure) << "step " << failure->step << ": " << failure->what << "\n"
                              << playbackgate::describe(sequence);
    }
}

// Cues A to E numbered 1 to 5. Either A plays (from frame 1) and `>` `>` (paused) name
// C, or C plays (it loads on frame 27 and holds until frame 39). Each row makes two
// edits, each saved, in one order and in the other: both orders leave the same list,
// and what comes next is the same either way. A deleted cue, named or playing, leaves
// its number as the place the list counts from: the cue now at that number or the
// first after it comes, and `<` names the last cue before it.
TEST(PlaybackGate, WhatComesNextHangsOnTheListNotOnTheOrderOfItsEdits)
{
    using namespace gatecases;
    const Cue dFirst = cue(14, {0, 5}), bAfterC = cue(12, {3, 5}), bAfterD = cue(12, {4, 5}),
              eBeforeC = cue(16, {2, 5}), newAtC = cue(15, {3});
    const std::vector<Step> named{go(), clock(3), step(Op::nextPaused), step(Op::nextPaused)};
    const std::vector<Step> cPlaying{go(), clock(30)};
    const struct
    {
        const char* what;
        std::vector<Step> before;
        Cues first[2], second[2]; // the lists after each edit, in one order, in the other
        std::vector<Step> after;
        std::vector<int> loads;
    } rows[] = {
        {"C named; D renumbered 0.5, C deleted: E",
         named,
         {{dFirst, A, B, C, E}, {dFirst, A, B, E}},
         {{A, B, D, E}, {dFirst, A, B, E}},
         {go(), clock(3)},
         {11, 16}},
        {"C named; B renumbered 3.5 after it, C deleted: B",
         named,
         {{A, C, bAfterC, D, E}, {A, bAfterC, D, E}},
         {{A, B, D, E}, {A, bAfterC, D, E}},
         {go(), clock(3)},
         {11, 12}},
        {"C named; E renumbered 2.5 before it, C deleted: D",
         named,
         {{A, B, eBeforeC, C, D}, {A, B, eBeforeC, D}},
         {{A, B, D, E}, {A, B, eBeforeC, D}},
         {go(), clock(3)},
         {11, 14}},
        {"C named; A (playing) and C deleted: D",
         named,
         {{B, C, D, E}, {B, D, E}},
         {{A, B, D, E}, {B, D, E}},
         {go(), clock(3)},
         {11, 14}},
        {"C named and deleted, a new cue numbered 3 added: the new cue",
         named,
         {{A, B, D, E}, {A, B, newAtC, D, E}},
         {{A, B, D, E}, {A, B, newAtC, D, E}},
         {go(), clock(3)},
         {11, 15}},
        {"C playing; B renumbered 4.5, C deleted: D by the clock",
         cPlaying,
         {{A, C, D, bAfterD, E}, {A, D, bAfterD, E}},
         {{A, B, D, E}, {A, D, bAfterD, E}},
         {clock(12)},
         {11, 12, 13, 14}},
        {"C playing; B renumbered 4.5, C deleted: < plays A",
         cPlaying,
         {{A, C, D, bAfterD, E}, {A, D, bAfterD, E}},
         {{A, B, D, E}, {A, D, bAfterD, E}},
         {step(Op::prev), clock(3)},
         {11, 12, 13, 11}},
        {"C playing; D renumbered 0.5, C deleted: E by the clock",
         cPlaying,
         {{dFirst, A, B, C, E}, {dFirst, A, B, E}},
         {{A, B, D, E}, {dFirst, A, B, E}},
         {clock(12)},
         {11, 12, 13, 16}},
    };
    for (const auto& row : rows)
        for (const auto* order : {row.first, row.second})
        {
            SCOPED_TRACE(std::string(row.what) + (order == row.first ? ", one order" : ", the other order"));
            Sequence sequence{{A, B, C, D, E}, row.before};
            for (int i = 0; i < 2; ++i)
            {
                sequence.steps.push_back(edit(order[i]));
                sequence.steps.back().save = true;
            }
            sequence.steps.insert(sequence.steps.end(), row.after.begin(), row.after.end());
            EXPECT_EQ(playbackgate::play(sequence).loads, row.loads);
            const auto failure = playbackgate::run(sequence);
            EXPECT_FALSE(failure) << "step " << failure->step << ": " << failure->what << "\n"
                                  << playbackgate::describe(sequence);
        }
}

// Generated sequences of edits (numbers, times, levels, triggers of every kind,
// finishes, inserts and deletes), Go, Stop, Pause, `<`, `>`, clicks, keys, MIDI and
// wing events and the clock in every state: after each step the layer is in the
// model's state and names its next cue, it loads the cues the model loads on the same
// frames, the dimmer on the wire shows the level of the cue that holds, and an edit
// leaves the frames as they would be without it. OMBRA_PLAYBACK_SEQUENCES sets a
// longer run.
TEST(PlaybackGate, GeneratedSequencesPlayWhatTheModelSays)
{
    int count = 150;
    if (const char* env = std::getenv("OMBRA_PLAYBACK_SEQUENCES"))
        count = std::max(1, std::atoi(env));
    EXPECT_EQ(playbackgate::runSeeds(1, count, 40), "");
}

// The fuzz target's seeds, each byte a choice of the generator, as the fuzzer replays
// them: each plays as the model says.
TEST(PlaybackGate, TheFuzzSeedsPlayWhatTheModelSays)
{
    const juce::File folder(OMBRA_SOURCE_DIR "/fuzz/corpus/fuzz_playback_sequences");
    const auto seeds = folder.findChildFiles(juce::File::findFiles, false);
    EXPECT_GE(seeds.size(), 4);
    for (const auto& seed : seeds)
    {
        SCOPED_TRACE(seed.getFileName().toStdString());
        juce::MemoryBlock bytes;
        ASSERT_TRUE(seed.loadFileAsData(bytes));
        playbackgate::ByteChoices choices(static_cast<const uint8_t*>(bytes.getData()), bytes.getSize());
        const auto sequence = playbackgate::generate(choices, 150);
        EXPECT_FALSE(sequence.steps.empty());
        EXPECT_EQ(playbackgate::check(sequence), "");
    }
}
