#include "PlaybackGate.h"
#include "PlaybackGateCases.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>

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

// Cues A to E numbered 1 to 5; each row of editOrders() makes two edits, each saved,
// in one order and in the other: both orders leave the same list, and what comes next
// is the same either way.
TEST(PlaybackGate, WhatComesNextHangsOnTheListNotOnTheOrderOfItsEdits)
{
    for (const auto& row : gatecases::editOrders())
        for (int order = 0; order < 2; ++order)
        {
            SCOPED_TRACE(std::string(row.what) + (order == 0 ? ", one order" : ", the other order"));
            const auto sequence = row.sequence(order);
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
    const auto folder =
        juce::File(TestPaths::sourceFolder).getChildFile("fuzz/corpus/fuzz_playback_sequences");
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
