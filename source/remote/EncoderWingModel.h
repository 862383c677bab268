#pragma once

#include "remote/WingModel.h"

#include <juce_events/juce_events.h>

#include <array>
#include <set>
#include <vector>

class AttributeProxy;
class EncoderWingPanel;
class FixtureProxy;

// Three encoders with push, sixty keys, attribute page keys and a four-line display of
// 20 columns. The encoders step the attributes of the programmer's selected fixtures
// in its engine layer at once; a 50 ms timer on the message thread stores the edits
// through the programmer, at most one transaction per tick.
//
// Attributes are counted in slots: a simple or enumerated attribute has one, a colour
// mix three (red, green, blue), a position two (pan, tilt) or, with fine channels,
// four (pan, tilt, pan fine, tilt fine). Encoder e works on slot page + e of every
// selected fixture; the display shows slots page..page + 2 of the first.
class EncoderWingModel : public WingModel, public juce::Timer
{
public:
    static constexpr int numKeys = 60;
    static constexpr int numEncoders = 3;
    static constexpr int numLines = 4;
    static constexpr int lineWidth = 20;
    static constexpr int fineKey = 55;
    static constexpr int commitIntervalMs = 50;

    EncoderWingModel(const WingEndpoint& endpoint, WingEventSink& sink, WingDisplayRequests& display);
    ~EncoderWingModel() override;

    void applyStatePacket(const uint8_t* packet) override;

    void setKeyState(int key, bool pressed);
    // One step of an encoder: 5 DMX steps, or 1 when fine.
    void modifyAtt(int encoder, bool up, bool fine);
    // Shows the three slots under the encoders (blank without a panel or selection).
    void updateAttDisplay();
    // Pads to four lines of at least 20 columns and asks for them to be sent.
    void writeToDisplay(juce::StringArray lines);

    // Takes the programmer's panel and selection; when either differs, the attribute
    // page goes back to 0 and the display is rewritten. False when nothing changed.
    bool setProgrammer(EncoderWingPanel* panel, const std::vector<FixtureProxy*>& fixtures);

    // Starts the commit timer when there is a message loop to run it.
    void startCommitTimer();
    // The commit, on the message thread: takes wingMutex only for the two short steps.
    void timerCallback() override;

    // The attribute positions waiting to be stored.
    const std::set<int>& getPending() const { return pending; }

private:
    // The attribute at slot `slot` of a fixture, its position and its slot within it.
    struct SlotAt
    {
        AttributeProxy* attribute = nullptr;
        int position = -1;
        int part = 0;
    };
    static SlotAt findSlot(const FixtureProxy& fixture, int slot);
    juce::String slotLine(int slot) const;

    std::array<bool, numKeys> keys{};
    EncoderWingPanel* panel = nullptr;
    std::vector<FixtureProxy*> fixtures;
    std::set<int> pending;
    PageKeys pageKeys;
};
