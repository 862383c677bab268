#include "app/EventHandlerKeyListener.h"
#include "app/AppGlobals.h"
#include "app/KeyboardKeys.h"
#include "base/TalvoEventObserver.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"
#include "ui/SnapWindow.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Keeps every key event the handler offers it.
struct KeyRecorder : TalvoEventObserver
{
    bool handleEvent(TalvoEvent* event) override
    {
        if (auto* key = dynamic_cast<TalvoEventKbd*>(event))
            keys.push_back(*key);
        return true;
    }
    std::vector<TalvoEventKbd> keys;
};

struct PlainWindow : SnapWindow
{
    PlainWindow() : SnapWindow(snapHelpWindow, "Keys") {}
    void closeButtonPressed() override {}
};
} // namespace

// A keyboard of our own making in front of the program's event handler (with no
// mappings, so every key event reaches the recorder).
class EventHandlerKeyListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(talvoEventHandler, nullptr);
        handler = std::make_unique<TalvoEventHandler>(targets);
        handler->stopTimer(); // dispatched by hand
        handler->addObs(&recorder);
        talvoEventHandler = handler.get();
        listener = std::make_unique<EventHandlerKeyListener>([this] { ++resets; }, keyboard());
    }

    void TearDown() override
    {
        listener.reset();
        talvoEventHandler = nullptr;
        handler->deleteObs(&recorder);
        handler.reset();
    }

    EventHandlerKeyListener::Keyboard keyboard()
    {
        // '1' and '!', '2' and '@' share a key, as on a US keyboard; the keys of other
        // codes are unknown.
        return {[this](int code) { return down.count(code) != 0; }, [this] { return modifiers; },
                [](int code) {
                    return code == '1' || code == '!' ? 10 : code == '2' || code == '@' ? 11 : 0;
                }};
    }

    // The key events queued since the last call.
    std::vector<TalvoEventKbd> queued()
    {
        recorder.keys.clear();
        handler->timerCallback();
        return recorder.keys;
    }

    FakeTargets targets;
    std::unique_ptr<TalvoEventHandler> handler;
    KeyRecorder recorder;
    std::unique_ptr<EventHandlerKeyListener> listener;
    std::set<int> down;
    int modifiers = 0;
    int resets = 0;
};

TEST_F(EventHandlerKeyListenerTest, EachKeyQueuesOneEventDownAndOneUpWithoutModifiers)
{
    using K = juce::KeyPress;
    const struct
    {
        const char* name;
        int code;
    } cases[] = {
        {"letter", 'A'},
        {"space", ' '},
        {"backspace", K::backspaceKey},
        {"escape", K::escapeKey},
        {"return", K::returnKey},
        {"delete", K::deleteKey},
        {"insert", K::insertKey},
        {"up", K::upKey},
        {"page down", K::pageDownKey},
        {"F16", K::F16Key},
        {"numpad 9", K::numberPad9},
        {"numpad delete", K::numberPadDelete},
        {"rewind", K::rewindKey},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Modifiers held do not go into window keys.
        modifiers = juce::ModifierKeys::ctrlModifier;
        down = {c.code};
        EXPECT_TRUE(listener->keyStateChanged(true, nullptr));
        down.clear();
        EXPECT_TRUE(listener->keyStateChanged(false, nullptr));

        const auto keys = queued();
        ASSERT_EQ(keys.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(keys[i].key.keyCode, c.code);
            EXPECT_EQ(keys[i].key.modifierFlags, 0);
            EXPECT_EQ(keys[i].key.textCharacter, 0);
        }
        EXPECT_TRUE(keys[0].pressed);
        EXPECT_FALSE(keys[1].pressed);
    }
    EXPECT_FALSE(listener->keyPressed(K('a'), nullptr));
    EXPECT_EQ(resets, 0);
}

// The framework follows a key's state change with its press, in the same X key event:
// the key queued going down is read as the press names it, with Shift when held, and
// takes the character the press types, so that the command line, when the keys reach
// it, types what the operator typed, and a trigger learned on the key (its code and
// Shift, as the learn page takes a key press) meets it both ways. Keys that type
// nothing (control characters, a command modifier held) keep no character; other
// modifiers stay out, as for a key whose press never comes.
TEST_F(EventHandlerKeyListenerTest, AKeyIsReadAsItsPressNamesIt)
{
    using K = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const struct
    {
        const char* name;
        std::set<int> down;
        K press;
        TalvoKeyPress read; // down; the release is read the same, without its character
    } cases[] = {
        // '!' is on the key of '1' on a US keyboard: the lowest code read as down.
        {"digit", {'1', '!'}, K('1', 0, '1'), {'1', 0, '1'}},
        {"space", {' '}, K(' ', 0, ' '), {' ', 0, ' '}},
        {"shifted key", {'2', '@'}, K('@', shift, '@'), {'@', shift, '@'}},
        {"lower-case letter", {'a'}, K('a', 0, 'a'), {'a', 0, 'a'}},
        {"upper-case letter", {'a'}, K('A', shift, 'A'), {'A', shift, 'A'}},
        {"shift + F5", {K::F5Key}, K(K::F5Key, shift, 0), {K::F5Key, shift, 0}},
        {"return", {K::returnKey}, K(K::returnKey, 0, '\r'), {K::returnKey, 0, 0}},
        {"backspace", {K::backspaceKey}, K(K::backspaceKey, 0, 8), {K::backspaceKey, 0, 0}},
        {"control + c", {'c'}, K('c', ctrl, 'c'), {'c', 0, 0}},
        {"alt + 1", {'1'}, K('1', juce::ModifierKeys::altModifier, '1'), {'1', 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        down = c.down;
        EXPECT_TRUE(listener->keyStateChanged(true, nullptr));
        EXPECT_FALSE(listener->keyPressed(c.press, nullptr)); // never consumed
        down.clear();
        while (listener->keyStateChanged(false, nullptr))
        {
        }
        const auto keys = queued();
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].key, c.read);
        EXPECT_TRUE(keys[0].pressed);
        EXPECT_EQ(keys[1].key, (TalvoKeyPress{c.read.keyCode, c.read.modifierFlags, 0}));
        EXPECT_FALSE(keys[1].pressed);
    }
}

// The character goes only to the key queued by the state change just before: not
// after a release, not to a key whose press never came (taken by the window), not
// past an event queued in between by another producer (a footswitch).
TEST_F(EventHandlerKeyListenerTest, APressGivesItsCharacterOnlyToTheKeyJustQueued)
{
    using K = juce::KeyPress;
    // After a release.
    down = {'5'};
    listener->keyStateChanged(true, nullptr);
    listener->keyPressed(K('5', 0, '5'), nullptr);
    down.clear();
    listener->keyStateChanged(false, nullptr);
    listener->keyPressed(K('5', 0, '5'), nullptr);
    auto keys = queued();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key.textCharacter, '5');
    EXPECT_EQ(keys[1].key.textCharacter, 0);

    // A press the window kept: the next key's state change comes first.
    down = {'6'};
    listener->keyStateChanged(true, nullptr);
    down = {'6', '7'};
    listener->keyStateChanged(true, nullptr);
    listener->keyPressed(K('7', 0, '7'), nullptr);
    keys = queued();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key.keyCode, '6');
    EXPECT_EQ(keys[0].key.textCharacter, 0);
    EXPECT_EQ(keys[1].key.keyCode, '7');
    EXPECT_EQ(keys[1].key.textCharacter, '7');
    down.clear();
    while (listener->keyStateChanged(false, nullptr))
    {
    }
    queued();

    // A footswitch queued between the state change and the press.
    down = {'8'};
    listener->keyStateChanged(true, nullptr);
    const TalvoKeyPress footswitch{K::F1Key, juce::ModifierKeys::ctrlModifier, 0};
    handler->queueKeyEvent(TalvoEventKbd(footswitch, true));
    listener->keyPressed(K('8', 0, '8'), nullptr);
    keys = queued();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, (TalvoKeyPress{'8', 0, 0}));
    EXPECT_EQ(keys[1].key, footswitch);
}

// X reads a key typed twice within one tick of its clock (a burst: a key macro, a
// remote desktop) as the keyboard's repeat, and the framework drops the release in
// between: the second press comes with the key still down. It and the repeats of a
// held key type their character as text alone, which runs no trigger: "1 @ 100" typed
// in a burst reached the command line as "1 @ 10".
TEST_F(EventHandlerKeyListenerTest, APressOfAKeyStillHeldTypesItsCharacterAlone)
{
    using K = juce::KeyPress;
    const auto textOnly = TalvoKeyPress::textOnlyKeyCode;
    const struct
    {
        const char* name;
        std::set<int> down;
        K press;
        std::vector<TalvoKeyPress> typedAlone; // by the two presses after the first
    } cases[] = {
        {"digit", {'0'}, K('0', 0, '0'), {{textOnly, 0, '0'}, {textOnly, 0, '0'}}},
        {"letter", {'q'}, K('q', 0, 'q'), {{textOnly, 0, 'q'}, {textOnly, 0, 'q'}}},
        {"shifted key",
         {'2', '@'},
         K('@', juce::ModifierKeys::shiftModifier, '@'),
         {{textOnly, 0, '@'}, {textOnly, 0, '@'}}},
        {"return", {K::returnKey}, K(K::returnKey, 0, '\r'), {}},
        {"control + c", {'c'}, K('c', juce::ModifierKeys::ctrlModifier, 'c'), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        down = c.down;
        EXPECT_TRUE(listener->keyStateChanged(true, nullptr));
        listener->keyPressed(c.press, nullptr);
        for (int again = 0; again < 2; ++again)
        {
            EXPECT_FALSE(listener->keyStateChanged(true, nullptr));
            listener->keyPressed(c.press, nullptr);
        }
        down.clear();
        EXPECT_TRUE(listener->keyStateChanged(false, nullptr));
        EXPECT_FALSE(listener->keyStateChanged(false, nullptr));

        const auto keys = queued();
        ASSERT_EQ(keys.size(), c.typedAlone.size() + 2);
        EXPECT_TRUE(keys.front().pressed);
        EXPECT_EQ(keys.front().key.textCharacter, c.typedAlone.empty() ? 0 : c.press.getTextCharacter());
        for (size_t i = 0; i < c.typedAlone.size(); ++i)
        {
            EXPECT_EQ(keys[i + 1].key, c.typedAlone[i]);
            EXPECT_TRUE(keys[i + 1].pressed);
        }
        EXPECT_FALSE(keys.back().pressed);
        EXPECT_NE(keys.back().key.keyCode, textOnly);
    }

    // A key no code of which is watched types nothing here, as before.
    listener->keyPressed(K(0xe9, 0, 0xe9), nullptr);
    EXPECT_TRUE(queued().empty());

    // No trigger is met by text alone, whatever its character, not even one stored with
    // the same code (a show file can hold any).
    for (const TalvoKeyPress stored :
         {TalvoKeyPress{'0', 0, 0}, TalvoKeyPress{'0', 0, '0'}, TalvoKeyPress{textOnly, 0, 0}})
        EXPECT_FALSE((TalvoKeyPress{textOnly, 0, '0'}).matches(stored));
}

// The codes typed on one key change together: one event down and one up, and the key
// pressed next is queued at once. A letter's other case, left behind, took the next
// key's place: after a held letter, the first tap of F5 was lost.
TEST_F(EventHandlerKeyListenerTest, TheCodesOfOneKeyQueueOneEventEachWay)
{
    using K = juce::KeyPress;
    const struct
    {
        const char* name;
        std::set<int> down;
        int queuedCode;
    } cases[] = {
        {"lower-case letter", {'q'}, 'Q'},
        {"upper-case letter", {'Q'}, 'Q'},
        {"shifted key", {'2', '@'}, '2'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        down = c.down;
        listener->keyStateChanged(true, nullptr);
        listener->keyStateChanged(true, nullptr); // held: the keyboard's repeat
        down.clear();
        listener->keyStateChanged(false, nullptr);
        down = {K::F5Key};
        listener->keyStateChanged(true, nullptr);
        down.clear();
        listener->keyStateChanged(false, nullptr);

        const auto keys = queued();
        ASSERT_EQ(keys.size(), 4u);
        const std::pair<int, bool> expected[] = {
            {c.queuedCode, true}, {c.queuedCode, false}, {K::F5Key, true}, {K::F5Key, false}};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(keys[i].key.keyCode, expected[i].first) << i;
            EXPECT_EQ(keys[i].pressed, expected[i].second) << i;
        }
    }
}

TEST_F(EventHandlerKeyListenerTest, KeysChangedTogetherQueueOnePerCallLowestCodeFirst)
{
    down = {'5', juce::KeyPress::escapeKey, juce::KeyPress::F1Key};
    std::vector<int> codes;
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_TRUE(listener->keyStateChanged(true, nullptr));
        const auto keys = queued();
        ASSERT_EQ(keys.size(), 1u);
        codes.push_back(keys[0].key.keyCode);
    }
    EXPECT_EQ(codes, (std::vector<int>{juce::KeyPress::escapeKey, '5', juce::KeyPress::F1Key}));
    EXPECT_FALSE(listener->keyStateChanged(true, nullptr));
    EXPECT_TRUE(queued().empty());
}

TEST_F(EventHandlerKeyListenerTest, UnchangedUnwatchedAndAlreadyHeldKeysQueueNothing)
{
    // A key held down reports no second change.
    down = {juce::KeyPress::escapeKey};
    EXPECT_TRUE(listener->keyStateChanged(true, nullptr));
    EXPECT_FALSE(listener->keyStateChanged(true, nullptr));
    EXPECT_EQ(queued().size(), 1u);
    down.clear();
    listener->keyStateChanged(false, nullptr);
    queued();

    // F17 and beyond are not watched.
    down = {juce::KeyPress::F17Key};
    EXPECT_FALSE(listener->keyStateChanged(true, nullptr));
    EXPECT_TRUE(queued().empty());

    // A key down when the listener was made counts as down already.
    down = {juce::KeyPress::tabKey};
    EventHandlerKeyListener late([] {}, keyboard());
    EXPECT_FALSE(late.keyStateChanged(true, nullptr));
    down.clear();
    EXPECT_TRUE(late.keyStateChanged(false, nullptr));
    const auto keys = queued();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_FALSE(keys[0].pressed);
}

TEST_F(EventHandlerKeyListenerTest, ShiftCommandRResetsTheLayoutInsteadOfQueueing)
{
    const int shiftCommand = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier;
    const struct
    {
        const char* name;
        int letter;
        int modifiers;
        bool resets;
    } cases[] = {
        {"shift + command + R", 'R', shiftCommand, true},
        {"lower-case r", 'r', shiftCommand, true},
        {"with alt as well", 'R', shiftCommand | juce::ModifierKeys::altModifier, false},
        {"command alone", 'R', juce::ModifierKeys::commandModifier, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventHandlerKeyListener fresh([this] { ++resets; }, keyboard());
        resets = 0;
        modifiers = c.modifiers;
        down = {c.letter};
        EXPECT_TRUE(fresh.keyStateChanged(true, nullptr));
        EXPECT_EQ(resets, c.resets ? 1 : 0);
        EXPECT_EQ(queued().size(), c.resets ? 0u : 1u);
        down.clear();
        modifiers = 0;
        fresh.keyStateChanged(false, nullptr);
        queued();
    }
}

// A key change in a window reaches the listener set before the window was made, and
// a window no longer reports to it once destroyed.
TEST_F(EventHandlerKeyListenerTest, WindowsMadeWhileTheListenerIsSetReportTheirKeys)
{
    SnapWindow::setKeyListener(listener.get());
    auto window = std::make_unique<PlainWindow>();
    SnapWindow::setKeyListener(nullptr);
    PlainWindow unlisted;

    ASSERT_NE(window->getPeer(), nullptr);
    ASSERT_NE(unlisted.getPeer(), nullptr);
    juce::Component::unfocusAllComponents(); // each window is its own key target

    down = {'Q'};
    unlisted.getPeer()->handleKeyUpOrDown(true);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(window->getPeer()->handleKeyUpOrDown(true));
    down.clear();
    EXPECT_TRUE(window->getPeer()->handleKeyUpOrDown(false));
    const auto keys = queued();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key.keyCode, 'Q');
    EXPECT_TRUE(keys[0].pressed);
    EXPECT_FALSE(keys[1].pressed);
}

// The keys X maps a key code to are known; the framework's media keys have none on
// any keyboard. (What a key the keyboard lacks read before: held, from the first
// focus change on; see PlayerKeepsWindow.TheShowControlKeyAsksAndYesEndsThePlayer.)
TEST(KeyboardKeys, KnowsWhichKeysTheKeyboardHas)
{
    PlainWindow window; // the display is open
    using K = juce::KeyPress;
    for (int code : {(int)'A', (int)'1', (int)' ', K::F1Key, K::returnKey, K::escapeKey, K::tabKey,
                     K::backspaceKey, K::leftKey, K::numberPad0})
        EXPECT_TRUE(KeyboardKeys::has(code)) << code;
    for (int code : {K::playKey, K::stopKey, K::fastForwardKey, K::rewindKey})
        EXPECT_FALSE(KeyboardKeys::has(code)) << code;
    EXPECT_FALSE(EventHandlerKeyListener::systemKeyboard().isKeyDown(K::playKey));
}
