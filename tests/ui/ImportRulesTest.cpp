/*
 * Checks the decisions and the geometry behind the import window as plain functions, without a
 * window, a server or a database. The ImportRules tests cover which tree levels open, select or
 * fetch, what login is sent and how the message texts read. The layout test feeds panel sizes and
 * text heights to ImportPanelLayout and compares every rectangle.
 */
#include "ui/ImportRules.h"
#include "ui/ImportPanelLayout.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;
using T = ImportTreeType;
} // namespace

TEST(ImportRules, WhatEachLevelOfTheTreeDoes)
{
    // Opening and selecting exclude each other: only the lowest level selects, and only the levels
    // above it open.
    struct Case
    {
        T level;
        bool canOpen;
        bool clickSelects;
    };
    const Case cases[] = {{T::root, true, false}, {T::manufacturer, true, false}, {T::fixture, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE((int)c.level);
        EXPECT_EQ(ImportRules::mightContainSubItems(c.level), c.canOpen);
        EXPECT_EQ(ImportRules::clickSelectsFixture(c.level), c.clickSelects);
    }
}

TEST(ImportRules, OnlyAManufacturerOpenedBeforeItsFixturesArrivedAsksTheServer)
{
    // All three conditions must hold: the level is a manufacturer, it is being opened, and its
    // fixtures have not arrived. A failed fetch leaves `fetched` false, so opening again asks
    // again.
    struct Case
    {
        T level;
        bool nowOpen;
        bool fetched;
        bool asks;
    };
    const Case cases[] = {
        {T::manufacturer, true, false, true},   // first opening, or again after a failed fetch
        {T::manufacturer, true, true, false},   // reopened: the fixtures are there
        {T::manufacturer, false, false, false}, // closing
        {T::root, true, false, false},          {T::fixture, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String((int)c.level) + " open " + juce::String((int)c.nowOpen) + " fetched " +
                     juce::String((int)c.fetched));
        EXPECT_EQ(ImportRules::fetchesOnOpen(c.level, c.nowOpen, c.fetched), c.asks);
    }
    EXPECT_FALSE(ImportRules::importAsks(false));
    EXPECT_TRUE(ImportRules::importAsks(true));
}

// Only result 1 counts as logged in; with 0 or -1 typed text is dropped. Trimming works on the
// ends alone, so "  stage hand \t" becomes "stage hand", and the password is trimmed too.
TEST(ImportRules, LoginIsTrimmedAndEmptyUnlessLoggedIn)
{
    struct Case
    {
        const char* what;
        int result;
        const char* name;
        const char* password;
        const char* sentName;
        const char* sentPassword;
    };
    const Case cases[] = {
        {"Log In", 1, "stagehand", "pw", "stagehand", "pw"},
        {"Log In, blanks around", 1, "  stage hand \t", " p w\n", "stage hand", "p w"},
        {"No thanks", 0, "stagehand", "pw", "", ""},
        {"window closed otherwise", -1, "stagehand", "pw", "", ""},
        {"Log In with nothing typed", 1, "", "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto login = ImportRules::loginFrom(c.result, c.name, c.password);
        EXPECT_EQ(login.name, c.sentName);
        EXPECT_EQ(login.password, c.sentPassword);
    }
}

TEST(ImportRules, TextsOfTheBoxes)
{
    EXPECT_EQ(ImportRules::confirmationText("A", "B"), "Import A : B\n\nDo you want to continue?");
    EXPECT_EQ(
        ImportRules::failureText("library.example.org"),
        "Failed contacting library.example.org, please check you have a working internet connection and "
        "try again.");
}

// The upper parts move with textHeight, the lower ones hang from the panel's foot. For 500 x 580
// and a text of 120 the tree starts at 120 + 62 = 182 and ends at 580 - 55 = 525, which leaves
// 343.
TEST(ImportPanelLayout, ChildrenFollowTheHelpTextsHeight)
{
    struct Case
    {
        int w, h, textHeight;
        R help, link, group, tree, button;
        // Rows that leave these two out describe a panel without a report, which must get an empty
        // rectangle.
        int reportHeight = 0;
        R report = {};
    };
    // In the squeezed row the tree would start at 112 and end at 45, so its height stops at 0. The
    // link's width, 60 - 100, does the same. The button keeps its size and its distance from the
    // foot.
    const Case cases[] = {
        // The window's first size: a 500 x 600 window less its 20 pixel title bar.
        {500, 580, 120, R(16, 16, 468, 120), R(50, 136, 400, 24), R(6, 0, 488, 172), R(10, 182, 480, 343),
         R(10, 545, 130, 25)},
        // With a report of records left out: 80 pixels and a gap of 5 from the tree's foot.
        {500, 580, 120, R(16, 16, 468, 120), R(50, 136, 400, 24), R(6, 0, 488, 172), R(10, 182, 480, 258),
         R(10, 545, 130, 25), 80, R(10, 445, 480, 80)},
        {800, 400, 60, R(16, 16, 768, 60), R(50, 76, 700, 24), R(6, 0, 788, 112), R(10, 122, 780, 223),
         R(10, 365, 130, 25)},
        // Squeezed: nothing gets a negative size.
        {60, 100, 50, R(16, 16, 28, 50), R(50, 66, 0, 24), R(6, 0, 48, 102), R(10, 112, 40, 0),
         R(10, 65, 130, 25)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + " x " + juce::String(c.h));
        // The text's height depends on the width it is wrapped to, so the width given on its own
        // must equal the one in the full layout.
        EXPECT_EQ(ImportPanelLayout::helpTextWidth(c.w), c.help.getWidth());
        const auto l = ImportPanelLayout::forPanel(c.w, c.h, c.textHeight, c.reportHeight);
        EXPECT_EQ(l.helpText, c.help);
        EXPECT_EQ(l.link, c.link);
        EXPECT_EQ(l.group, c.group);
        EXPECT_EQ(l.tree, c.tree);
        EXPECT_EQ(l.importButton, c.button);
        EXPECT_EQ(l.report, c.report);
    }
}
