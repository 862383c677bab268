#pragma once

#include "cuelists/TimelineAudioLane.h"
#include "cuelists/TimelineLayout.h"
#include "cuelists/TimelineObserver.h"
#include "database/CueModel.h"
#include "database/TalvoChannelCategory.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineObservable.h"
#include "ui/ColouredBox.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

// One cuelist as it runs on an engine layer, against time: an envelope per cue, the
// cuelist's audio events in a lane below, the play head at the layer's clock, the
// transport buttons and the zoom boxes. The full form (in the cuelist editor) scrolls
// and edits the selected cue's timings by dragging its handles and accepts audio
// files; the compact form (show-control lanes) keeps the play head 200 px from its
// left edge and only shows and plays.
class Timeline : public TimelineObservable,
                 public ColouredBox,
                 private juce::Timer,
                 private juce::ScrollBar::Listener,
                 private juce::Button::Listener,
                 public EngineObserver,
                 public juce::FileDragAndDropTarget
{
public:
    explicit Timeline(bool compact);
    ~Timeline() override;

    // Shows the cuelist the layer holds and follows the layer from now on.
    void loadFromEngineLayer(int cuelistId, DmxEngineLayer* layer);
    // Leaves the layer and forgets the cues; the audio events stay.
    void clear();
    // Marks the cues of the rows (the cue table's selection) with the timing category
    // whose handles are edited.
    void setCurrentEvents(const juce::SparseSet<int>& rows, TalvoChannelCategory category);
    // Reloads the cuelist's audio events from the show.
    void initAudioEvents();

    bool showAudioLane = false;
    int selectedAudioEvent = -1;
    bool hasSelectedAudioEvent = false;

    // What the view holds, for its owners and tests.
    bool isCompact() const { return compact; }
    int getCuelistId() const { return cuelistId; }
    const juce::String& getCuelistName() const { return cuelistName; }
    bool hasLayer() const { return layer.load() != nullptr; }
    double getZoom() const { return zoom; }
    float getScroll() const { return scroll; }
    int getSelectedRow() const { return selectedRow; }
    int getPaintedClock() const { return paintedClock; }
    CuelistState getPaintedState() const { return paintedState; }
    // The state as the title tells it ("<waiting for Go>"), translated.
    juce::String getPaintedStateText() const;
    const std::vector<TimelineCueSpan>& getCueSpans() const { return spans; }
    bool isMarked(int row) const;
    const TimelineLanes& getLanes() const { return laneRects; }
    const TimelineHandles& getHandles() const { return handleSquares; }
    const std::vector<std::unique_ptr<TimelineAudioEvent>>& getAudioEvents() const
    {
        return audioLane.getEvents();
    }
    TimelineAudioPlayer& getAudioPlayer() { return audioLane.getPlayer(); }
    int getAudioState() const { return audioLane.getState(); }
    juce::String getGoButtonText() const { return goButton.getButtonText(); }
    juce::Button& getButton(int index); // 0 go, 1 stop, 2 <, 3 >
    int getDropX() const { return dropX; }
    int getDropTimeMs() const { return dropTimeMs; }
    int getDropWidth() const { return dropWidth; }
    // Whether a dropped file is still being copied into the media folder.
    bool isCopyingDrop() const { return audioLane.isCopying(); }
    // The timer's work, callable by tests without waiting for it.
    void tick() { timerCallback(); }

    void engineChanged(EngineObservable* layer, CuelistState state, CuelistReason reason,
                       unsigned int timeMs) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void lookAndFeelChanged() override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    void buttonClicked(juce::Button* button) override;

    std::vector<std::pair<int, int>> audioBoxes() const; // (x, w) as drawn
    int audioEventAt(int x, int y) const;
    int masterSpeed() const;
    int layerClockMs() const;
    CuelistState layerState() const;
    bool layerWaitsForGo() const;

    const bool compact;
    std::atomic<DmxEngineLayer*> layer{nullptr};
    int cuelistId = 0;
    juce::String cuelistName;
    SnapshotCuelist cueCopy;
    std::vector<TimelineCueSpan> spans;
    std::vector<bool> marked;
    std::vector<int> categories;
    double zoom = TimelineLayout::defaultZoom;
    float scroll = 0.0f;
    int selectedRow = -1;
    const CueModel::TimingColumns* columns = nullptr;
    TimelineHandles handleSquares;
    bool handlesShown = false;
    bool dragIn = false, dragHold = false, dragOut = false, dragAudio = false;
    int pressX = 0;
    float dragStartValue = 0.0f;
    int paintedClock = 0;
    CuelistState paintedState = cuelistReset;
    bool paintedWaitsForGo = false;
    std::atomic<bool> stateChanged{false};
    std::atomic<bool> seek{false};
    bool playImmediately = false;
    TimelineLanes laneRects;
    int minusBoxX = 0, plusBoxX = 0, zoomBoxY = 0;

    std::unique_ptr<juce::ScrollBar> scrollBar;
    juce::TextButton goButton, stopButton, prevButton, nextButton;

    TimelineAudioLane audioLane;
    int dropX = -1, dropWidth = 0, dropTimeMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Timeline)
};
