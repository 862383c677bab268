#include "engine/UsbAccessReport.h"
#include "base/TermMsg.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// The connect loop tries every device every half second: a refused device is said
// once, whichever others are refused with it, and again only after it opened or was
// unplugged in between. Device nodes are files of a temporary folder here.
TEST(UsbAccessReport, EachRefusedDeviceIsReportedOnceUntilItOpensOrGoes)
{
    struct Step
    {
        char what; // 'd' refused, 'o' opened, 'u' unplugged, 'p' plugged in
        char device;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        juce::String lines; // the devices named in the console, in order
    };
    const Case cases[] = {
        {"one device over three scans", {{'d', 'A'}, {'d', 'A'}, {'d', 'A'}}, "A"},
        {"two devices over three scans",
         {{'d', 'A'}, {'d', 'B'}, {'d', 'A'}, {'d', 'B'}, {'d', 'A'}, {'d', 'B'}},
         "AB"},
        {"three devices, interleaved",
         {{'d', 'A'}, {'d', 'B'}, {'d', 'C'}, {'d', 'B'}, {'d', 'A'}, {'d', 'C'}, {'d', 'A'}},
         "ABC"},
        {"refused again after it opened", {{'d', 'A'}, {'d', 'A'}, {'o', 'A'}, {'d', 'A'}, {'d', 'A'}}, "AA"},
        {"another device opening changes nothing",
         {{'d', 'A'}, {'d', 'B'}, {'o', 'B'}, {'d', 'A'}, {'d', 'B'}},
         "ABB"},
        {"refused again after it was unplugged and plugged in",
         {{'d', 'A'}, {'d', 'B'}, {'u', 'A'}, {'d', 'B'}, {'p', 'A'}, {'d', 'A'}, {'d', 'B'}},
         "ABA"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto node = [&](char device)
        { return folder.getFile().getChildFile(juce::String::charToString(device)); };
        for (const char device : {'A', 'B', 'C'})
            ASSERT_TRUE(node(device).create());
        takePendingConsoleText();

        for (const auto& step : c.steps)
        {
            const auto path = node(step.device).getFullPathName().toStdString();
            if (step.what == 'd')
                UsbAccessReport::denied(path, "refused " + juce::String::charToString(step.device));
            else if (step.what == 'o')
                UsbAccessReport::opened(path);
            else if (step.what == 'u')
                ASSERT_TRUE(node(step.device).deleteFile());
            else
                ASSERT_TRUE(node(step.device).create());
        }

        juce::String named;
        for (const auto& line : juce::StringArray::fromLines(takePendingConsoleText()))
            if (line.isNotEmpty())
                named << line.fromFirstOccurrenceOf("refused ", false, false);
        EXPECT_EQ(named, c.lines);
    }
}
