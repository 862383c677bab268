#include "base/AppDescription.h"
#include "database/TalvoDatabase.h"
#include "showcontrol/ShowControlTestSupport.h"

#include <functional>

namespace
{
// One playing cell on dimmer 1 (engine channel 0), written to by the Properties dialog
// or by a save in the programmer, and read off the wire frame by frame (24 frames a
// second). The look "Wash" sets the dimmer to 200; the cells playing it fade in over
// 2 s and out at once. The fader plays it at 128 of 255: 200 × (128 × 257) / 65535
// = 100. The cuelist holds Wash for 1 s, then "Low" (100) for a minute, both without
// fades; its fader stands at 255.
class ShowControlWritesTest : public ShowControlWireTest
{
protected:
    enum class Kind
    {
        lookButton,
        lookFader,
        cuelistButton,
        cuelistFader,
        snapshot // beside a playing look button
    };

    void SetUp() override
    {
        ShowControlWireTest::SetUp();
        wash = lookOf(1, 200);
    }

    // The next frames until channel 0 carries the value; the last value read.
    int waitFor(int value, int frames = 120)
    {
        int v = -1;
        for (int i = 0; i < frames && v != value; ++i)
            v = nextDimmer();
        return v;
    }

    int washThenLow()
    {
        const int list = cuelistOf({wash, lookOf(1, 100)}, 60.0f);
        TalvoDatabase::getInstance()->execQuery("UPDATE Cues SET HoldTime=1.0 WHERE CuelistID=? AND LookID=?",
                                                {list, wash});
        return list;
    }

    void playAndSelect(Kind kind)
    {
        const bool isButton = kind != Kind::lookFader && kind != Kind::cuelistFader;
        const bool isLook = kind == Kind::lookButton || kind == Kind::lookFader || kind == Kind::snapshot;
        ShowControlModel row(cell(0, isLook ? wash : -1, isLook ? -1 : washThenLow(), isButton));
        row.setFloatField("FadeIn", 2.0f);
        if (kind == Kind::snapshot)
            TalvoDatabase::getInstance()->execQuery(
                "INSERT INTO Snapshots (Name, PositionInGrid) VALUES ('Opening', 0)");
        openOnWire();
        if (isButton)
            click(button(0));
        else
            fader(0).setValue(kind == Kind::lookFader ? 128 : 255, juce::sendNotificationSync);
        ASSERT_EQ(waitFor(kind == Kind::lookFader ? 100 : 200), kind == Kind::lookFader ? 100 : 200);

        panel().setEditMode(true);
        ShowControlCell* selected = &button(0);
        if (!isButton)
            selected = &fader(0);
        else if (kind == Kind::snapshot)
            selected = &snapshotCell(0);
        selected->selected = true;
        panel().selectionChanged();
    }

    void closeAndForget()
    {
        delete window;
        window = nullptr;
        auto* db = TalvoDatabase::getInstance();
        db->execQuery("DELETE FROM ShowControls");
        db->execQuery("DELETE FROM Snapshots");
        db->execQuery("UPDATE AttributeValues SET Value=200 WHERE TweakID IN "
                      "(SELECT TweakID FROM Tweaks WHERE LookID=?)",
                      {wash});
        waitFor(0); // the next case starts from a dark rig with Wash as it was
    }

    ShowPrefsWindow& prefs() { return panel().getPrefs(); }

    int wash = 0;
};

struct CellWrite
{
    const char* what;
    std::function<void()> apply;
};

// Makes this process the player while it lives.
struct AsPlayer
{
    explicit AsPlayer(bool player) { ProgramKind::setPlayer(player); }
    ~AsPlayer() { ProgramKind::setPlayer(false); }
};
} // namespace

// What each write leaves on the wire: a click on a fade bar that moves nothing, a new
// fade time, a save of the look the cell plays (as it was, or changed to 150) leave
// the light where it stands, a cuelist running on to its next cue; a changed look
// comes in at once from where the light stands. Clear takes away the cell's light and
// only that: a cleared snapshot put no light there.
TEST_F(ShowControlWritesTest, OnlyClearingTakesAPlayingCellsLightAway)
{
    const CellWrite barClick{"click on the fade-in bar", [this] { click(prefs().fadeInSlider); }};
    const CellWrite newFade{"fade-out typed",
                            [this] { prefs().fadeOutSlider.setValue(1.0, juce::sendNotificationSync); }};
    const CellWrite clear{"clear", [this]
                          {
                              prompts.queueAnswer(0); // Yes
                              prefs().buttonClicked(&prefs().clearButton);
                          }};
    const CellWrite saved{"look saved as it was", [this] { window->lookSaved(wash, false); }};
    const CellWrite changed{"look saved at 150", [this]
                            {
                                TalvoDatabase::getInstance()->execQuery(
                                    "UPDATE AttributeValues SET Value=150 WHERE TweakID IN "
                                    "(SELECT TweakID FROM Tweaks WHERE LookID=?)",
                                    {wash});
                                window->lookSaved(wash, false);
                            }};

    struct Case
    {
        Kind kind;
        CellWrite write;
        int first, later; // channel 0 in the first frame after the write, and 40 frames on
        bool inPlayerToo = false;
    };
    const Case cases[] = {
        {Kind::lookButton, barClick, 200, 200, true},
        {Kind::lookFader, barClick, 100, 100, true},
        {Kind::cuelistButton, barClick, 200, 100, true},
        {Kind::cuelistFader, barClick, 200, 100, true},
        {Kind::lookButton, newFade, 200, 200},
        {Kind::lookFader, newFade, 100, 100},
        {Kind::cuelistButton, newFade, 200, 100},
        {Kind::cuelistFader, newFade, 200, 100},
        {Kind::lookButton, clear, 0, 0},
        {Kind::lookFader, clear, 0, 0},
        {Kind::cuelistButton, clear, 0, 0},
        {Kind::cuelistFader, clear, 0, 0},
        {Kind::snapshot, clear, 200, 200},
        {Kind::lookButton, saved, 200, 200},
        {Kind::lookFader, saved, 100, 100},
        {Kind::cuelistButton, saved, 200, 100},
        {Kind::cuelistFader, saved, 200, 100},
        // 150 × 32896 / 65535 = 75; the cue playing keeps what it loaded.
        {Kind::lookButton, changed, 150, 150},
        {Kind::lookFader, changed, 75, 75},
        {Kind::cuelistButton, changed, 200, 100},
        {Kind::cuelistFader, changed, 200, 100},
    };
    const char* kinds[] = {"look button", "look fader", "cuelist button", "cuelist fader", "snapshot"};
    for (const auto& c : cases)
        for (const bool player : {false, true})
        {
            if (player && !c.inPlayerToo)
                continue;
            SCOPED_TRACE(juce::String(kinds[(int)c.kind]) + ", " + c.write.what + (player ? ", player" : ""));
            const AsPlayer kind(player);
            playAndSelect(c.kind);
            c.write.apply();
            pumpMessages(50);
            EXPECT_EQ(nextDimmer(), c.first);
            int later = -1;
            for (int i = 0; i < 40; ++i)
                later = nextDimmer();
            EXPECT_EQ(later, c.later);
            if (c.later != 0 && c.kind != Kind::lookFader && c.kind != Kind::cuelistFader)
                EXPECT_TRUE(button(0).getToggleState()) << "the cell shows dark";
            if (c.later != 0 && c.kind == Kind::lookFader)
                EXPECT_EQ(fader(0).getValue(), 128.0) << "the fader reads OFF";
            if (c.later != 0 && c.kind == Kind::cuelistFader)
                EXPECT_EQ(fader(0).getValue(), 255.0) << "the fader reads OFF";
            closeAndForget();
        }
}

// A fade time typed while a look plays is the one its next stop takes: 1 s from full
// is 41 ms of 1000 in the first frame, 200 × (65535 − 2686) / 65535 = 191; the fader
// from 128 × 257 = 32896 goes to 32896 − 1348, 200 × 31548 / 65535 = 96.
TEST_F(ShowControlWritesTest, ANewFadeOutIsTakenByTheNextStop)
{
    for (const Kind kind : {Kind::lookButton, Kind::lookFader})
    {
        SCOPED_TRACE(kind == Kind::lookButton ? "button" : "fader");
        playAndSelect(kind);
        prefs().fadeOutSlider.setValue(1.0, juce::sendNotificationSync);
        panel().setEditMode(false);
        if (kind == Kind::lookButton)
            click(button(0));
        else
            fader(0).setValue(0, juce::sendNotificationSync);
        EXPECT_EQ(nextDimmer(), kind == Kind::lookButton ? 191 : 96);
        EXPECT_EQ(waitFor(0, 30), 0); // 24 frames make the second
        closeAndForget();
    }
}
