#include "base/AppDescription.h"
#include "database/TalvoDatabase.h"
#include "showcontrol/ShowControlTestSupport.h"

#include <cstdlib>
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
        auto* db = TalvoDatabase::getInstance();
        db->execQuery("UPDATE Cues SET HoldTime=1.0 WHERE CuelistID=? AND LookID=?", {list, wash});
        db->execQuery("UPDATE Cues SET FadeOutTime=? WHERE CuelistID=? AND LookID=?",
                      {cueFadeOut, list, wash});
        return list;
    }

    void playAndSelect(Kind kind)
    {
        const bool isButton = kind != Kind::lookFader && kind != Kind::cuelistFader;
        const bool isLook = kind == Kind::lookButton || kind == Kind::lookFader || kind == Kind::snapshot;
        ShowControlModel row(cell(0, isLook ? wash : -1, isLook ? -1 : washThenLow(), isButton));
        row.setFloatField("FadeIn", 2.0f);
        row.setFloatField("FadeOut", fadeOut);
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
    float fadeOut = 0.0f;    // of the cell's row
    float cueFadeOut = 0.0f; // of the cuelist's cue Wash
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

// Clear takes a fader's light away at once, as it does a button's, whatever fade-out a
// stop of the fader would take: the wire is dark in the first frame after it. A look
// fader's cell fades out over 2 s; a cuelist fader's cue Wash over 4 s, which the
// cuelist's own Stop takes: one frame (1/96 of it) into that fade the dimmer is
// still near its 200.
TEST_F(ShowControlWritesTest, ClearingAFaderTakesItsLightAtOnceWhateverItsFadeOut)
{
    struct Case
    {
        const char* what;
        Kind kind;
        bool clear; // else the cuelist's Stop
    };
    const Case cases[] = {
        {"look fader, clear", Kind::lookFader, true},
        {"cuelist fader, clear", Kind::cuelistFader, true},
        {"cuelist fader, the cuelist's Stop", Kind::cuelistFader, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fadeOut = c.kind == Kind::lookFader ? 2.0f : 0.0f;
        cueFadeOut = c.kind == Kind::cuelistFader ? 4.0f : 0.0f;
        playAndSelect(c.kind);
        if (c.clear)
        {
            prompts.queueAnswer(0); // Yes
            prefs().buttonClicked(&prefs().clearButton);
        }
        else
            wire.getShowData().stopShowDataCuelist(fader(0).showDataId, false, false);
        pumpMessages(50);
        const int first = nextDimmer();
        if (c.clear)
        {
            EXPECT_EQ(first, 0);
            EXPECT_FALSE(fader(0).isBound());
            EXPECT_EQ(fader(0).getValue(), 0.0);
        }
        else
            EXPECT_GT(first, 190) << "the fade-out of 4 s has only begun";
        closeAndForget();
    }
}

namespace
{
// Dimmer 1 swung by a sine of 2 s (48 frames at 24 a second) around 127, by up to 63:
// at most 9 from one frame to the next.
const char* const waveEffect = R"PY(
import _DmxApi as d
if d.QueryParams():
    d.AddTitle("Wave")
    d.QueryParamsComplete()
else:
    for i in range(d.GetNumSelDevices()):
        d.SetDimmer(i, 0.5)
        d.OscDimmer(i, 0, 2.0, 0.0, 0.5, 0.5)
)PY";

// A moving head (8-bit pan and tilt on engine channels 10 and 11) beside the dimmers.
class ShowControlLookSaveTest : public ShowControlWireTest
{
protected:
    void SetUp() override
    {
        ShowControlWireTest::SetUp();
        patch(spot8, 0, 10, 3);
        patched();
        wire.setChannelTables(FixtureProxyFactory::getInstance()->computeTables());
        startScripts();
        scripts.write("/Wave.py", waveEffect);
    }
};
} // namespace

// A save of the look a cell plays, with its effect running, a quarter period into the
// wave, on each kind of cell. The look: the wave on dimmer 1, dimmer 2 at 100, pan and
// tilt at 240 and 200; a button under it plays dimmer 2 at 40, pan and tilt at 110 and
// 55. Saved with dimmer 2 at 150, a look cell takes the 150 at once; saved without
// dimmer 2 and the head, a look cell hands them back over its fade-out of 1 s: dimmer 2
// falls to the 40 under it, pan holds 240 until the fade ends, then shows the 110 under
// it. A cuelist cell's playing cue keeps what it loaded. The wave runs on through every
// save, the dimmer falls smoothly, pan never shows its default 128.
TEST_F(ShowControlLookSaveTest, ALookSaveKeepsEffectsInPhaseAndHandsBackWhatItDrops)
{
    enum class Kind
    {
        lookButton,
        lookFader,
        cuelistButton,
        cuelistFader
    };
    enum class Save
    {
        dimmer2Changed,
        dimmer2AndHeadRemoved
    };
    struct Case
    {
        Kind kind;
        Save save;
        int dimmer2, pan; // 30 frames after the save
    };
    const Case cases[] = {
        {Kind::lookButton, Save::dimmer2Changed, 150, 240},
        {Kind::lookFader, Save::dimmer2Changed, 150, 240},
        {Kind::cuelistButton, Save::dimmer2Changed, 100, 240},
        {Kind::cuelistFader, Save::dimmer2Changed, 100, 240},
        {Kind::lookButton, Save::dimmer2AndHeadRemoved, 40, 110},
        {Kind::lookFader, Save::dimmer2AndHeadRemoved, 40, 110},
        {Kind::cuelistButton, Save::dimmer2AndHeadRemoved, 100, 240},
        {Kind::cuelistFader, Save::dimmer2AndHeadRemoved, 100, 240},
    };
    const char* kinds[] = {"look button", "look fader", "cuelist button", "cuelist fader"};
    auto* db = TalvoDatabase::getInstance();
    for (const auto& c : cases)
    {
        const bool changed = c.save == Save::dimmer2Changed;
        SCOPED_TRACE(juce::String(kinds[(int)c.kind]) +
                     (changed ? ", dimmer 2 changed" : ", dimmer 2 and head removed"));
        const int dimmer2 = group({2});
        LookModel played = look();
        effect(played, group({1}), "/Wave.py", {});
        values(played, dimmer2, {{0, 100}});
        values(played, group({3}), {{0, 240}, {1, 200}});
        LookModel under = look();
        values(under, group({2}), {{0, 40}});
        values(under, group({3}), {{0, 110}, {1, 55}});

        const bool isButton = c.kind == Kind::lookButton || c.kind == Kind::cuelistButton;
        const bool isLook = c.kind == Kind::lookButton || c.kind == Kind::lookFader;
        ShowControlModel row(
            cell(0, isLook ? played.id : -1, isLook ? -1 : cuelistOf({played.id}, 60.0f), isButton));
        row.setFloatField("FadeOut", 1.0f);
        cell(1, under.id, -1);
        openOnWire();
        click(button(1));
        nextFrame();
        if (isButton)
            click(button(0));
        else
            fader(0).setValue(255, juce::sendNotificationSync);
        std::vector<int> frame;
        for (int i = 0; i < 12; ++i)
            frame = nextFrame(12);
        ASSERT_GT(frame[0], 180) << "the wave near its top";
        ASSERT_EQ(frame[1], 100);
        ASSERT_EQ(frame[10], 240);

        if (changed)
            db->execQuery("UPDATE AttributeValues SET Value=150 WHERE TweakID IN "
                          "(SELECT TweakID FROM Tweaks WHERE LookID=? AND GroupID=?)",
                          {played.id, dimmer2});
        else
        {
            const juce::String levels = "SELECT TweakID FROM Tweaks WHERE LookID=? AND TweakID NOT IN "
                                        "(SELECT TweakID FROM Effects)";
            db->execQuery("DELETE FROM AttributeValues WHERE TweakID IN (" + levels + ")", {played.id});
            db->execQuery("DELETE FROM Tweaks WHERE TweakID IN (" + levels + ")", {played.id});
        }
        window->lookSaved(played.id, false);
        pumpMessages(50);

        for (int i = 1; i <= 30; ++i)
        {
            const auto before = frame;
            frame = nextFrame(12);
            EXPECT_LE(std::abs(frame[0] - before[0]), 9) << "dimmer 1, frame " << i << " after the save";
            if (!changed)
                EXPECT_LE(std::abs(frame[1] - before[1]), 6) << "dimmer 2, frame " << i << " after the save";
            EXPECT_TRUE(frame[10] == 240 || frame[10] == 110) << "pan " << frame[10] << ", frame " << i;
        }
        EXPECT_EQ(frame[1], c.dimmer2);
        EXPECT_EQ(frame[10], c.pan);

        delete window;
        window = nullptr;
        db->execQuery("DELETE FROM ShowControls");
        for (int i = 0; i < 3; ++i)
            nextFrame();
    }
}

// A look fader follows a saved palette of its look as a button does: the palette's
// new level goes out at once.
TEST_F(ShowControlWritesTest, ALookFaderFollowsASavedPaletteOfItsLook)
{
    LookModel palette = look(true);
    values(palette, group({1}), {{0, 100}});
    LookModel played = look();
    played.addPaletteToLook(palette.id, group({1}), -1);
    cell(0, played.id, -1, false);
    openOnWire();
    fader(0).setValue(255, juce::sendNotificationSync);
    ASSERT_EQ(waitFor(100), 100);

    TalvoDatabase::getInstance()->execQuery("UPDATE AttributeValues SET Value=160 WHERE TweakID IN "
                                            "(SELECT TweakID FROM Tweaks WHERE LookID=?)",
                                            {palette.id});
    window->lookSaved(palette.id, true);
    pumpMessages(50);
    EXPECT_EQ(nextDimmer(), 160);
}
