#include "base/TermMsg.h"
#include "commandline/CliPanel.h"
#include "commandline/CountingBeeper.h"
#include "ui/ColourScheme.h"
#include "ui/StoredSettings.h"
#include "ui/TalvoLookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct NoLayoutReset : CliPanel::Listener
{
    void resetWindowLayoutRequested() override { ++resets; }
    int resets = 0;
} panelOwner;

class ConsoleLogTest : public ::testing::Test
{
protected:
    void SetUp() override { ConsoleLog::resetForTesting(); }
    void TearDown() override
    {
        setConsoleBeeper(nullptr);
        ConsoleLog::resetForTesting();
    }
};
} // namespace

TEST_F(ConsoleLogTest, PendingLinesComeFirstThenLaterOnes)
{
    setConsoleAttached(true); // keep the test output quiet
    TermMsg("********** banner");
    TermMsg("Initialising application...");
    TermMsg("ends with a newline\n");
    CliPanel panel(panelOwner);
    EXPECT_EQ(cliPanelPtr, &panel);
    TermMsg("Ready!");
    panel.refreshLogView();
    EXPECT_EQ(panel.logView.getText(),
              "********** banner\nInitialising application...\nends with a newline\n\nReady!\n");
    EXPECT_TRUE(panel.logView.isShowingLastLine());
}

TEST_F(ConsoleLogTest, LinesFromEightThreadsAppearExactlyOnceInOrderPerThread)
{
    constexpr int threads = 8;
    constexpr int perThread = 10000;
    CliPanel panel(panelOwner);
    std::atomic<int> running{threads};
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back(
            [t, &running]
            {
                for (int i = 0; i < perThread; ++i)
                    TermMsg(juce::String(t) + ":" + juce::String(i));
                --running;
            });
    // The view is refreshed while the writers log, as the 50 ms timer does.
    while (running > 0)
    {
        panel.refreshLogView();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& w : writers)
        w.join();
    panel.refreshLogView();

    const auto lines = juce::StringArray::fromLines(panel.logView.getText());
    std::vector<int> next(threads, 0);
    int count = 0;
    for (const auto& line : lines)
    {
        if (line.isEmpty())
            continue;
        const int t = line.upToFirstOccurrenceOf(":", false, false).getIntValue();
        const int i = line.fromFirstOccurrenceOf(":", false, false).getIntValue();
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        ASSERT_EQ(i, next[(size_t)t]) << "thread " << t; // each once, none lost, in order
        ++next[(size_t)t];
        ++count;
    }
    EXPECT_EQ(count, threads * perThread);
}

TEST_F(ConsoleLogTest, LongLogStaysBoundedAndFollowsTheNewestLine)
{
    CliPanel panel(panelOwner);
    panel.setSize(600, 300);
    const juce::String filler = juce::String::repeatedString("x", 90);
    int written = 0;
    for (int round = 0; round < 30; ++round)
    {
        for (int i = 0; i < 1000; ++i)
            TermMsg(juce::String(written++).paddedLeft('0', 7) + " " + filler);
        panel.refreshLogView();
        EXPECT_TRUE(panel.logView.isShowingLastLine()) << "round " << round;
        EXPECT_GT(panel.logView.getNumLines(), 20);
    }
    // About 3 MB were logged; the view keeps at least the newest 1 MB and no more than the bound.
    const auto text = panel.logView.getText();
    const auto bytes = text.getNumBytesAsUTF8();
    EXPECT_GE(bytes, ConsoleLog::keepBytes);
    EXPECT_LE(bytes, ConsoleLog::trimAtBytes);
    EXPECT_EQ(bytes, panel.logView.getTextBytes());
    EXPECT_LE(ConsoleLog::consoleText().getNumBytesAsUTF8(), ConsoleLog::trimAtBytes);
    EXPECT_TRUE(text.endsWith(juce::String(written - 1).paddedLeft('0', 7) + " " + filler + "\n"));
    EXPECT_FALSE(text.contains("0000000 "));
    EXPECT_TRUE(text.startsWith(text.substring(0, 7) + " x")); // cut at a line start
}

TEST_F(ConsoleLogTest, AfterThePanelIsGoneLinesAreNotShownAndBeepsStillPlay)
{
    CountingBeeper beeper;
    const int& beeps = beeper.beeps;
    setConsoleBeeper(&beeper);
    setConsoleAttached(true);
    TermMsg("Error: before the panel", true);
    EXPECT_EQ(beeps, 1);
    {
        CliPanel panel(panelOwner);
        TermMsg("shown");
        TermMsg("quiet", false);
        EXPECT_EQ(beeps, 1);
    }
    EXPECT_EQ(cliPanelPtr, nullptr);
    TermMsg("late line from a worker");
    EXPECT_FALSE(ConsoleLog::consoleText().contains("late line"));
    EXPECT_TRUE(ConsoleLog::consoleText().contains("shown\n"));
    EXPECT_TRUE(takePendingConsoleText().contains("late line from a worker\n"));
}

// The log is a word-wrapped read-only text editor: a long line wraps at the view's
// edge instead of being cut, and the text can be selected with the mouse and
// copied, while the view never takes the keyboard focus from the command line.
TEST_F(ConsoleLogTest, LongLinesWrapAndTheTextCanBeSelectedAndCopied)
{
    setConsoleAttached(true);
    CliPanel panel(panelOwner);
    panel.setSize(400, 300);
    auto& editor = panel.logView.getEditor();
    const auto longLine = juce::String::repeatedString("lamp ", 150).trimEnd();
    TermMsg("first");
    TermMsg(longLine);
    panel.refreshLogView();

    EXPECT_TRUE(editor.isMultiLine());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_FALSE(editor.getWantsKeyboardFocus());
    EXPECT_FALSE(panel.logView.getWantsKeyboardFocus());
    EXPECT_TRUE(editor.isPopupMenuEnabled());
    EXPECT_LE(editor.getTextWidth(), editor.getWidth());
    const int lineHeight = juce::roundToInt(editor.getFont().getHeight());
    EXPECT_GT(editor.getTextHeight(), 5 * lineHeight); // 750 characters in under 400 px

    // Typing into it changes nothing.
    editor.keyPressed(juce::KeyPress('x', {}, 'x'));
    EXPECT_EQ(editor.getText(), panel.logView.getText());

    // A drag over the first line selects it; Copy puts it on the clipboard.
    auto mouse = [&](juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
            juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &editor, &editor, now, p, now, 1, false);
    };
    const float y = (float)lineHeight / 2.0f + 1.0f;
    editor.mouseDown(mouse({2.0f, y}));
    editor.mouseDrag(mouse({300.0f, y}));
    editor.mouseUp(mouse({300.0f, y}));
    EXPECT_EQ(editor.getHighlightedText().trimEnd(), "first");
    editor.copy();
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard().trimEnd(), "first");

    // Lines logged later keep the selection and the view follows the newest one.
    TermMsg("later");
    panel.refreshLogView();
    EXPECT_EQ(editor.getHighlightedText().trimEnd(), "first");
    editor.setHighlightedRegion({});
    panel.refreshLogView();
    TermMsg("latest");
    panel.refreshLogView();
    EXPECT_TRUE(panel.logView.isShowingLastLine());
    EXPECT_TRUE(editor.getText().endsWith("later\nlatest\n"));
}

// The view is told when there is text to take, from whichever thread logs it, so it
// need not look every few milliseconds; once detached it is told nothing.
TEST_F(ConsoleLogTest, TheViewIsToldWhenTextArrivesInsteadOfPolling)
{
    setConsoleAttached(true);
    TermMsg("logged before the view");
    std::atomic<int> told{0};
    ConsoleLog::attachConsole([&] { ++told; });
    EXPECT_EQ(told.load(), 1); // the text logged before it came
    std::thread([] { TermMsg("from another thread"); }).join();
    EXPECT_EQ(told.load(), 2);
    ConsoleLog::detachConsole();
    TermMsg("no view any more");
    EXPECT_EQ(told.load(), 2);
}

// The log never has the focus, and an editor without it draws its selection at half
// strength: the log's selection still shows as the scheme's grey at alpha 0x80, which
// over the log's background (33, 46, 67) gives about (80, 87, 97).
TEST_F(ConsoleLogTest, TheSelectionInTheLogShowsAsClearlyAsInAFocusedEditor)
{
    setConsoleAttached(true);
    // The colours above are the default scheme's, whatever a test before this one in
    // the same process chose.
    settingsProps().removeValue("guiColour");
    settingsProps().removeValue("guiContrast");
    resetColourScheme();
    TalvoLookAndFeel look;
    CliPanel panel(panelOwner);
    panel.setLookAndFeel(&look);
    panel.setSize(400, 300);
    auto& editor = panel.logView.getEditor();
    TermMsg(juce::String::repeatedString(" ", 40) + "x");
    panel.refreshLogView();
    ASSERT_FALSE(editor.hasKeyboardFocus(true));
    const int lineHeight = juce::roundToInt(editor.getFont().getHeight());
    auto pixel = [&]
    {
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
        return image.getPixelAt(40, lineHeight / 2 + 2);
    };
    const auto plain = pixel();
    EXPECT_EQ(plain, juce::Colour(33, 46, 67)) << plain.toDisplayString(true);
    editor.setHighlightedRegion({0, 40});
    const auto selected = pixel();
    EXPECT_NEAR(selected.getRed(), 80, 4) << selected.toDisplayString(true);
    EXPECT_NEAR(selected.getGreen(), 87, 4);
    EXPECT_NEAR(selected.getBlue(), 97, 4);
    panel.setLookAndFeel(nullptr);
}
