#pragma once

#include "PlaybackGate.h"

#include <string>
#include <vector>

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

inline Cue cue(int id, Number number)
{
    Cue c;
    c.id = id;
    c.number = number;
    c.level = playbackgate::levelOf(id);
    return c;
}
inline Cue keyed(Cue c)
{
    c.trigger = {PlaybackModel::Source::key, 'A'};
    return c;
}
inline Cue stopsAfter(Cue c)
{
    c.finish = 1;
    return c;
}

inline const Cue A = cue(11, {1}), B = cue(12, {2}), C = cue(13, {3}), D = cue(14, {4}), E = cue(16, {5});
inline const Cue keyedA = keyed(A);

inline Step step(Op op)
{
    Step s;
    s.op = op;
    return s;
}
inline Step clock(int frames)
{
    Step s;
    s.frames = frames;
    return s;
}
inline Step edit(Cues cues)
{
    Step s = step(Op::write);
    s.cues = std::move(cues);
    s.what = "edit";
    return s;
}
inline Step go()
{
    return step(Op::go);
}
inline Step stop()
{
    return step(Op::stop);
}
// A click on a row of the cuelist editor.
inline Step click(int row, bool paused = true)
{
    Step s = step(paused ? Op::jumpPaused : Op::jump);
    s.row = row;
    return s;
}
inline Step key(char k)
{
    Step s = step(Op::event);
    s.event = {PlaybackModel::Source::key, k};
    return s;
}

// The show-control cell that owns the layer: its button lit or dark, its fader moved.
inline Step cellOn()
{
    return step(Op::cellOn);
}
inline Step cellOff()
{
    return step(Op::cellOff);
}
inline Step fader(int level)
{
    Step s = step(Op::fader);
    s.level = level;
    return s;
}

// Two edits that leave the same list, made in one order and in the other, each saved.
struct EditOrders
{
    const char* what;
    std::vector<Step> before;
    Cues first[2], second[2]; // the lists after each edit, in one order, in the other
    std::vector<Step> after;
    std::vector<int> loads; // the cues loaded, the same either way

    // The sequence on A to E with the edits in one order (0) or the other (1).
    Sequence sequence(int order) const
    {
        Sequence s{{A, B, C, D, E}, before};
        for (const auto& cues : order == 0 ? first : second)
        {
            s.steps.push_back(edit(cues));
            s.steps.back().save = true;
        }
        s.steps.insert(s.steps.end(), after.begin(), after.end());
        return s;
    }
};

// Either A plays (from frame 1) and `>` `>` (paused) name C, or C plays (it loads on
// frame 27 and holds until frame 39). A deleted cue, named or playing, leaves its
// number as the place the list counts from: the cue now at that number or the first
// after it comes, and `<` names the last cue before it.
inline const std::vector<EditOrders>& editOrders()
{
    const Cue dFirst = cue(14, {0, 5}), bAfterC = cue(12, {3, 5}), bAfterD = cue(12, {4, 5}),
              eBeforeC = cue(16, {2, 5}), newAtC = cue(15, {3});
    const std::vector<Step> named{go(), clock(3), step(Op::nextPaused), step(Op::nextPaused)};
    const std::vector<Step> cPlaying{go(), clock(30)};
    static const std::vector<EditOrders> rows{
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
    return rows;
}
} // namespace gatecases
