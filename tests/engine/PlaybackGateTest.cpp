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

// The cell that owns the layer. A and B load on frames 1 and 14 and hold at their
// levels, 197 and 234, from frame 7 and frame 20 to frames 13 and 26. A button lit
// runs the list at full level, a fader at its value x 257: a list reset or stopped
// starts from its first cue (as last saved), one that plays or pauses goes on and only
// takes the level, at once. A button gone dark stops the list as Stop does; a fader at
// 0 stops it and takes its light out at once, and the list stands there until the
// fader comes up again.
TEST(PlaybackGate, TheCellThatOwnsTheLayerStartsStopsAndScalesIt)
{
    using namespace gatecases;
    using State = PlaybackModel::State;
    const struct
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> loads;
        State state;
        int dimmer; // -1: fading, not checked
    } rows[] = {
        {"button lit on a reset list", {cellOn(), clock(10)}, {11}, State::running, 197},
        // 197 x 128 x 257 / 65535 = 98.9
        {"fader at 128 on a reset list", {fader(128), clock(10)}, {11}, State::running, 98},
        // 234 x 51 x 257 / 65535 = 46.8
        {"fader at 51 while B holds", {go(), clock(22), fader(51), clock(1)}, {11, 12}, State::running, 46},
        {"button lit while the list plays",
         {go(), clock(10), cellOn(), clock(12)},
         {11, 12},
         State::running,
         234},
        {"button lit on a paused list",
         {go(), clock(5), step(Op::pause), cellOn(), clock(20)},
         {11},
         State::paused,
         -1},
        {"button lit on a stopping list",
         {go(), clock(22), stop(), clock(2), cellOn(), clock(10)},
         {11, 12, 11},
         State::running,
         197},
        {"button dark while B holds",
         {cellOn(), clock(22), cellOff(), clock(2)},
         {11, 12},
         State::stopped,
         -1},
        {"button dark twice while B holds",
         {cellOn(), clock(22), cellOff(), cellOff(), clock(1)},
         {11, 12},
         State::reset,
         0},
        {"button dark on a reset list", {cellOff(), clock(5)}, {}, State::reset, 0},
        // The button asks nothing of a reset list: C stays named, and `<` names B.
        {"row C clicked on a reset list, button dark, <",
         {click(2, false), cellOff(), step(Op::prevPaused), go(), clock(10)},
         {12},
         State::running,
         234},
        {"fader to 0 where it stands: no move", {fader(0), clock(5)}, {}, State::reset, 0},
        {"fader to 0 while B holds: stopped and dark",
         {fader(255), clock(22), fader(0), clock(30)},
         {11, 12},
         State::stopped,
         0},
        {"fader to 0, Go: the list stands",
         {fader(255), clock(22), fader(0), clock(3), go(), clock(20)},
         {11, 12},
         State::running,
         0},
        {"fader to 0 and up again: from the first cue",
         {fader(255), clock(22), fader(0), clock(30), fader(255), clock(10)},
         {11, 12, 11},
         State::running,
         197},
        {"D renumbered first while stopped, saved: a button starts at D",
         {go(), clock(22), stop(), edit({cue(14, {0, 5}), A, B, C}), cellOn(), clock(3)},
         {11, 12, 14},
         State::running,
         -1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Sequence sequence{{A, B, C, D}, row.steps};
        const auto played = playbackgate::play(sequence);
        EXPECT_EQ(played.loads, row.loads);
        EXPECT_EQ(played.state, row.state);
        if (row.dimmer >= 0)
            EXPECT_EQ(played.dimmer, row.dimmer);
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
// wing events, the cell's button and fader and the clock in every state: after each step the layer is in the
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
