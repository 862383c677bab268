/*
 * Exercises PromptService's boxes with a ScriptedPrompts alive in place of a user: it answers each
 * box and records its title and buttons for the checks afterwards.
 */
#include "base/PromptService.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <thread>

TEST(PromptService, ScriptedResponderRecordsBoxesAndAnswers)
{
    ScriptedPrompts prompts;
    // Answers count from 0 in button order, so 1 picks "No". The second box finds nothing queued
    // and is answered OK.
    prompts.queueAnswer(1);
    EXPECT_FALSE(PromptService::askYesNo("Title", "Question?"));
    EXPECT_TRUE(PromptService::askOkCancel("T2", "Sure?"));
    PromptService::showMessage("SQLITE_ERROR", "text");

    const auto seen = prompts.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].title, "Title");
    EXPECT_EQ(seen[0].buttons, juce::StringArray({"Yes", "No"}));
    EXPECT_EQ(seen[1].buttons, juce::StringArray({"OK", "Cancel"}));
    EXPECT_EQ(seen[2].title, "SQLITE_ERROR");
    EXPECT_EQ(seen[2].buttons, juce::StringArray({"OK"}));
}

TEST(PromptService, WorksFromOtherThreadsWithResponder)
{
    ScriptedPrompts prompts;
    std::thread t([] { PromptService::showMessage("From thread", "x"); });
    t.join();
    EXPECT_EQ(prompts.count(), 1u);
}
