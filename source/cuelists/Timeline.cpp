/*
 * Shows a cuelist as a scrolling, zoomable row of cues with an audio lane and a play head, and
 * lets the mouse edit cue times and audio positions. The engine's notices only set flags; a timer
 * turns them into audio steps, button text and repaints. Painting copies the cuelist under the
 * engine lock and leaves behind the places of the handles and zoom boxes, which the mouse methods
 * then test against. A layer must be loaded before the timeline draws anything or its buttons act.
 */
#include "cuelists/Timeline.h"

#include "cuelists/AudioFiles.h"
#include "cuelists/SharedAudio.h"
#include "cuelists/TimelineCueDrawing.h"
#include "database/CueModel.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/DropGate.h"
#include "ui/NativeWindowGone.h"

Timeline::Timeline(bool isCompact)
    : ColouredBox(darkestColour), compact(isCompact), goButton(TRANS("go")), stopButton(TRANS("stop")),
      prevButton("<"), nextButton(">")
{
    SharedAudio::openOutput();
    // Read once here: a changed setting reaches only timelines made afterwards.
    playImmediately = ThingModel().getIntThing("CuelistPlayImmediate", 0) == 1;

    if (!compact)
    {
        scrollBar = std::make_unique<juce::ScrollBar>(false);
        scrollBar->setColour(juce::ScrollBar::thumbColourId, lightestColour);
        scrollBar->setAutoHide(false);
        // Placeholder limits, set without telling the listener; paint puts in the real ones from
        // the content's width.
        scrollBar->setRangeLimits(0.0, 1000.0, juce::dontSendNotification);
        scrollBar->setCurrentRange(100.0, 300.0, juce::dontSendNotification);
        scrollBar->setBounds(0, 0, 400, 20);
        scrollBar->addListener(this);
        addAndMakeVisible(*scrollBar);
    }

    goButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff008000));
    goButton.setBounds(10, 10, 50, 28);
    stopButton.setBounds(65, 10, 50, 28);
    prevButton.setBounds(120, 10, 28, 28);
    nextButton.setBounds(153, 10, 28, 28);
    for (auto* b : {&goButton, &stopButton, &prevButton, &nextButton})
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    startTimer(10);
}

Timeline::~Timeline()
{
    // Notices and the timer end first, then the layer is let go, and only then is the audio
    // unloaded, so that no tick drives it any more.
    leaveAllObservables();
    stopTimer();
    for (auto* b : {&goButton, &stopButton, &prevButton, &nextButton})
        b->removeListener(this);
    if (scrollBar != nullptr)
        scrollBar->removeListener(this);
    clear();
    audioLane.unloadAll();
    // The buttons and the scroll bar are members, not owned children.
    removeAllChildren();
}

juce::Button& Timeline::getButton(int index)
{
    juce::Button* buttons[] = {&goButton, &stopButton, &prevButton, &nextButton};
    // An index out of range is held to the nearest button: -1 gives go, 7 gives next.
    return *buttons[juce::jlimit(0, 3, index)];
}

bool Timeline::isMarked(int row) const
{
    return row >= 0 && row < (int)marked.size() && marked[(size_t)row];
}

// Leaves the old layer before observing the new one. The audio events are loaded before the
// layout, because whether there are any decides if an audio lane takes up room; resized() then
// works out the lanes again.
void Timeline::loadFromEngineLayer(int id, DmxEngineLayer* newLayer)
{
    clear();
    repaint();
    cuelistId = id;
    layer = newLayer;
    if (newLayer != nullptr)
        newLayer->addEngineObs(this);

    initAudioEvents();
    showAudioLane = !audioLane.isEmpty();

    if (newLayer != nullptr)
    {
        // The engine uses the same cuelist, so it is copied under its lock and read from the copy
        // afterwards.
        const juce::ScopedLock sl(engineCritSect);
        cueCopy = newLayer->cuelist;
    }
    cuelistName = juce::String::fromUTF8(cueCopy.name.data(), (int)cueCopy.name.size());
    // One entry for each cue in spans, marked and categories: the three are filled and emptied
    // together, since paint reads them with the same index.
    spans = TimelineLayout::cueSpans(cueCopy);
    marked.assign(spans.size(), false);
    categories.assign(spans.size(), 9);
    resized();
    repaint();
}

void Timeline::clear()
{
    // The exchange takes the pointer and empties it in one step, so the observer is removed once,
    // and not at all when the layer has already reported its end.
    if (auto* l = layer.exchange(nullptr))
        l->removeEngineObs(this);
    spans.clear();
    marked.clear();
    categories.clear();
    handlesShown = false;
    paintedClock = 0;
}

// Marks the given rows and unmarks the others. Rows outside the loaded cues are skipped, and the
// highest valid row becomes the selected one, as a SparseSet runs upwards: with six cues, rows 2,
// 4 and 9 mark 2 and 4 and select 4.
void Timeline::setCurrentEvents(const juce::SparseSet<int>& rows, TalvoChannelCategory category)
{
    std::fill(marked.begin(), marked.end(), false);
    std::fill(categories.begin(), categories.end(), 9);
    for (int i = 0; i < rows.size(); ++i)
    {
        const int row = rows[i];
        if (row < 0 || row >= (int)spans.size())
            continue;
        selectedRow = row;
        marked[(size_t)row] = true;
        categories[(size_t)row] = (int)category;
        // Only a category within the range has timing columns to look up; mouseDrag writes to the
        // columns chosen here.
        if ((int)category >= 0 && (int)category < numChannelCategories)
            columns = &CueModel::timingColumns(category);
    }
    repaint();
}

void Timeline::initAudioEvents()
{
    audioLane.reload(cuelistId);
}

int Timeline::masterSpeed() const
{
    auto* l = layer.load();
    if (l != nullptr && l->engine != nullptr)
        return l->engine->getMasterSpeed();
    // Without a layer or its engine there is no speed to ask for; the box widths still need a
    // value.
    return 10000;
}

int Timeline::layerClockMs() const
{
    auto* l = layer.load();
    if (l == nullptr)
        return 0;
    const juce::ScopedLock sl(engineCritSect);
    // The layer's time is cut down to whole milliseconds: 2,345,678 gives 2345. This getter and
    // the ones below each take the lock for themselves, so two calls in a row may see different
    // moments.
    return (int)(l->cuelistTime / 1000);
}

CuelistState Timeline::layerState() const
{
    auto* l = layer.load();
    if (l == nullptr)
        return cuelistReset;
    const juce::ScopedLock sl(engineCritSect);
    return l->cuelistState;
}

bool Timeline::layerWaitsForGo() const
{
    auto* l = layer.load();
    if (l == nullptr)
        return false;
    const juce::ScopedLock sl(engineCritSect);
    return l->waitsForGo();
}

juce::String Timeline::getPaintedStateText() const
{
    return TRANS(TimelineLayout::stateText(paintedState, paintedWaitsForGo));
}

void Timeline::engineChanged(EngineObservable*, CuelistState state, CuelistReason reason, unsigned int)
{
    // Set before stateChanged, because the timer takes the two in the opposite order. Otherwise a
    // tick in between would handle the change without the jump, and the jump would wait for the
    // next change.
    if (reason == cuelistReasonJump)
        seek = true;
    if (state == cuelistLayerDestroyed)
        layer = nullptr;
    else
        stateChanged = true;
}

void Timeline::timerCallback()
{
    auto* l = layer.load();
    if (l == nullptr)
        return;
    const auto state = layerState();
    if (stateChanged.exchange(false))
    {
        // The clock as it is now, not as it was when the engine told of the change:
        // audio follows the cue clock.
        audioLane.stateStep(layerClockMs(), state, seek.exchange(false), masterSpeed());
        // The button names what its next press does, so it reads "pause" only while the cuelist
        // runs.
        if (state == cuelistReset)
            goButton.setButtonText(TRANS("go"));
        else if (state == cuelistRunning)
            goButton.setButtonText(TRANS("pause"));
        else if (state == cuelistPaused || state == cuelistWaitingForTrigger)
            goButton.setButtonText(TRANS("go"));
    }
    const int now = layerClockMs();
    // Comes after stateStep: in the tick of a change to running, the audio first takes up the new
    // state and then gets its regular step.
    if (state == cuelistRunning)
        audioLane.runningStep(now, masterSpeed());
    // A wait or a pause stands the clock still: the state shown changes all the same,
    // also what a wait waits for when an edit gave or took its next cue's trigger.
    const bool waitsForGo = layerWaitsForGo();
    if (now != paintedClock || state != paintedState || waitsForGo != paintedWaitsForGo)
    {
        paintedClock = now;
        paintedState = state;
        paintedWaitsForGo = waitsForGo;
        repaint();
    }
}

void Timeline::buttonClicked(juce::Button* button)
{
    auto* l = layer.load();
    if (l == nullptr || cuelistId == 0)
        return;
    // Read once before any command, so the tests below go by the state the user saw when pressing.
    const auto s = layerState();
    if (button == &goButton)
    {
        if (s == cuelistReset || s == cuelistPaused || s == cuelistWaitingForTrigger || s == cuelistStopped)
        {
            l->startCuelist();
            repaint();
        }
        else if (s == cuelistRunning)
            l->pauseCuelist();
    }
    else if (button == &stopButton)
        l->stopCuelist();
    else if (button == &nextButton || button == &prevButton)
    {
        if (button == &nextButton)
            l->gotoNextCue(playImmediately);
        else
            l->gotoPrevCue(playImmediately);
        // This is the state before the jump: a cuelist that was waiting for its trigger is also
        // started when cues are to play at once.
        if (s == cuelistWaitingForTrigger && playImmediately)
        {
            l->startCuelist();
            repaint();
        }
    }
}

void Timeline::scrollBarMoved(juce::ScrollBar*, double newRangeStart)
{
    // Painting sets the bar from scroll, and the bar may report back. An unchanged value must not
    // cause another repaint.
    if ((float)newRangeStart != scroll)
    {
        scroll = (float)newRangeStart;
        repaint();
    }
}

void Timeline::lookAndFeelChanged()
{
    // The base class keeps its own copy of the colour, which would otherwise stay that of the
    // former scheme.
    colour = darkestColour;
    repaint();
}

void Timeline::resized()
{
    laneRects = TimelineLayout::lanes(getWidth(), getHeight(), compact, showAudioLane);
    if (scrollBar != nullptr)
        scrollBar->setBounds(laneRects.scrollBar);
}

void Timeline::paint(juce::Graphics& g)
{
    auto* l = layer.load();
    if (l == nullptr)
        return;

    juce::String stateText;
    int clock = 0;
    int currentCue = -1;
    {
        // Taken under one lock, so the state text, the clock and the current cue belong to the
        // same moment. The spans stay as they were loaded, and the copy may by now hold fewer
        // cues, which is why the loop below checks the index before it takes a cue's address.
        const juce::ScopedLock sl(engineCritSect);
        cueCopy = l->cuelist;
        stateText = TRANS(TimelineLayout::stateText(l->cuelistState, l->waitsForGo()));
        clock = (int)(l->cuelistTime / 1000);
        currentCue = TimelineLayout::cueAtPosition(l->currentCue, l->nextCue, l->cueCountdown);
    }
    cuelistName = juce::String::fromUTF8(cueCopy.name.data(), (int)cueCopy.name.size());

    g.fillAll(colour);
    const auto& cueLane = laneRects.cueLane;
    const auto& audioRect = laneRects.audioLane;
    g.setColour(mainColour);
    // Keeps cues that are scrolled partly out of view from being drawn beyond the lane's sides.
    g.reduceClipRegion(cueLane.getX(), 0, cueLane.getWidth(), getHeight());
    g.drawRect(cueLane, 1);
    if (showAudioLane)
        g.drawRect(audioRect, 1);

    // Cleared at each painting, so the mouse can only take hold of handles that are on the screen
    // now.
    handlesShown = false;
    handleSquares = {};
    const auto offsets = TimelineLayout::cueOffsets(spans, zoom);
    for (size_t i = 0; i < spans.size(); ++i)
    {
        juce::Colour c = mainColour.withAlpha((juce::uint8)0x80);
        // A marked cue keeps its marked colour even while it is the current one.
        if (marked[i])
            c = lightestColour.withAlpha((juce::uint8)0xbf);
        else if ((int)i == currentCue)
            c = lightestColour.withAlpha((juce::uint8)0x80);
        // Cues, audio boxes and the play head are all placed by paintedClock, which the timer
        // sets, and so fit each other within one picture; the title shows the clock just read.
        const int x = TimelineLayout::cueX(offsets[i], cueLane.getX(), scroll, paintedClock, zoom, compact);
        const TimelineCueDrawing::Cue cue{spans[i],
                                          i < cueCopy.cues.size() ? &cueCopy.cues[i] : nullptr,
                                          categories[i],
                                          c,
                                          !compact && (int)i == selectedRow,
                                          (i % 2) == 1};
        if (const auto handles =
                TimelineCueDrawing::draw(g, cue, x, cueLane.getY(), cueLane.getHeight(), zoom, scroll))
        {
            handleSquares = *handles;
            handlesShown = true;
        }
    }

    if (scrollBar != nullptr)
    {
        const double content = TimelineLayout::contentWidth(spans, zoom);
        // The bar holds its range within these limits and tells scrollBarMoved, which corrects
        // scroll. With 500 pixels of content, a lane 400 wide and scroll at 300, the start comes
        // back as 100.
        scrollBar->setRangeLimits(0.0, std::max(0.0, content), juce::sendNotificationAsync);
        scrollBar->setCurrentRange(scroll, cueLane.getWidth(), juce::sendNotificationAsync);
    }

    if (showAudioLane)
        audioLane.draw(g, audioRect, audioBoxes(), hasSelectedAudioEvent ? selectedAudioEvent : -1, dropX,
                       dropWidth);

    const int headX = TimelineLayout::playHeadX(cueLane.getX(), scroll, paintedClock, zoom, compact);
    const float dashes[] = {9.0f, 1.0f};
    g.setColour(lightestColour);
    g.drawDashedLine(juce::Line<float>((float)headX, (float)cueLane.getY(), (float)headX,
                                       (float)(cueLane.getBottom() + audioRect.getHeight())),
                     dashes, 2, 3.0f);

    g.setColour(textColour);
    g.setFont(AppFonts::arial(defFontSz));
    const juce::String title = layer.load() != nullptr
                                   ? cuelistName + " " + stateText + " " + TimelineLayout::clockText(clock)
                                   : cuelistName;
    g.drawText(title, cueLane.getX() + 190, 9, 300, 28, juce::Justification::centredLeft);

    zoomBoxY = cueLane.getY() + 5;
    // Kept for mouseDown. With the lane's right edge at 800, minus covers 742 to 766 and plus 771
    // to 795, which leaves 5 pixels between them and 5 at the edge.
    minusBoxX = cueLane.getRight() - 58;
    plusBoxX = cueLane.getRight() - 29;
    g.setFont(AppFonts::arial(largeFontSz));
    for (auto [bx, text] : {std::pair{minusBoxX, "-"}, std::pair{plusBoxX, "+"}})
    {
        g.setColour(lighterColour);
        g.fillRoundedRectangle((float)bx, (float)zoomBoxY, 24.0f, 24.0f, 6.0f);
        g.setColour(textColour);
        g.drawText(text, bx, zoomBoxY, 24, 24, juce::Justification::centred);
    }
}

std::vector<std::pair<int, int>> Timeline::audioBoxes() const
{
    std::vector<std::pair<int, int>> boxes;
    const int speed = masterSpeed();
    for (const auto& e : audioLane.getEvents())
    {
        int x = TimelineLayout::audioBoxX(e->start, laneRects.cueLane.getX(), scroll, paintedClock, zoom,
                                          compact);
        // A box that would overlap the one before it is pushed to 2 pixels behind it: after a box
        // at 100 that is 40 wide, one meant for 120 is drawn at 142.
        if (!boxes.empty())
            x = std::max(x, boxes.back().first + boxes.back().second + 2);
        boxes.emplace_back(x, TimelineLayout::audioBoxWidth(e->length, zoom, speed));
    }
    return boxes;
}

int Timeline::audioEventAt(int x, int y) const
{
    const auto& a = laneRects.audioLane;
    if (!(y > a.getY() && y < a.getBottom()))
        return -1;
    const int laneX = laneRects.cueLane.getX();
    const auto& events = audioLane.getEvents();
    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& e = *events[i];
        // Zoom is in pixels per second and times are in milliseconds. At zoom 10, with the lane at
        // 5 and no scroll, an event from 2000 ms lasting 3000 ms spans 25 to 55. Both ends count
        // as hits, and where two events meet the earlier index wins.
        const int from = (int)(e.start * zoom / 1000.0) + laneX - (int)scroll;
        const int to = (int)((e.start + e.length) * zoom / 1000.0) + laneX - (int)scroll;
        if (x >= from && x <= to)
            return (int)i;
    }
    return -1;
}

void Timeline::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    zoom = TimelineLayout::wheelZoom(zoom, wheel.deltaY);
    repaint();
}

void Timeline::mouseMove(const juce::MouseEvent& e)
{
    // The handle squares are in content coordinates, so the scroll is added for them; audioEventAt
    // subtracts it itself and takes the plain position.
    const int cx = e.x + (int)scroll;
    if (handlesShown && (handleSquares.fadeIn.contains(cx, e.y) || handleSquares.hold.contains(cx, e.y) ||
                         handleSquares.fadeOut.contains(cx, e.y)))
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    else if (showAudioLane && audioEventAt(e.x, e.y) >= 0)
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void Timeline::mouseDown(const juce::MouseEvent& e)
{
    const bool hadAudioSelection = hasSelectedAudioEvent;
    hasSelectedAudioEvent = false;
    pressX = e.x;
    zoom = TimelineLayout::zoomBoxPress(zoom, e.x, e.y, minusBoxX, plusBoxX, zoomBoxY);
    // A compact timeline offers the zoom boxes only: no selecting and no dragging.
    if (compact)
    {
        repaint();
        return;
    }
    pressX = e.x + (int)scroll;
    // The handles are tested before the cue lane, so that a press on one starts a drag and is not
    // taken for a click on a cue.
    if (handlesShown && handleSquares.fadeIn.contains(pressX, e.y))
    {
        dragIn = true;
        dragStartValue = handleSquares.fadeInS;
    }
    else if (handlesShown && handleSquares.hold.contains(pressX, e.y))
    {
        dragHold = true;
        dragStartValue = handleSquares.holdS;
    }
    else if (handlesShown && handleSquares.fadeOut.contains(pressX, e.y))
    {
        dragOut = true;
        dragStartValue = handleSquares.fadeOutS;
    }
    else if (e.y < laneRects.audioLane.getY())
    {
        const int row = TimelineLayout::cueAtTime(spans, TimelineLayout::timeAtX(pressX, zoom));
        if (row >= 0)
            notifyTimelineObs(timelineCueClicked, row);
    }
    else if (!audioLane.getEvents().empty() && e.y > laneRects.audioLane.getY())
    {
        const int i = audioEventAt(e.x, e.y);
        if (i >= 0)
        {
            selectedAudioEvent = i;
            hasSelectedAudioEvent = true;
            dragAudio = true;
            // Milliseconds here, seconds for the three handles; mouseDrag converts the distance to
            // match.
            dragStartValue = (float)audioLane.getEvents()[(size_t)i]->start;
            notifyTimelineObs(timelineAudioSelected, 0);
        }
    }
    if (hadAudioSelection && !hasSelectedAudioEvent)
        notifyTimelineObs(timelineAudioSelectionCleared, 0);
    repaint();
}

void Timeline::mouseDrag(const juce::MouseEvent& e)
{
    // The distances below are divided by zoom, so it must be above zero; written this way, the
    // test also turns away a NaN.
    if (compact || !(zoom > 0.0))
        return;
    const float d = (float)(e.x + scroll - pressX);
    if (dragIn || dragHold || dragOut)
    {
        // Reckoned from the value at the press: 30 pixels at zoom 20 are 1.5 s, so a fade of 2 s
        // becomes 3.5 s.
        const float value =
            (float)CueModel::heldSeconds((double)(d / zoom) + dragStartValue, false); // 0 .. a day
        if (selectedRow >= 0 && selectedRow < (int)spans.size() && columns != nullptr)
        {
            const char* column = dragIn ? columns->in : (dragHold ? columns->hold : columns->out);
            (dragIn ? handleSquares.fadeInS : (dragHold ? handleSquares.holdS : handleSquares.fadeOutS)) =
                value;
            // Handed on at every step of the drag, marked as interim; mouseUp saves audio events
            // only.
            CueModel(spans[(size_t)selectedRow].cueId).setFloatField(column, value, dbChangeInterim);
        }
    }
    else if (dragAudio && selectedAudioEvent >= 0 && selectedAudioEvent < (int)audioLane.getEvents().size())
    {
        const auto& events = audioLane.getEvents();
        const size_t i = (size_t)selectedAudioEvent;
        auto& ev = *events[i];
        // Starts from the position at the press, not the last one reached, so rounding does not
        // add up and an event held back by a neighbour follows the mouse again when it returns.
        const int wanted = (int)(d * 1000.0 / zoom) + (int)dragStartValue;
        // The neighbours bound the move; the first event has none before it and the last none
        // after it.
        std::optional<int> previousEnd, nextStart;
        if (i >= 1)
            previousEnd = events[i - 1]->start + events[i - 1]->length;
        if (i + 1 < events.size())
            nextStart = events[i + 1]->start;
        ev.start = TimelineLayout::draggedAudioStart(wanted, ev.length, previousEnd, nextStart);
    }
    repaint();
}

void Timeline::mouseUp(const juce::MouseEvent&)
{
    if (compact)
        return;
    // Dragging changed the start in memory only; it is stored once, here.
    if (dragAudio && selectedAudioEvent >= 0 && selectedAudioEvent < (int)audioLane.getEvents().size())
        audioLane.getEvents()[(size_t)selectedAudioEvent]->saveToDb();
    dragIn = dragHold = dragOut = dragAudio = false;
    repaint();
}

// Dropping audio files.

bool Timeline::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (!DropGate::isInterested(*this, files, files.size() == 1))
        return false;
    if (const auto facts = AudioFiles::read(juce::File(files[0])))
        dropWidth = (int)juce::jmin((double)facts->samples * zoom / (int)facts->sampleRate, 1.0e9);
    return true;
}

void Timeline::fileDragMove(const juce::StringArray&, int x, int)
{
    if (compact || cuelistId == 0)
        return;
    dropX = TimelineLayout::dropX(audioBoxes(), x, dropWidth);
    dropTimeMs = TimelineLayout::timeAtX(dropX + (int)scroll, zoom);
    repaint();
}

void Timeline::fileDragExit(const juce::StringArray&)
{
    if (cuelistId == 0)
        return;
    dropX = -1;
    repaint();
}

void Timeline::filesDropped(const juce::StringArray& files, int, int)
{
    // A dropX of -1 means that no drag has set a place since the last exit or drop. The place
    // comes from the last fileDragMove, not from the drop's own coordinates.
    if (compact || cuelistId == 0 || dropX == -1 || files.size() != 1)
    {
        dropX = -1;
        repaint();
        return;
    }
    dropX = -1;
    // A window that another program destroyed under the timeline is closed: its drop
    // is not placed, though the copy came in before the window was found gone.
    const auto windowGone = [safe = juce::Component::SafePointer<Timeline>(this)]
    {
        auto* top = safe != nullptr ? safe->getTopLevelComponent() : nullptr;
        return top != nullptr && NativeWindowGone::isGone(*top);
    };
    audioLane.addDroppedFile(
        cuelistId, juce::File(files[0]), dropTimeMs,
        [safe = juce::Component::SafePointer<Timeline>(this)]
        {
            if (safe != nullptr)
            {
                safe->initAudioEvents();
                safe->repaint();
            }
        },
        windowGone);
    repaint();
}
