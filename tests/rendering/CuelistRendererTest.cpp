#include "rendering/CuelistRenderer.h"

#include "rendering/RenderTestSupport.h"

namespace
{
class CuelistRendererTest : public RenderTest
{
protected:
    CuelistModel cuelist(const juce::String& name = "Act 1")
    {
        CuelistModel c;
        EXPECT_TRUE(c.createCuelist(name, "", -1));
        return c;
    }
    // A cue of the look placed last in the cuelist.
    CueModel cue(CuelistModel& c, const LookModel& l)
    {
        CueModel q;
        EXPECT_TRUE(q.createCue(c.id, l.id));
        EXPECT_TRUE(c.moveCue(q.id, 1000));
        return q;
    }
};

TEST_F(CuelistRendererTest, ACuelistWithoutCuesKeepsItsName)
{
    const auto record = CuelistRenderer().renderCuelist(cuelist("Preshow"));
    EXPECT_EQ(record.name, "Preshow");
    EXPECT_TRUE(record.cues.empty());
}

TEST_F(CuelistRendererTest, CuesComeInNumberOrderWithTheirLooksNamesAndFinishActions)
{
    patch(dimmer8, 0, 0, 1);
    patch(dimmer8, 0, 1, 2);
    patched();
    LookModel warm = look(), cold = look();
    values(warm, group({1}), {{0, 200}});
    values(cold, group({2}), {{0, 50}});

    CuelistModel c = cuelist();
    CueModel first = cue(c, warm);
    CueModel second = cue(c, cold);
    CueModel third = cue(c, warm); // the same look again
    first.setStringField("Name", "Open");
    third.setIntField("FinishAction", 1);
    second.setFieldNull("FinishAction");
    // Between the first and the second.
    ASSERT_TRUE(c.moveCue(third.id, 1));

    const auto record = CuelistRenderer().renderCuelist(c);
    ASSERT_EQ(record.cues.size(), 3u);
    std::vector<int> ids;
    std::vector<std::string> numbers;
    for (const auto& q : record.cues)
    {
        ids.push_back(q.id);
        numbers.push_back(q.number);
    }
    EXPECT_EQ(ids, (std::vector<int>{first.id, third.id, second.id}));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "1.250", "2"}));
    EXPECT_EQ(record.cues[0].name, "Open");
    EXPECT_EQ((std::vector<int>{record.cues[0].finishAction, record.cues[1].finishAction,
                                record.cues[2].finishAction}),
              (std::vector<int>{0, 1, 0}));
    // Each cue holds its own rendering; two cues of one look hold equal copies.
    EXPECT_EQ(record.cues[0].layer.channels, (std::vector<uint32_t>{200u << 16 | 0}));
    EXPECT_EQ(record.cues[2].layer.channels, (std::vector<uint32_t>{50u << 16 | 1}));
    EXPECT_EQ(record.cues[1].layer, record.cues[0].layer);
}

TEST_F(CuelistRendererTest, EachCategoryTimingTakesItsColumnsOrTheDefaults)
{
    patched();
    CuelistModel c = cuelist();
    CueModel q = cue(c, look());
    q.setFloatField("FadeInTime", 2.0f);
    q.setFloatField("HoldTime", 3.0f);
    q.setFloatField("FadeOutTime", 1.0f);
    q.setFloatField("PosIn", 0.5f);
    q.setFloatField("GoboHold", 4.0f);

    const auto record = CuelistRenderer().renderCuelist(c);
    ASSERT_EQ(record.cues.size(), 1u);
    struct T
    {
        int category, in, hold, out, timed;
        bool operator==(const T&) const = default;
    };
    std::vector<T> got;
    for (const auto& t : record.cues[0].timings)
        got.push_back({t.category, t.inMs, t.holdMs, t.outMs, t.timed});
    // Position, colour and dimmer fade with the general times; the others snap in,
    // stay for in + hold and leave within 10 ms, unless a column of their own is set.
    const std::vector<T> expected{
        {0, 2000, 3000, 1000, 1}, {1, 500, 3000, 1000, 1},  {2, 2000, 3000, 1000, 1},
        {3, 0, 4000, 10, 1},      {4, 0, 5000, 10, 0},      {5, 0, 5000, 10, 0},
        {6, 0, 5000, 10, 0},      {7, 2000, 3000, 1000, 1}, {8, 0, 5000, 10, 0}};
    EXPECT_EQ(got, expected);
}
// Only keyboard, MIDI and wing triggers reach a layer, in the order of their rows.
TEST_F(CuelistRendererTest, KeyboardMidiAndWingTriggersAreKeptInRowOrder)
{
    patched();
    CuelistModel c = cuelist();
    CueModel q = cue(c, look());
    ASSERT_TRUE(q.addTrigger(1, "65:0"));       // key A, no modifiers
    ASSERT_TRUE(q.addTrigger(3, "0:10"));       // audio
    ASSERT_TRUE(q.addTrigger(6, "9:1:2:3"));    // Key Wing, key 3 of page 2
    ASSERT_TRUE(q.addTrigger(4, "5"));          // delay
    ASSERT_TRUE(q.addTrigger(2, "144:60:100")); // note 60 on channel 1

    const auto record = CuelistRenderer().renderCuelist(c);
    ASSERT_EQ(record.cues.size(), 1u);
    const auto& triggers = record.cues[0].triggers;
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[0].source, 1);
    EXPECT_EQ(triggers[0].key.keyCode, 65);
    EXPECT_EQ(triggers[0].wing, nullptr);
    EXPECT_EQ(triggers[1].source, 6);
    ASSERT_NE(triggers[1].wing, nullptr);
    EXPECT_EQ(triggers[1].wing->event.wingType, 9);
    EXPECT_EQ(triggers[1].wing->event.kind, 1);
    ASSERT_EQ(triggers[1].wing->event.keys.size(), 1u);
    EXPECT_EQ(triggers[2].source, 2);
    EXPECT_TRUE(triggers[2].midi.isNoteOn());
    EXPECT_EQ(triggers[2].midi.getNoteNumber(), 60);
    EXPECT_EQ(triggers[2].midi.getChannel(), 1);
    // A copy of the record keeps its wing event when the render is done again.
    const auto copy = record;
    const auto again = CuelistRenderer().renderCuelist(c);
    EXPECT_EQ(copy.cues[0].triggers[1].wing->event.keys.size(), 1u);
    EXPECT_EQ(again.cues[0].triggers.size(), 3u);
}
} // namespace
