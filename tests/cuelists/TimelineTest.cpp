#include "cuelists/Timeline.h"

#include "base/RegularFile.h"
#include "base/TalvoEvent.h"
#include "base/TermMsg.h"

#include "cuelists/AudioFileBytes.h"
#include "cuelists/CuelistTestSupport.h"
#include "support/Eventually.h"
#include "ui/ColourScheme.h"

#include "support/FifoWatch.h"
#include "support/LockingProcess.h"

#include <gtest/gtest.h>

#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
class TimelineTest : public CuelistShowTest
{
protected:
    float cueColumn(int cueId, const char* column)
    {
        return (float)db->execQuery(juce::String("SELECT ") + column + " FROM Cues WHERE CueID=?", {cueId})
            .getFloatField(0);
    }
    void click(juce::Button& b)
    {
        b.triggerClick();
        pumpMessages(20);
    }
    // Renders a few blocks of the player's callback; true when any sample sounded.
    // Drops a file on the timeline and lets the copy into the media folder finish.
    static void dropAndWait(Timeline& t, const juce::File& file, int x)
    {
        t.filesDropped({file.getFullPathName()}, x, 260);
        ASSERT_TRUE(eventually(
            [&]
            {
                pumpMessages(2);
                return !t.isCopyingDrop();
            }));
    }
    // A timeline of the cuelist on the test's layer, its player ready to render, after
    // a click on Go.
    std::unique_ptr<Timeline> playingTimeline(int cuelistId)
    {
        auto t = std::make_unique<Timeline>(false);
        t->setBounds(0, 0, 1000, 300);
        t->loadFromEngineLayer(cuelistId, layer.get());
        t->getAudioPlayer().prepare(44100.0, 512);
        click(t->getButton(0));
        return t;
    }
    static bool sounds(TimelineAudioPlayer& player)
    {
        juce::AudioBuffer<float> out(2, 512);
        bool any = false;
        for (int block = 0; block < 8; ++block)
        {
            player.render(out.getArrayOfWritePointers(), 2, 512);
            any = any || out.getMagnitude(0, 0, 512) > 0.1f;
        }
        return any;
    }
};

struct Clicks : TimelineObserver
{
    void timelineChanged(TimelineEv ev, int row) override { seen.push_back({(int)ev, row}); }
    std::vector<std::pair<int, int>> seen;
};
} // namespace

// Two cues: 1 s in, then 4 s in, 2 s hold, 3 s out. At 50 px/s in a 1000 x 300 view
// the second cue starts at x 55; its dimmer fade-out handle lies 450 px further.
TEST_F(TimelineTest, ShowsTheLayersCuesAndDragsTheSelectedCuesHandleIntoTheShow)
{
    const auto cuelist = makeCuelist("Scene", {{200, 1.0f, 0.0f, 0.0f}, {100, 4.0f, 2.0f, 3.0f}});
    loadLayer(cuelist);
    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    Clicks clicks;
    t.addTimelineObs(&clicks);
    t.loadFromEngineLayer(cuelist.id, layer.get());

    ASSERT_EQ(t.getCueSpans().size(), 2u);
    EXPECT_EQ(t.getCueSpans()[0].caption, "1: Look");
    EXPECT_EQ(t.getCueSpans()[1].startMs, 1000);
    EXPECT_EQ(t.getCueSpans()[1].lengthMs, 6000);
    EXPECT_FALSE(t.showAudioLane);
    EXPECT_EQ(t.getLanes().cueLane, juce::Rectangle<int>(5, 5, 990, 264));

    juce::SparseSet<int> second;
    second.addRange({1, 2});
    t.setCurrentEvents(second, TalvoChannelCategory(7));
    EXPECT_TRUE(t.isMarked(1));
    EXPECT_FALSE(t.isMarked(0));
    EXPECT_EQ(t.getSelectedRow(), 1);
    (void)t.createComponentSnapshot(t.getLocalBounds());
    EXPECT_EQ(t.getHandles().fadeOut, juce::Rectangle<int>(55 + 444, 261, 12, 12));

    // Dragging the fade-out handle 50 px right makes the dimmer fade out over 4 s.
    const int cueId = t.getCueSpans()[1].cueId;
    t.mouseDown(mouseAt(t, 505, 265));
    t.mouseDrag(mouseAt(t, 530, 265));
    EXPECT_FLOAT_EQ(cueColumn(cueId, "DimOut"), 3.5f);
    t.mouseDrag(mouseAt(t, 555, 265));
    t.mouseUp(mouseAt(t, 555, 265));
    EXPECT_FLOAT_EQ(cueColumn(cueId, "DimOut"), 4.0f);
    EXPECT_FLOAT_EQ(cueColumn(cueId, "FadeOutTime"), 3.0f); // the general column is not touched
    // A drag far left stops at 0.
    t.mouseDown(mouseAt(t, 505, 265));
    t.mouseDrag(mouseAt(t, 0, 265));
    t.mouseUp(mouseAt(t, 0, 265));
    EXPECT_FLOAT_EQ(cueColumn(cueId, "DimOut"), 0.0f);

    // A click in the cue lane names the cue under it: x 60 is 1.1 s in, the second cue.
    clicks.seen.clear();
    t.mouseDown(mouseAt(t, 60, 100));
    t.mouseUp(mouseAt(t, 60, 100));
    t.mouseDown(mouseAt(t, 30, 100));
    t.mouseUp(mouseAt(t, 30, 100));
    EXPECT_EQ(clicks.seen, (std::vector<std::pair<int, int>>{{2, 1}, {2, 0}}));

    // Emptying the selection unmarks every cue and takes the handles away; the
    // selected row stays.
    t.setCurrentEvents({}, TalvoChannelCategory(7));
    EXPECT_FALSE(t.isMarked(1));
    (void)t.createComponentSnapshot(t.getLocalBounds());
    EXPECT_TRUE(t.getHandles().fadeOut.isEmpty());
    EXPECT_EQ(t.getSelectedRow(), 1);
    t.removeTimelineObs(&clicks);
}

TEST_F(TimelineTest, WheelZoomNeverReachesZero)
{
    const auto cuelist = makeCuelist("Scene", {{200, 1.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -20.0f;
    t.mouseWheelMove(mouseAt(t, 100, 100), wheel);
    EXPECT_EQ(t.getZoom(), 50.0);
    // A press in the cue lane and a drag still work at the unchanged zoom.
    t.mouseDown(mouseAt(t, 30, 100));
    t.mouseDrag(mouseAt(t, 60, 100));
    t.mouseUp(mouseAt(t, 60, 100));
    wheel.deltaY = 10.0f;
    t.mouseWheelMove(mouseAt(t, 100, 100), wheel);
    EXPECT_EQ(t.getZoom(), 75.0);
}

// The buttons act on the layer; the timer follows its state and clock while the
// engine's frames fade the dimmer.
TEST_F(TimelineTest, TransportRunsTheLayerWhileTheClockAndTheOutputFollow)
{
    const auto cuelist = makeCuelist("Scene", {{200, 1.0f, 1.0f, 0.0f}, {100, 1.0f, 1.0f, 0.0f}});
    loadLayer(cuelist);
    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    EXPECT_EQ(t.getGoButtonText(), "go");

    click(t.getButton(0));
    EXPECT_EQ(layer->cuelistState, cuelistRunning);
    t.tick();
    EXPECT_EQ(t.getGoButtonText(), "pause");

    // Half a second in at 24 frames a second, the first cue is halfway up.
    const int half = frames(13);
    EXPECT_GT(half, 80);
    EXPECT_LT(half, 120);
    t.tick();
    EXPECT_GE(t.getPaintedClock(), 458);
    EXPECT_LE(t.getPaintedClock(), 542);
    frames(12);
    t.tick();
    EXPECT_GE(t.getPaintedClock(), 958);
    EXPECT_EQ(frames(1), 200);

    click(t.getButton(0)); // pause
    EXPECT_EQ(layer->cuelistState, cuelistPaused);
    t.tick();
    EXPECT_EQ(t.getGoButtonText(), "go");
    const int pausedAt = t.getPaintedClock();
    frames(24);
    t.tick();
    EXPECT_EQ(t.getPaintedClock(), pausedAt);

    click(t.getButton(3)); // next cue, paused there ("play immediately" is off)
    EXPECT_EQ(layer->nextCue, 1);
    EXPECT_EQ(layer->cuelistState, cuelistPaused);
    click(t.getButton(0));
    EXPECT_EQ(layer->cuelistState, cuelistRunning);
    frames(30);
    EXPECT_EQ(frames(1), 100);

    click(t.getButton(1)); // stop: the cue fades out
    EXPECT_EQ(layer->cuelistState, cuelistStopped);
    click(t.getButton(0)); // "go" starts a stopping cuelist again
    EXPECT_EQ(layer->cuelistState, cuelistRunning);
}

// A wait for a trigger stands the clock still; the lane shows the wait all the same
// (and the run again once the key came), not the running it showed before.
TEST_F(TimelineTest, TheLaneShowsAWaitForATriggerWhileTheClockStands)
{
    const auto cuelist = makeCuelist("Scene", {{200, 0.5f, 0.5f, 0.0f}, {100, 0.5f, 0.5f, 0.0f}});
    auto list = CuelistRenderer(&engineOfTest).renderCuelist(cuelist);
    SnapshotCueTrigger key;
    key.source = 1;
    key.key = {'A', 0, 0};
    list.cues[1].triggers = {key};
    layer->loadCuelist(list);
    Timeline t(true);
    t.setBounds(0, 0, 1000, 60);
    t.loadFromEngineLayer(cuelist.id, layer.get());

    layer->startCuelist();
    frames(10);
    t.tick();
    EXPECT_EQ(t.getPaintedState(), cuelistRunning);
    frames(20); // the first cue's second is up on frame 25: the layer waits from there
    ASSERT_EQ(layer->cuelistState, cuelistWaitingForTrigger);
    t.tick();
    const int clock = t.getPaintedClock();
    EXPECT_EQ(t.getPaintedState(), cuelistWaitingForTrigger);
    frames(5);
    t.tick();
    EXPECT_EQ(t.getPaintedClock(), clock);
    EXPECT_EQ(t.getPaintedState(), cuelistWaitingForTrigger);

    TalvoEventKbd press({'A', 0, 0}, true);
    EXPECT_FALSE(layer->handleEvent(&press));
    t.tick();
    EXPECT_EQ(t.getPaintedState(), cuelistRunning);
}

// A wait says what it waits for, and says it again when an edit changes that without
// changing the state: the key of the cue that comes next, or Go when that cue has no
// trigger (its key removed, or a cue without one appended to come next). Go moves it on.
TEST_F(TimelineTest, TheLaneSaysWhetherAWaitWaitsForATriggerOrForGo)
{
    const auto cuelist = makeCuelist("Scene", {{200, 0.5f, 0.5f, 0.0f}, {100, 0.5f, 0.5f, 0.0f}});
    const auto rendered = CuelistRenderer(&engineOfTest).renderCuelist(cuelist);
    SnapshotCueTrigger key;
    key.source = 1;
    key.key = {'A', 0, 0};
    auto withKey = rendered;
    withKey.cues[1].triggers = {key};
    auto keyRemoved = rendered;
    // The first cue's key: the second cue comes next and has none.
    auto appended = withKey;
    appended.cues.insert(appended.cues.begin() + 1, rendered.cues[1]);
    appended.cues[1].id = rendered.cues[1].id + 1000;

    const struct
    {
        const char* what;
        const SnapshotCuelist& after;
    } edits[] = {{"the key removed", keyRemoved}, {"a cue without a key to come next", appended}};
    for (const auto& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        layer->stopCuelist();
        layer->stopCuelist();
        layer->loadCuelist(withKey);
        Timeline t(true);
        t.setBounds(0, 0, 1000, 60);
        t.loadFromEngineLayer(cuelist.id, layer.get());
        layer->startCuelist();
        frames(30); // the first cue's second is up on frame 25
        ASSERT_EQ(layer->cuelistState, cuelistWaitingForTrigger);
        t.tick();
        EXPECT_EQ(t.getPaintedStateText(), "<waiting for trigger>");

        layer->updateCuelist(edit.after);
        frames(5);
        ASSERT_EQ(layer->cuelistState, cuelistWaitingForTrigger) << "no edit starts a cue";
        t.tick();
        EXPECT_EQ(t.getPaintedStateText(), "<waiting for Go>");

        t.getButton(0).triggerClick();
        pumpMessages(20);
        t.tick();
        EXPECT_EQ(t.getPaintedStateText(), "<running>");
    }
}

TEST_F(TimelineTest, ALayerThatGoesAwayLeavesTheViewBlankAndInert)
{
    const auto cuelist = makeCuelist("Scene", {{200, 1.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    auto t = std::make_unique<Timeline>(true);
    t->setBounds(0, 0, 600, 120);
    t->loadFromEngineLayer(cuelist.id, layer.get());
    EXPECT_TRUE(t->hasLayer());

    engineOfTest.removeLayer(layer.get());
    layer.reset();
    EXPECT_FALSE(t->hasLayer());
    t->tick();
    click(t->getButton(0));
    const auto picture = t->createComponentSnapshot(t->getLocalBounds());
    // Nothing but the children is painted: the lane's outline is missing.
    EXPECT_NE(picture.getPixelAt(5, 60), mainColour);
    EXPECT_EQ(t->getCueSpans().size(), 1u);
    t.reset();
    layer = std::make_unique<DmxEngineLayer>(&engineOfTest);
    engineOfTest.addLayer(layer.get());
}

// A generated WAV dropped on the empty audio lane lands 40 ms in, is copied into the
// show's media folder and plays when the cuelist runs.
TEST_F(TimelineTest, ADroppedFilePlaysWithTheCuelist)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    const auto outside = folder.getChildFile("drops");
    ASSERT_TRUE(outside.createDirectory());
    const auto tone = outside.getChildFile("tone.wav");
    writeWav(tone, 2000);

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    t.showAudioLane = true;
    t.resized();

    // Two files at once are refused.
    EXPECT_FALSE(t.isInterestedInFileDrag({tone.getFullPathName(), tone.getFullPathName()}));
    t.filesDropped({tone.getFullPathName(), tone.getFullPathName()}, 100, 260);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 0);

    ASSERT_TRUE(t.isInterestedInFileDrag({tone.getFullPathName()}));
    t.fileDragMove({tone.getFullPathName()}, 400, 260);
    EXPECT_EQ(t.getDropX(), 2);
    EXPECT_EQ(t.getDropTimeMs(), 40);
    // The copy runs off the message thread: the event is placed when it is in.
    t.filesDropped({tone.getFullPathName()}, 400, 260);
    EXPECT_EQ(t.getDropX(), -1);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 0);
    EXPECT_FALSE(mediaFolder().getChildFile("tone.wav").exists());
    ASSERT_TRUE(eventually(
        [&]
        {
            pumpMessages(2);
            return !t.isCopyingDrop();
        }));
    EXPECT_EQ(text("SELECT Path FROM AudioEvents WHERE CuelistID=?", {cuelist.id}), "tone.wav");
    EXPECT_EQ(count("SELECT StartTimeMs FROM AudioEvents"), 40);
    EXPECT_EQ(count("SELECT LengthMs FROM AudioEvents"), 2000);
    EXPECT_TRUE(mediaFolder().getChildFile("tone.wav").existsAsFile());
    ASSERT_EQ(t.getAudioEvents().size(), 1u);
    EXPECT_EQ(t.getAudioEvents()[0]->name, "tone");

    // Behind an open dialog the framework keeps the drop from the timeline without a
    // word: the console says once that it is not taken.
    {
        juce::Component dialog;
        dialog.enterModalState(false);
        takePendingConsoleText();
        EXPECT_TRUE(t.isInterestedInFileDrag({tone.getFullPathName()}));
        EXPECT_TRUE(t.isInterestedInFileDrag({tone.getFullPathName()}));
        const auto log = takePendingConsoleText();
        EXPECT_EQ(log.trimEnd(), "[Drop] Answer the open dialog first: tone.wav not taken.") << log;
        dialog.exitModalState(0);
        // Behind the next dialog the same file is not taken again, and said so again.
        juce::Component nextDialog;
        nextDialog.enterModalState(false);
        EXPECT_TRUE(t.isInterestedInFileDrag({tone.getFullPathName()}));
        EXPECT_TRUE(takePendingConsoleText().contains("tone.wav not taken."));
        nextDialog.exitModalState(0);
    }
    EXPECT_TRUE(t.isInterestedInFileDrag({tone.getFullPathName()}));

    // A file of a name the folder already holds is not copied: the one there is used.
    const auto other = folder.getChildFile("other");
    ASSERT_TRUE(other.createDirectory());
    writeWav(other.getChildFile("tone.wav"), 500);
    const auto sizeBefore = mediaFolder().getChildFile("tone.wav").getSize();
    t.isInterestedInFileDrag({other.getChildFile("tone.wav").getFullPathName()});
    t.fileDragMove({other.getChildFile("tone.wav").getFullPathName()}, 900, 260);
    t.filesDropped({other.getChildFile("tone.wav").getFullPathName()}, 900, 260);
    EXPECT_EQ(mediaFolder().getChildFile("tone.wav").getSize(), sizeBefore);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 2);
    // Its event is as long as the file it plays, the one in the folder.
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents WHERE LengthMs=2000"), 2);

    // A file no format reads is refused with a message.
    const auto notAudio = outside.getChildFile("notes.wav");
    ASSERT_TRUE(notAudio.replaceWithText("not a sound"));
    t.isInterestedInFileDrag({notAudio.getFullPathName()});
    t.fileDragMove({notAudio.getFullPathName()}, 900, 260);
    t.filesDropped({notAudio.getFullPathName()}, 900, 260);
    EXPECT_EQ(prompts.requests().back().title, "Unsupported audio file");
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 2);
    EXPECT_FALSE(mediaFolder().getChildFile("notes.wav").exists());
}

// Two drops of files with one name, the second while the first is still copying: the
// first copy holds the name, so the second takes the file it brings, as it would take
// one the folder already held. Each event has the length of the one file the folder
// ends with; no hidden part is left behind.
TEST_F(TimelineTest, TwoDropsOfOneNameShareTheFileTheFirstBrings)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    const auto first = folder.getChildFile("first").getChildFile("tone.wav");
    const auto second = folder.getChildFile("second").getChildFile("tone.wav");
    ASSERT_TRUE(first.getParentDirectory().createDirectory());
    ASSERT_TRUE(second.getParentDirectory().createDirectory());
    writeWav(first, 60000);
    writeWav(second, 500);

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    t.showAudioLane = true;
    t.resized();
    // No message runs between the drops: the first copy's result can't be in. On an
    // empty lane each drop lands at its start (2 px, 40 ms at 50 px/s).
    for (const auto& file : {first, second})
    {
        ASSERT_TRUE(t.isInterestedInFileDrag({file.getFullPathName()}));
        t.fileDragMove({file.getFullPathName()}, 600, 260);
        ASSERT_EQ(t.getDropTimeMs(), 40);
        t.filesDropped({file.getFullPathName()}, 600, 260);
        EXPECT_TRUE(t.isCopyingDrop());
    }
    ASSERT_TRUE(eventually(
        [&]
        {
            pumpMessages(2);
            return !t.isCopyingDrop();
        }));
    EXPECT_EQ(
        count("SELECT count(*) FROM AudioEvents WHERE Path='tone.wav' AND StartTimeMs=40 AND LengthMs=60000"),
        2);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 2);
    // Hidden files too; the waveform's cache may be written by now.
    juce::StringArray names;
    for (const auto& f : mediaFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        if (f.getFileName() != "tone.wav.ombra")
            names.add(f.getFileName());
    EXPECT_EQ(names.joinIntoString(", "), "tone.wav");
    EXPECT_EQ(mediaFolder().getChildFile("tone.wav").getSize(), first.getSize());
}

// A drop whose timeline closes (the editor shut, the show closed) before its copy is
// in places no event, and leaves nothing in the media folder: neither the file nor
// the part of it written so far. The console says the file was not added, for a drop
// that waited for another's copy of its name too.
TEST_F(TimelineTest, ADropWhoseTimelineClosesBeforeItsCopyIsInLeavesNothing)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    const auto outside = folder.getChildFile("drops");
    ASSERT_TRUE(outside.createDirectory());
    const auto tone = outside.getChildFile("long.wav");
    writeWav(tone, 60000);
    {
        Timeline t(false);
        t.setBounds(0, 0, 1000, 300);
        t.loadFromEngineLayer(cuelist.id, layer.get());
        t.showAudioLane = true;
        t.resized();
        for (int drop = 0; drop < 2; ++drop)
        {
            ASSERT_TRUE(t.isInterestedInFileDrag({tone.getFullPathName()}));
            t.fileDragMove({tone.getFullPathName()}, 400, 260);
            t.filesDropped({tone.getFullPathName()}, 400, 260);
            EXPECT_TRUE(t.isCopyingDrop());
        }
        takePendingConsoleText();
    }
    pumpMessages(50);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 0);
    EXPECT_TRUE(mediaFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*").isEmpty());
    const auto console = takePendingConsoleText();
    const juce::String line =
        "The audio file 'long.wav' was not added: its timeline closed before the file was "
        "copied into the media folder.";
    EXPECT_EQ(console.trimEnd(), line + "\n" + line) << console;
}

namespace
{
// A lane of audio on a cuelist of one cue, in a view of 1000 x 300, with a file of 2 s
// and one of 500 ms, both named "tone.wav", to drop on it.
class TimelineDropTest : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        drops = folder.getChildFile("drops");
        later = folder.getChildFile("later");
        cuelist = std::make_unique<CuelistModel>(makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}}));
        loadLayer(*cuelist);
        ASSERT_TRUE(drops.createDirectory());
        ASSERT_TRUE(later.createDirectory());
        writeWav(drops.getChildFile("tone.wav"), 2000);
        writeWav(later.getChildFile("tone.wav"), 500);
        timeline = std::make_unique<Timeline>(false);
        timeline->setBounds(0, 0, 1000, 300);
        timeline->loadFromEngineLayer(cuelist->id, layer.get());
        timeline->showAudioLane = true;
        timeline->resized();
    }
    void TearDown() override
    {
        timeline.reset();
        TimelineTest::TearDown();
    }
    // Dragged over the lane and dropped, as a new action of the operator's.
    void drop(const juce::File& file)
    {
        db->actionBegins();
        ASSERT_TRUE(timeline->isInterestedInFileDrag({file.getFullPathName()}));
        timeline->fileDragMove({file.getFullPathName()}, 400, 260);
        timeline->filesDropped({file.getFullPathName()}, 400, 260);
    }
    bool copiesEnd()
    {
        return eventually(
            [&]
            {
                pumpMessages(2);
                return !timeline->isCopyingDrop();
            });
    }
    // Every name in the media folder, hidden ones too.
    juce::String mediaFiles() const
    {
        juce::StringArray names;
        for (const auto& f : mediaFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            names.add(f.getFileName());
        return names.joinIntoString(", ");
    }
    juce::String lastBox() const
    {
        return prompts.count() == 0 ? juce::String() : prompts.requests().back().title;
    }
    // Once the show is free, a drop of the name takes its own file, as no copy of a
    // refused drop is left.
    void nextDropCopiesItsOwnFile()
    {
        EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 0);
        drop(later.getChildFile("tone.wav"));
        ASSERT_TRUE(copiesEnd());
        EXPECT_EQ(count("SELECT LengthMs FROM AudioEvents"), 500);
        EXPECT_EQ(mediaFolder().getChildFile("tone.wav").getSize(), later.getChildFile("tone.wav").getSize());
    }

    // Set up with the fixture's folder, which SetUp makes: named at construction, they
    // lay at the top of the file system (only root could write there).
    juce::File drops, later;
    std::unique_ptr<CuelistModel> cuelist;
    std::unique_ptr<Timeline> timeline;
};
} // namespace

// A drop onto a show another program holds (committing, or in the middle of a write) is
// refused, with the box a refused change shows, before anything is copied: a three-hour
// recording took 1.9 GB of the media folder for an event that could not be stored, and
// the next drop of its name took that copy.
TEST_F(TimelineDropTest, ADropOntoAShowAnotherProgramHoldsCopiesNothing)
{
    for (const auto kind : {LockingProcess::Kind::exclusive, LockingProcess::Kind::immediate})
    {
        SCOPED_TRACE(kind == LockingProcess::Kind::exclusive ? "a committer holds it" : "a writer holds it");
        const auto before = prompts.count();
        {
            LockingProcess other(showFile(), kind);
            ASSERT_TRUE(other.locked);
            drop(drops.getChildFile("tone.wav"));
            EXPECT_FALSE(timeline->isCopyingDrop());
        }
        EXPECT_EQ(prompts.count(), before + 1);
        EXPECT_EQ(lastBox(), "Show in use");
        ASSERT_TRUE(copiesEnd());
        EXPECT_EQ(mediaFiles(), "");
    }
    nextDropCopiesItsOwnFile();
}

// A lock another program takes while a dropped file is being copied refuses the event's
// row, with the box a refused change shows, and the copy goes with it.
TEST_F(TimelineDropTest, ALockTakenWhileADropIsCopiedLeavesNoCopy)
{
    {
        // The copy's result comes through the message loop, which runs only once the
        // lock is held.
        drop(drops.getChildFile("tone.wav"));
        ASSERT_TRUE(timeline->isCopyingDrop());
        LockingProcess other(showFile());
        ASSERT_TRUE(other.locked);
        const auto before = prompts.count();
        ASSERT_TRUE(copiesEnd());
        EXPECT_EQ(prompts.count(), before + 1);
        EXPECT_EQ(lastBox(), "Show in use");
        EXPECT_EQ(mediaFiles(), "");
    }
    nextDropCopiesItsOwnFile();
}

// A copy of a dropped file killed midway (the program ended by a signal, the
// computer switched off) leaves its hidden part beside the destination, bytes and
// all: a 3 h recording's 1.9 GB stayed in the media folder for good. It goes when the
// folder is next used, by a drop or by a timeline that reads it; the part of a copy
// that still runs (another program's, holding its lock) stays, and so does a file of
// such a name the show stores.
TEST_F(TimelineDropTest, WhatAKilledCopyLeftGoesWhenTheMediaFolderIsNextUsed)
{
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto leave = [&](const char* name)
    {
        const auto file = mediaFolder().getChildFile(name);
        EXPECT_TRUE(file.replaceWithText(juce::String::repeatedString("RIFF part", 1000)));
        return file;
    };
    AudioEventModel().createAudioEvent(cuelist->id, ".stored.wav.1.copying", 1.0f, 0, 0, 3000, 100);
    const struct
    {
        const char* name;
        std::function<void()> useTheFolder;
    } cases[] = {
        {"a drop", [&] { drop(drops.getChildFile("tone.wav")); }},
        {"a timeline read",
         [&]
         {
             Timeline t(false);
             t.loadFromEngineLayer(cuelist->id, layer.get());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mediaFolder().getChildFile("tone.wav").deleteFile();
        leave(".tone.wav.1.copying");
        leave(".other.wav.12.copying");
        leave(".stored.wav.1.copying");
        const auto running = leave(".tone.wav.2.copying");
        // Held as a running copy holds its part.
        const int fd = ::open(running.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        c.useTheFolder();
        ASSERT_TRUE(copiesEnd());
        ::close(fd);
        for (const char* gone : {".tone.wav.1.copying", ".other.wav.12.copying"})
            EXPECT_FALSE(mediaFolder().getChildFile(gone).exists()) << gone;
        for (const char* kept : {".tone.wav.2.copying", ".stored.wav.1.copying"})
            EXPECT_TRUE(mediaFolder().getChildFile(kept).exists()) << kept;
        running.deleteFile();
    }
    // The drop's own copy came in whole beside them.
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents WHERE Path='tone.wav' AND LengthMs=2000"), 1);
}

// A file whose name is as long as a folder's entry takes (255 bytes, accented) is
// copied into the media folder, stored, and its waveform cached and taken from the
// cache at the next open: the copy's hidden part and the cache were named longer than
// that, so the drop failed with "Failed copying audio file" and a cache was never
// written.
TEST_F(TimelineDropTest, AFileOfTheLongestNameIsCopiedAndItsWaveformCached)
{
    juce::String name = "x";
    for (int i = 0; i < 125; ++i)
        name += juce::String::charToString(0xe9);
    name += ".wav";
    ASSERT_EQ(name.getNumBytesAsUTF8(), 255u);
    const auto source = drops.getChildFile(name);
    writeWav(source, 300);
    drop(source);
    ASSERT_TRUE(copiesEnd());
    EXPECT_EQ(lastBox(), "");
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents WHERE LengthMs=300"), 1);
    EXPECT_EQ(mediaFolder().getChildFile(name).getSize(), source.getSize());
    const auto cached = [&]
    { return mediaFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 2; };
    ASSERT_TRUE(eventually(
        [&]
        {
            pumpMessages(2);
            return cached();
        }));
    timeline.reset();
    Timeline again(false);
    again.setBounds(0, 0, 1000, 300);
    again.loadFromEngineLayer(cuelist->id, layer.get());
    ASSERT_EQ(again.getAudioEvents().size(), 1u);
    EXPECT_FALSE(again.getAudioEvents()[0]->needsSaving); // taken from the cache
    EXPECT_TRUE(again.getAudioEvents()[0]->isWaveformRead());
}

namespace
{
// A 16-bit PCM WAV of `frames` frames of silence whose data chunk declares
// `declaredBytes` (its true size when negative).
void writeRawWav(const juce::File& file, juce::uint32 rate, int channels, int frames,
                 juce::int64 declaredBytes = -1)
{
    const auto dataBytes = (juce::uint32)(frames * channels * 2);
    const auto declared = declaredBytes < 0 ? dataBytes : (juce::uint32)declaredBytes;
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    out.writeInt((int)(36 + dataBytes));
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort((short)channels);
    out.writeInt((int)rate);
    out.writeInt((int)(rate * (juce::uint32)channels * 2));
    out.writeShort((short)(channels * 2));
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt((int)declared);
    out.writeRepeatedByte(0, dataBytes);
    ASSERT_TRUE(file.replaceWithData(out.getData(), out.getDataSize()));
}
} // namespace

// An audio file's header is outside input. Dragged over the timeline and dropped,
// a rate no device plays is refused like an unreadable file; a data size beyond
// the file's end counts only what the file holds. The drop width (50 px/s) and the
// stored length come from the bounded values.
TEST_F(TimelineTest, AudioFileHeadersAreBoundedBeforeTheyAreUsed)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    const auto drops = folder.getChildFile("drops");
    ASSERT_TRUE(drops.createDirectory());

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    t.showAudioLane = true;
    t.resized();

    struct Case
    {
        const char* name;
        juce::uint32 rate;
        int channels, frames;
        juce::int64 declaredBytes;
        int lengthMs; // -1: refused
    };
    const Case cases[] = {
        // 60 bytes: a 44-byte header and 16 bytes of data, declaring 4 GiB.
        {"one-hertz.wav", 1, 1, 8, 0xFFFFFFFF, -1},
        {"two-hundred-hertz.wav", 200, 1, 8, 0xFFFFFFFF, -1},
        {"zero-hertz.wav", 0, 1, 8, -1, -1},
        // 1 s of 44.1 kHz mono in 88244 bytes declaring 4 GiB: at most 44122 frames.
        {"cut-short.wav", 44100, 1, 44100, 0xFFFFFFFF, 1000},
        {"normal.wav", 44100, 2, 66150, -1, 1500},
        // More channels than JUCE has speakers for: refused before JUCE reads the header.
        {"three-hundred-channels.wav", 44100, 300, 8, -1, -1},
    };
    int rows = 0, width = 0;
    for (const auto& c : cases)
    {
        const auto file = drops.getChildFile(c.name);
        writeRawWav(file, c.rate, c.channels, c.frames, c.declaredBytes);
        prompts.clear();
        ASSERT_TRUE(t.isInterestedInFileDrag({file.getFullPathName()})) << c.name;
        if (c.lengthMs >= 0)
            width = c.lengthMs * 50 / 1000;
        EXPECT_EQ(t.getDropWidth(), width) << c.name; // a refused file keeps the last width
        t.fileDragMove({file.getFullPathName()}, 900, 260);
        dropAndWait(t, file, 900);
        if (c.lengthMs < 0)
        {
            ASSERT_EQ(prompts.count(), 1u) << c.name;
            EXPECT_EQ(prompts.requests()[0].title, "Unsupported audio file") << c.name;
            EXPECT_FALSE(mediaFolder().getChildFile(c.name).exists()) << c.name;
            continue;
        }
        ++rows;
        EXPECT_EQ(prompts.count(), 0u) << c.name;
        EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), rows) << c.name;
        EXPECT_EQ(count("SELECT LengthMs FROM AudioEvents ORDER BY AudioEventID DESC LIMIT 1"), c.lengthMs)
            << c.name;
    }

    // The player refuses the same files it would be handed from a show.
    TimelineAudioPlayer player(false, 0);
    EXPECT_FALSE(player.load(drops.getChildFile("one-hertz.wav")));
    EXPECT_TRUE(player.load(drops.getChildFile("cut-short.wav")));
    EXPECT_EQ(player.sampleRate(), 44100.0);
}

// Stored starts and lengths come from the show file, and so does the waveform
// cache beside each audio file: an event keeps start + length a valid time, and a
// cache whose counts do not match its file is not loaded.
TEST_F(TimelineTest, StoredAudioEventsAndWaveformCachesAreBounded)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto tone = mediaFolder().getChildFile("tone.wav");
    writeRawWav(tone, 44100, 1, 4410);
    // A cache that claims three channels for the mono file, with no data.
    juce::MemoryOutputStream cache;
    cache.write("jatm", 4);
    cache.writeInt(64);
    cache.writeInt64(4410);
    cache.writeInt64(4410);
    cache.writeInt(0);
    cache.writeInt(3);
    cache.writeInt(44100);
    cache.writeRepeatedByte(0, 16);
    ASSERT_TRUE(
        juce::File(tone.getFullPathName() + ".ombra").replaceWithData(cache.getData(), cache.getDataSize()));
    for (auto [start, length] : {std::pair{2147483000, 2147483000}, std::pair{-50, -5}})
        AudioEventModel().createAudioEvent(cuelist.id, "tone.wav", 1.0f, 0, 0, start, length);
    loadLayer(cuelist);

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    const auto& events = t.getAudioEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->start, 0);
    EXPECT_EQ(events[0]->length, 0);
    EXPECT_EQ(events[1]->start, TimelineAudioEvent::maxStartMs);
    EXPECT_EQ(events[1]->length, 24 * 3600 * 1000);
    EXPECT_EQ(events[0]->thumbnail.getNumChannels(), 1);
}

// A waveform cache that is a fifo would hold the window that opens the timeline for
// good: it is neither read nor written, and the waveform is read from the audio file.
TEST_F(TimelineTest, AWaveformCacheThatIsAFifoIsNotOpened)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto tone = mediaFolder().getChildFile("tone.wav");
    writeRawWav(tone, 44100, 1, 4410);
    FifoWatch fifo(juce::File(tone.getFullPathName() + ".ombra"));
    ASSERT_TRUE(fifo.made);
    AudioEventModel().createAudioEvent(cuelist.id, "tone.wav", 1.0f, 0, 0, 0, 100);
    loadLayer(cuelist);

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    ASSERT_EQ(t.getAudioEvents().size(), 1u);
    EXPECT_EQ(t.getAudioEvents()[0]->thumbnail.getNumChannels(), 1);
    EXPECT_FALSE(fifo.openedForReading);
}

// A waveform cache that is a link, wherever it leads (the open show itself, a file
// outside the media folder, another file inside it), is neither read nor written
// through: the new cache replaces the link and what it led to stays as it was.
TEST_F(TimelineTest, AWaveformCacheThatIsALinkIsReplacedNotWrittenThrough)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto tone = mediaFolder().getChildFile("tone.wav");
    writeRawWav(tone, 44100, 1, 4410);
    const auto cache = juce::File(tone.getFullPathName() + ".ombra");
    const auto outside = folder.getChildFile("outside.bin");
    const auto inside = mediaFolder().getChildFile("inside.bin");
    ASSERT_TRUE(outside.replaceWithText("outside"));
    ASSERT_TRUE(inside.replaceWithText("inside"));
    AudioEventModel().createAudioEvent(cuelist.id, "tone.wav", 1.0f, 0, 0, 0, 100);
    loadLayer(cuelist);

    for (const auto& [row, target] :
         {std::pair{"outside", outside}, std::pair{"inside", inside}, std::pair{"the open show", showFile()}})
    {
        SCOPED_TRACE(row);
        cache.deleteFile();
        ASSERT_TRUE(target.createSymbolicLink(cache, true));
        juce::MemoryBlock before;
        ASSERT_TRUE(target.loadFileAsData(before));

        Timeline t(false);
        t.setBounds(0, 0, 1000, 300);
        t.loadFromEngineLayer(cuelist.id, layer.get());
        ASSERT_EQ(t.getAudioEvents().size(), 1u);
        for (int i = 0; i < 500 && !t.getAudioEvents()[0]->thumbnail.isFullyLoaded(); ++i)
            pumpMessages(10);
        pumpMessages(50);
        EXPECT_EQ(t.getAudioEvents()[0]->thumbnail.getNumChannels(), 1);
        juce::MemoryBlock after;
        ASSERT_TRUE(target.loadFileAsData(after));
        EXPECT_TRUE(after == before);
        EXPECT_TRUE(RegularFile::isUnlinkedRegular(cache));
    }
}

// The waveform cache the timeline writes beside an audio file is read back whole the
// next time the file is on a timeline, at the ends of what a waveform may hold: a file
// of as many channels as may be (64), and one whose waveform is made coarser (128
// samples a value for 1,048,576 frames of 64 channels: 64 a value would make
// 16,385 x 64 values, past 1,048,576). Once read, it is not written again.
TEST_F(TimelineTest, TheWaveformCacheAsWrittenIsReadBackWhole)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto tone = mediaFolder().getChildFile("tone.wav");
    const auto cache = juce::File(tone.getFullPathName() + ".ombra");
    AudioEventModel().createAudioEvent(cuelist.id, "tone.wav", 1.0f, 0, 0, 0, 100);
    loadLayer(cuelist);
    const struct
    {
        const char* name;
        int channels, frames, perValue;
    } cases[] = {
        {"mono", 1, 4410, 64},
        {"64 channels", 64, 4410, 64},
        {"a waveform made coarser", 64, 1048576, 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cache.deleteFile();
        {
            // Zeros, left to the file system as a hole: 128 MB read, none written.
            juce::MemoryOutputStream header;
            const auto dataBytes = (juce::uint32)c.frames * (juce::uint32)c.channels * 2;
            header.write("RIFF", 4);
            header.writeInt((int)(36 + dataBytes));
            header.write("WAVEfmt ", 8);
            header.writeInt(16);
            header.writeShort(1);
            header.writeShort((short)c.channels);
            header.writeInt(44100);
            header.writeInt(44100 * c.channels * 2);
            header.writeShort((short)(c.channels * 2));
            header.writeShort(16);
            header.write("data", 4);
            header.writeInt((int)dataBytes);
            ASSERT_TRUE(tone.replaceWithData(header.getData(), header.getDataSize()));
            ASSERT_EQ(::truncate(tone.getFullPathName().toRawUTF8(), (off_t)(44 + dataBytes)), 0);
        }
        juce::MemoryBlock written;
        {
            Timeline t(false);
            t.setBounds(0, 0, 1000, 300);
            t.loadFromEngineLayer(cuelist.id, layer.get());
            ASSERT_EQ(t.getAudioEvents().size(), 1u);
            EXPECT_EQ(t.getAudioEvents()[0]->perThumbSample, c.perValue);
            for (int i = 0; i < 3000 && !cache.existsAsFile(); ++i)
                pumpMessages(10);
            ASSERT_TRUE(cache.loadFileAsData(written));
        }

        Timeline t(false);
        t.setBounds(0, 0, 1000, 300);
        t.loadFromEngineLayer(cuelist.id, layer.get());
        ASSERT_EQ(t.getAudioEvents().size(), 1u);
        const auto& e = *t.getAudioEvents()[0];
        EXPECT_FALSE(e.needsSaving); // taken from the cache
        EXPECT_TRUE(e.isWaveformRead());
        EXPECT_TRUE(e.thumbnail.isFullyLoaded());
        EXPECT_EQ(e.thumbnail.getNumChannels(), c.channels);
        EXPECT_DOUBLE_EQ(e.thumbnail.getTotalLength(), (double)c.frames / 44100.0);
        pumpMessages(50);
        juce::MemoryBlock after;
        ASSERT_TRUE(cache.loadFileAsData(after));
        EXPECT_TRUE(after == written);
    }
}

// The waveform reads the file through the checked reader: a header declaring 4 GiB
// of data in a file of a tenth of a second of stereo (17684 bytes, at most 4421
// frames of 4 bytes) gives a waveform of 4421 frames (JUCE's own reader would size
// it, and read it, for the 4 GiB: over six hours).
TEST_F(TimelineTest, TheWaveformCoversOnlyWhatTheFileHolds)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    writeRawWav(mediaFolder().getChildFile("short.wav"), 44100, 2, 4410, 0xFFFFFFFF);
    AudioEventModel().createAudioEvent(cuelist.id, "short.wav", 1.0f, 0, 0, 0, 100);
    loadLayer(cuelist);

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    const auto& events = t.getAudioEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->thumbnail.getNumChannels(), 2);
    // Read in, it ends at the waveform value holding the last frame (64 samples each).
    for (int i = 0; i < 500 && !events[0]->isWaveformRead(); ++i)
        pumpMessages(10);
    EXPECT_GE(events[0]->thumbnail.getTotalLength(), 4421.0 / 44100.0);
    EXPECT_LE(events[0]->thumbnail.getTotalLength(), 4480.0 / 44100.0);
}

// The waveform is read off the message thread and painting draws what has been read,
// never reading the file (JUCE's waveform, given the file, reads it while painting
// any view finer than one waveform value). A FLAC file whose header claims 536,869,888
// samples (12,173,920 ms, as the flac tool writes from a pipe) over 1 s of frames:
// once read, its event lasts 1,000 ms.
TEST_F(TimelineTest, TheWaveformIsReadAwayFromPaintingAndAShortFlacEndsWhereItsFramesDo)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto flac = AudioFileBytes::encoded(juce::FlacAudioFormat(), 1.0);
    ASSERT_GT(flac.getSize(), 0u);
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int storedMs, lengthMs;
    };
    const Case cases[] = {
        {"1 s", flac, 1000, 1000},
        {"header of 536,869,888 samples over 1 s", AudioFileBytes::withStreamInfo(flac, 108, 36, 536869888),
         12173920, 1000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = mediaFolder().getChildFile("tone.flac");
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        juce::File(file.getFullPathName() + ".ombra").deleteFile();
        AudioEventModel().createAudioEvent(cuelist.id, "tone.flac", 1.0f, 0, 0, 0, c.storedMs);
        loadLayer(cuelist);

        Timeline t(false);
        t.setBounds(0, 0, 1000, 300);
        t.loadFromEngineLayer(cuelist.id, layer.get());
        ASSERT_EQ(t.getAudioEvents().size(), 1u);
        auto& e = *t.getAudioEvents()[0];
        // No source: nothing the paint does can read the file.
        EXPECT_EQ(e.thumbnail.getHashCode(), 0);
        for (int i = 0; i < 1000 && (e.length != c.lengthMs || !e.isWaveformRead()); ++i)
            pumpMessages(10);
        pumpMessages(20);
        EXPECT_EQ(e.length, c.lengthMs);
        EXPECT_GE(e.thumbnail.getNumSamplesFinished(), 44100 - TimelineAudioEvent::samplesPerThumbSample);
        // Drawn finer than one value, past the frames too.
        juce::Image image(juce::Image::RGB, 400, 100, true);
        juce::Graphics g(image);
        file.deleteFile();
        e.thumbnail.drawChannels(g, image.getBounds(), 0.5, 1.5, 1.0f);
        EXPECT_EQ(e.thumbnail.getHashCode(), 0);
        AudioEventModel(e.id).deleteAudioEvent();
    }
}

// A FLAC file of ten frames of 4,096 samples whose header claims a day is as long as
// its frames: 40,960 x 1,000 / 44,100 = 928 ms, stored so by a drop. An event stored
// at the header's length before is cut to that when its timeline reads it, in the
// show too. A FLAC whose last frames disagree with its header (two mono frames after
// 1 s of stereo under a header of 2 s) says so on the console once, as its waveform is
// read; its event ends at 1 s, in the show too, and its waveform cache is written, so
// that the next reading of the events takes the cache and says nothing.
TEST_F(TimelineTest, AFlacEventIsAsLongAsItsFramesAndItsWaveformIsCached)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    const auto drops = folder.getChildFile("drops");
    ASSERT_TRUE(drops.createDirectory());
    const auto crafted =
        AudioFileBytes::flacOfFrames({4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096}, 2,
                                     (juce::int64)24 * 3600 * 44100 - 1, false);
    ASSERT_TRUE(drops.getChildFile("crafted.flac").replaceWithData(crafted.getData(), crafted.getSize()));
    const auto stereo = AudioFileBytes::encoded(juce::FlacAudioFormat(), 1.0);
    auto mixed = AudioFileBytes::withStreamInfo(stereo, 108, 36, 88200);
    const auto mono = AudioFileBytes::flacFrames(AudioFileBytes::encoded(juce::FlacAudioFormat(), 0.1, 1));
    mixed.append(mono.getData(), mono.getSize());

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    t.showAudioLane = true;
    t.resized();
    const auto dropped = drops.getChildFile("crafted.flac").getFullPathName();
    ASSERT_TRUE(t.isInterestedInFileDrag({dropped}));
    t.fileDragMove({dropped}, 400, 260);
    dropAndWait(t, juce::File(dropped), 400);
    EXPECT_EQ(count("SELECT LengthMs FROM AudioEvents WHERE Path='crafted.flac'"), 928);

    const auto lengthOf = [this](int eventId)
    { return count("SELECT LengthMs FROM AudioEvents WHERE AudioEventID=?", {eventId}); };
    AudioEventModel before;
    before.createAudioEvent(cuelist.id, "crafted.flac", 1.0f, 0, 0, 5000, 86399999);
    ASSERT_TRUE(mediaFolder().getChildFile("mixed.flac").replaceWithData(mixed.getData(), mixed.getSize()));
    AudioEventModel disagreeing;
    disagreeing.createAudioEvent(cuelist.id, "mixed.flac", 1.0f, 0, 0, 10000, 2000);
    const auto cache = juce::File(mediaFolder().getChildFile("mixed.flac").getFullPathName() + ".ombra");
    takePendingConsoleText();
    t.initAudioEvents();
    ASSERT_EQ(t.getAudioEvents().size(), 3u);
    EXPECT_EQ(t.getAudioEvents()[1]->length, 928);
    EXPECT_TRUE(eventually(
        [&]
        {
            pumpMessages(2);
            return cache.existsAsFile() && lengthOf(before.id) == 928 && lengthOf(disagreeing.id) == 1000;
        }))
        << lengthOf(before.id) << " " << lengthOf(disagreeing.id);
    EXPECT_EQ(t.getAudioEvents()[2]->length, 1000);
    const auto console = takePendingConsoleText();
    EXPECT_TRUE(console.startsWith("FLAC file 'mixed.flac' has a damaged frame at 1.00 s (")) << console;
    EXPECT_EQ(juce::StringArray::fromLines(console.trimEnd()).size(), 1) << console;

    t.initAudioEvents();
    ASSERT_EQ(t.getAudioEvents().size(), 3u);
    EXPECT_FALSE(t.getAudioEvents()[2]->needsSaving); // taken from the cache
    EXPECT_EQ(t.getAudioEvents()[2]->length, 1000);
    pumpMessages(50);
    EXPECT_EQ(takePendingConsoleText(), "");
}

// The running cuelist starts the file; pausing stops it; resuming at a master speed
// of 50 % puts the file at the cuelist's time divided by the speed.
TEST_F(TimelineTest, AudioFollowsStartPauseAndResumeAtHalfSpeed)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    writeWav(mediaFolder().getChildFile("tone.wav"), 2000);
    AudioEventModel e;
    e.createAudioEvent(cuelist.id, "tone.wav", 1.0f, 0, 0, 0, 2000);
    ASSERT_NE(e.id, 0);
    loadLayer(cuelist);

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    EXPECT_TRUE(t.showAudioLane);
    auto& player = t.getAudioPlayer();
    player.prepare(44100.0, 512);

    engineOfTest.setMasterSpeed(5000);
    click(t.getButton(0));
    t.tick();
    EXPECT_EQ(t.getAudioState(), 1);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(eventually([&] { return sounds(player); }, 3000));

    // 12 frames at half speed: 250 ms of cuelist time, 500 ms of real time.
    frames(12);
    click(t.getButton(0));
    t.tick();
    EXPECT_EQ(t.getAudioState(), 2);
    EXPECT_FALSE(player.isPlaying());
    const int pausedMs = (int)(layer->cuelistTime / 1000);
    EXPECT_NEAR(pausedMs, 250, 1);

    click(t.getButton(0));
    t.tick();
    EXPECT_EQ(t.getAudioState(), 1);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.getPositionSeconds(), pausedMs * 2 / 1000.0, 0.002);

    // Reloading the events (the editor does so after every edit) keeps the file playing.
    t.initAudioEvents();
    EXPECT_TRUE(player.isPlaying());
    t.tick();
    EXPECT_EQ(t.getAudioState(), 1);
    EXPECT_NEAR(player.getPositionSeconds(), pausedMs * 2 / 1000.0, 0.05);
}

// The cue clock is past an audio event's start by the time a tick finds it (a tick
// comes late; a long file once took seconds to open): the file starts where the
// clock is in it, not at its beginning, whether the tick finds the event already
// running (Go given, then the clock reaches the event) or the Go itself late. At full
// speed that place is the clock less the event's start; the engine steps 41.7 ms a
// frame.
TEST_F(TimelineTest, AudioStartsWhereTheCueClockHasReached)
{
    ASSERT_TRUE(mediaFolder().createDirectory());
    writeWav(mediaFolder().getChildFile("tone.wav"), 2000);
    const auto flac = AudioFileBytes::encoded(juce::FlacAudioFormat(), 2.0);
    ASSERT_TRUE(mediaFolder().getChildFile("tone.flac").replaceWithData(flac.getData(), flac.getSize()));
    struct Case
    {
        const char* file;
        int startMs;
        bool tickAtGo;
        int frames;
    };
    const Case cases[] = {
        {"tone.wav", 100, true, 9}, {"tone.flac", 100, true, 9}, {"tone.flac", 300, true, 20},
        {"tone.wav", 0, false, 9},  {"tone.flac", 0, false, 9},  {"tone.flac", 100, false, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.file) + " from " + juce::String(c.startMs) + " ms" +
                     (c.tickAtGo ? ", a tick at Go" : ", no tick at Go"));
        const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
        AudioEventModel e;
        e.createAudioEvent(cuelist.id, c.file, 1.0f, 0, 0, c.startMs, 2000);
        ASSERT_NE(e.id, 0);
        loadLayer(cuelist);
        const auto timeline = playingTimeline(cuelist.id);
        auto& t = *timeline;
        auto& player = t.getAudioPlayer();
        if (c.tickAtGo)
        {
            t.tick();
            EXPECT_FALSE(player.isPlaying()); // the clock has not reached the event
        }
        frames(c.frames);
        t.tick();
        const double clockMs = (double)layer->cuelistTime / 1000.0;
        ASSERT_GT(clockMs, c.startMs + 100.0);
        EXPECT_TRUE(player.isPlaying());
        EXPECT_NEAR(player.getPositionSeconds(), (clockMs - c.startMs) / 1000.0, 0.002);
        EXPECT_TRUE(eventually([&] { return sounds(player); }, 3000));
        click(t.getButton(0));
    }
}

// Making an audio event makes its waveform's memory, two bytes per value in each
// channel: a file long enough to need more than 1,048,576 values has the least power
// of two samples per value from 64 that keeps within them (an hour of 44.1 kHz
// stereo: 158,760,000 samples, 310,079 values a channel at 512 per value, 620,157
// at 256).
TEST(TimelineAudioEventTest, LongFilesHaveCoarserWaveformsOfBoundedSize)
{
    struct Case
    {
        const char* what;
        juce::int64 samples;
        int channels, perValue;
    };
    const Case cases[] = {
        {"1 s of 44.1 kHz stereo", 44100, 2, 64},
        {"an hour of 44.1 kHz stereo", 158760000, 2, 512},
        {"an hour of 48 kHz mono", 172800000, 1, 256},
        {"10 minutes of 48 kHz in 8 channels", 28800000, 8, 256},
        {"a day of 44.1 kHz stereo", 3810240000, 2, 8192},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimelineAudioEvent::samplesPerThumbSampleFor(c.samples, c.channels), c.perValue) << c.what;
}

// A stored path that would lead out of the media folder is not followed.
TEST_F(TimelineTest, AudioPathsStayInsideTheMediaFolder)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    writeWav(folder.getChildFile("outside.wav"), 500);
    // A link in the folder that leads out of it is not followed either.
    ASSERT_TRUE(
        folder.getChildFile("outside.wav").createSymbolicLink(mediaFolder().getChildFile("link.wav"), true));
    for (const auto& path : {juce::String("../outside.wav"),
                             folder.getChildFile("outside.wav").getFullPathName(), juce::String("link.wav")})
    {
        AudioEventModel e;
        e.createAudioEvent(cuelist.id, path, 1.0f, 0, 0, 0, 500);
        ASSERT_NE(e.id, 0);
    }
    loadLayer(cuelist);
    prompts.clear();

    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    ASSERT_EQ(t.getAudioEvents().size(), 3u);
    EXPECT_EQ(t.getAudioEvents()[0]->name, "!!outside!!");
    EXPECT_EQ(t.getAudioEvents()[1]->name, "!!outside!!");
    EXPECT_EQ(t.getAudioEvents()[2]->name, "!!link!!");
    ASSERT_EQ(prompts.count(), 3u);
    EXPECT_EQ(prompts.requests().back().title, "Could not find media file");

    auto& player = t.getAudioPlayer();
    player.prepare(44100.0, 512);
    click(t.getButton(0));
    t.tick();
    EXPECT_FALSE(player.hasSource());
    EXPECT_FALSE(sounds(player));
}

// A file refused for what it holds (an Ogg chain with 1 MiB that is no page between its
// links) is judged once: the timeline reading its events, then every tick of a cuelist
// playing it, take that verdict without reading the file again, and its console line
// comes once. A file that changes on disk is judged again: the same bytes written anew
// are refused with their line once more, a good file in its place plays.
TEST_F(TimelineTest, AFileRefusedOnceIsNotReadAgainUntilItChanges)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto ten = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 1.0);
    const auto refused =
        AudioFileBytes::withBytesAt(AudioFileBytes::oggChain({ten, ten}), ten.getSize(), 1 << 20, 'O');
    const auto gap = mediaFolder().getChildFile("gap.ogg");
    ASSERT_TRUE(gap.replaceWithData(refused.getData(), refused.getSize()));
    AudioEventModel e;
    e.createAudioEvent(cuelist.id, "gap.ogg", 1.0f, 0, 0, 0, 2000);
    ASSERT_NE(e.id, 0);
    loadLayer(cuelist);
    takePendingConsoleText();
    const juce::String line = "Ogg file 'gap.ogg' has more than 64 KiB that are no page between its pages";
    const auto linesSaid = [&line]
    {
        const auto console = takePendingConsoleText();
        int n = 0;
        for (int at = console.indexOf(line); at >= 0; at = console.indexOf(at + 1, line))
            ++n;
        return n;
    };

    const auto timeline = playingTimeline(cuelist.id);
    auto& t = *timeline;
    auto& player = t.getAudioPlayer();
    for (int tick = 0; tick < 50; ++tick)
        t.tick();
    EXPECT_FALSE(player.hasSource());
    t.initAudioEvents();
    t.tick();
    EXPECT_EQ(linesSaid(), 1);

    // Written anew, the same bytes: judged again, once.
    ASSERT_TRUE(gap.deleteFile());
    ASSERT_TRUE(gap.replaceWithData(refused.getData(), refused.getSize()));
    for (int tick = 0; tick < 50; ++tick)
        t.tick();
    EXPECT_EQ(linesSaid(), 1);

    // A file that opens, in its place: it plays.
    const auto good = AudioFileBytes::oggChain({ten, ten});
    ASSERT_TRUE(gap.replaceWithData(good.getData(), good.getSize()));
    click(t.getButton(1));
    click(t.getButton(0));
    t.tick();
    EXPECT_TRUE(player.hasSource());
    EXPECT_EQ(linesSaid(), 0);
}

// Without a sound card the program says so once, however many timelines it makes.
TEST_F(TimelineTest, NoAudioDeviceIsReportedOnce)
{
    SharedAudio::shutdown();
    takePendingConsoleText();
    {
        Timeline a(false);
        Timeline b(true);
    }
    if (SharedAudio::openOutput())
        GTEST_SKIP() << "this machine has an audio output";
    juce::StringArray lines;
    lines.addLines(takePendingConsoleText());
    int said = 0;
    for (const auto& line : lines)
        said += line.contains("No audio output device") ? 1 : 0;
    EXPECT_EQ(said, 1);
}

namespace
{
// A tenth of a second of 44.1 kHz mono silence (4410 frames) followed by a "LIST"
// chunk of "adtl" entries, each given as its type, declared length and written bytes.
void writeLabelledWav(const juce::File& file,
                      std::initializer_list<std::tuple<const char*, int, int>> entries, int repeat = 1)
{
    writeRawWav(file, 44100, 1, 4410);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    juce::MemoryOutputStream list;
    list.write("adtl", 4);
    for (int r = 0; r < repeat; ++r)
        for (const auto& [type, declared, written] : entries)
        {
            list.write(type, 4);
            list.writeInt(declared);
            list.writeRepeatedByte('a', (size_t)(written + written % 2));
        }
    juce::MemoryOutputStream out;
    out << bytes;
    out.write("LIST", 4);
    out.writeInt((int)list.getDataSize());
    out << list.getMemoryBlock();
    juce::MemoryBlock whole = out.getMemoryBlock();
    const int riffSize = (int)whole.getSize() - 8;
    whole.copyFrom(&riffSize, 4, sizeof(riffSize)); // little-endian, as the file is
    ASSERT_TRUE(file.replaceWithData(whole.getData(), whole.getSize()));
}
} // namespace

// Every reader of an audio file opens it through the checked open: a drag over the
// timeline, a drop on it, a stored event's waveform and the player. Cue labels and
// notes shorter than their 4-byte cue id, or region texts shorter than their 20 bytes
// of fields, made JUCE read the rest of the file once per entry (minutes for a few
// megabytes); each reader refuses such a file and reads a well-labelled one. At
// 50 px/s a tenth of a second is 5 px wide; a refused file keeps the 2 s width before it.
TEST_F(TimelineTest, EveryReaderOfAnAudioFileGoesThroughTheCheckedOpen)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    const auto drops = folder.getChildFile("drops");
    ASSERT_TRUE(drops.createDirectory());
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto twoSeconds = drops.getChildFile("two-seconds.wav");
    writeRawWav(twoSeconds, 44100, 1, 88200);

    struct Case
    {
        const char* name;
        std::initializer_list<std::tuple<const char*, int, int>> entries;
        int repeat;
        bool readable;
    };
    const Case cases[] = {
        {"labelled.wav", {{"labl", 7, 7}, {"ltxt", 23, 23}}, 1, true},
        {"short-labels.wav", {{"labl", 0, 0}}, 2000, false},
        {"short-note.wav", {{"note", 2, 2}}, 1, false},
        {"short-region.wav", {{"ltxt", 12, 12}}, 1, false},
    };
    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    t.showAudioLane = true;
    t.resized();
    TimelineAudioPlayer player(false, 0);
    int rows = 0;
    for (const auto& c : cases)
    {
        const auto file = drops.getChildFile(c.name);
        writeLabelledWav(file, c.entries, c.repeat);

        // Dragged over the timeline.
        ASSERT_TRUE(t.isInterestedInFileDrag({twoSeconds.getFullPathName()}));
        ASSERT_EQ(t.getDropWidth(), 100);
        ASSERT_TRUE(t.isInterestedInFileDrag({file.getFullPathName()}));
        EXPECT_EQ(t.getDropWidth(), c.readable ? 5 : 100) << "drag: " << c.name;

        // Dropped on it.
        prompts.clear();
        t.fileDragMove({file.getFullPathName()}, 900, 260);
        dropAndWait(t, file, 900);
        rows += c.readable ? 1 : 0;
        EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), rows) << "drop: " << c.name;
        EXPECT_EQ(prompts.count(), c.readable ? 0u : 1u) << "drop: " << c.name;

        // Played.
        EXPECT_EQ(player.load(file), c.readable) << "player: " << c.name;
    }

    // Stored events of another cuelist whose files are in the media folder already:
    // their waveforms.
    const auto storedList = makeCuelist("Stored", {{200, 3.0f, 0.0f, 0.0f}});
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto name = juce::String("stored-") + cases[i].name;
        ASSERT_TRUE(drops.getChildFile(cases[i].name).copyFileTo(mediaFolder().getChildFile(name)));
        AudioEventModel().createAudioEvent(storedList.id, name, 1.0f, 0, 0, 1000 * (int)(i + 1), 100);
    }
    loadLayer(storedList);
    Timeline stored(false);
    stored.setBounds(0, 0, 1000, 300);
    stored.loadFromEngineLayer(storedList.id, layer.get());
    const auto& events = stored.getAudioEvents();
    ASSERT_EQ(events.size(), std::size(cases));
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i]->thumbnail.getNumChannels(), cases[i].readable ? 1 : 0)
            << "waveform: " << cases[i].name;
}

// Hostile metadata met on each of the timeline's paths: a drag over it, a drop on it,
// a stored event's waveform and the player. A WAV whose "iXML" text is not UTF-8
// (JUCE read past the end of the string) and one with 4 MB of region texts (seconds
// and hundreds of MB on each open) play, without that metadata; an AIFF whose
// markers claim 65,535 entries in 2 bytes (1.7 s on each open) is refused. At 50
// px/s 882 frames at 44.1 kHz are 1 px wide, a second 50 px; a refused file keeps the
// 2 s width before it.
TEST_F(TimelineTest, HostileAudioMetadataIsCheckedOnEveryPath)
{
    const auto cuelist = makeCuelist("Scene", {{200, 3.0f, 0.0f, 0.0f}});
    loadLayer(cuelist);
    const auto drops = folder.getChildFile("drops");
    ASSERT_TRUE(drops.createDirectory());
    ASSERT_TRUE(mediaFolder().createDirectory());
    const auto twoSeconds = drops.getChildFile("two-seconds.wav");
    writeRawWav(twoSeconds, 44100, 1, 88200);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int width; // -1: refused
    };
    const Case cases[] = {
        {"xml-not-utf8.wav", AudioFileBytes::xmlNotUtf8(), 1},
        {"region-texts-4mb.wav", AudioFileBytes::wav({AudioFileBytes::cueTexts({}, 149796)}, 44100), 50},
        {"markers-claiming-more.aiff", AudioFileBytes::markersClaimingMore(1), -1},
    };
    Timeline t(false);
    t.setBounds(0, 0, 1000, 300);
    t.loadFromEngineLayer(cuelist.id, layer.get());
    t.showAudioLane = true;
    t.resized();
    TimelineAudioPlayer player(false, 0);
    int rows = 0;
    for (const auto& c : cases)
    {
        const auto file = drops.getChildFile(c.name);
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));

        ASSERT_TRUE(t.isInterestedInFileDrag({twoSeconds.getFullPathName()}));
        ASSERT_TRUE(t.isInterestedInFileDrag({file.getFullPathName()}));
        EXPECT_EQ(t.getDropWidth(), c.width < 0 ? 100 : c.width) << "drag: " << c.name;

        prompts.clear();
        t.fileDragMove({file.getFullPathName()}, 900, 260);
        dropAndWait(t, file, 900);
        rows += c.width < 0 ? 0 : 1;
        EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), rows) << "drop: " << c.name;
        EXPECT_EQ(prompts.count(), c.width < 0 ? 1u : 0u) << "drop: " << c.name;

        EXPECT_EQ(player.load(file), c.width >= 0) << "player: " << c.name;
    }

    const auto storedList = makeCuelist("Stored", {{200, 3.0f, 0.0f, 0.0f}});
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto name = juce::String("stored-") + cases[i].name;
        ASSERT_TRUE(drops.getChildFile(cases[i].name).copyFileTo(mediaFolder().getChildFile(name)));
        AudioEventModel().createAudioEvent(storedList.id, name, 1.0f, 0, 0, 1000 * (int)(i + 1), 100);
    }
    loadLayer(storedList);
    Timeline stored(false);
    stored.setBounds(0, 0, 1000, 300);
    stored.loadFromEngineLayer(storedList.id, layer.get());
    const auto& events = stored.getAudioEvents();
    ASSERT_EQ(events.size(), std::size(cases));
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i]->thumbnail.getNumChannels(), cases[i].width < 0 ? 0 : 1)
            << "waveform: " << cases[i].name;
}
