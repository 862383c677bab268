#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "commandline/CliPanel.h"
#include "database/ThingModel.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "ui/FileChooserBox.h"
#include "ui/StoredSettings.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace
{
// The command line clicked with real keys until it has them, as the operator works
// in it before a menu opens a chooser.
bool commandLineTakesKeys(ProgramScenario& program, XInput& keys)
{
    auto& line = cliPanelPtr->cmdText;
    const auto hasKeys = [&]
    { return line.hasKeyboardFocus(false) && line.getPeer() != nullptr && line.getPeer()->isFocused(); };
    for (int attempt = 0; attempt < 10 && !hasKeys(); ++attempt)
    {
        if (line.isShowing())
            keys.click(line);
        program.runUntil(hasKeys, 3000);
    }
    return hasKeys();
}

// What the first text field inside the chooser shows.
juce::String fieldText(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            return field->getText();
        if (const auto text = fieldText(*child); text.isNotEmpty())
            return text;
    }
    return {};
}

struct ChooserCase
{
    const char* what;
    std::function<void()> open;
    const char* typed;
    // What the program holds afterwards: the open show, or the stage plan's picture.
    std::function<juce::String(ProgramScenario&)> result;
    const char* expected;   // a file of the test's home
    const char* laterBoxes; // that a new show brings
    // The key that answers the chooser; Escape is pressed once the field has the keys.
    const char* answer = "Return";
};
} // namespace

// Every file chooser takes what the operator types at once after it opens, with real
// keys and before its window has the focus: the typed name (over the one the field
// showed) and Return choose the file, and no other box comes up (but those a new show
// brings). Escape, with the keys in the field, cancels it and changes nothing.
TEST(FileChooserKeys, WhatIsTypedAtOnceLandsInTheFileNameField)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const auto openShow = [](ProgramScenario& program) { return program.openShowPath(); };
    const auto command = [](int id) { return [id] { commandManager->invokeDirectly(id, false); }; };
    const ChooserCase cases[] = {
        // The field shows the open show's own name.
        {"File > Save show as", command(AppCommands::saveShowAs), "Second.omb", openShow, "Second.omb", ""},
        {"File > New show", command(AppCommands::newShow), "Fresh.omb", openShow, "Fresh.omb",
         "Hint - patch some fixtures first!; No hardware configured"},
        // The field starts empty.
        {"File > Open show", command(AppCommands::openShow), "Other.omb", openShow, "Other.omb", ""},
        {"Set background image",
         [] { DevicesWindow::current()->getTabs().getPhysicalPanel().editMenuItemChosen(100); }, "Stage.png",
         [](ProgramScenario&) { return ThingModel().getStringThing("deviceBgImage", {}); }, "Stage.png", ""},
        {"File > Open show, then Escape", command(AppCommands::openShow), "Other.omb", openShow, "First.omb",
         "", "Escape"},
        {"File > Save show as, then Escape", command(AppCommands::saveShowAs), "Second.omb", openShow,
         "First.omb", "", "Escape"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        const auto show = program.makeShow("First.omb");
        program.makeShow("Other.omb");
        juce::Image picture(juce::Image::RGB, 4, 4, true);
        juce::FileOutputStream png(program.home.root.getChildFile("Stage.png"));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, png));
        png.flush();
        program.start(show);
        ASSERT_EQ(program.openShowPath(), show.getFullPathName());
        ASSERT_NE(DevicesWindow::current(), nullptr);
        for (const char* folder : {"fileChooserDir", "bgImageDir"})
            settingsProps().setValue(folder, program.home.root.getFullPathName());
        ASSERT_TRUE(commandLineTakesKeys(program, keys));

        // One key every 15 ms from the moment the chooser is on the screen, then the
        // answer.
        const juce::String typed(c.typed);
        const juce::String answer(c.answer);
        program.step(
            [&, next = 0]() mutable
            {
                auto* box = dynamic_cast<FileChooserBox*>(ProgramScenario::modalComponent());
                if (box == nullptr || !box->isShowing())
                    return false;
                if (next < typed.length())
                    keys.type(typed.substring(next, next + 1));
                else if (answer == "Escape" && !(box->getFileNameField() != nullptr &&
                                                 box->getFileNameField()->hasKeyboardFocus(false) &&
                                                 box->getPeer() != nullptr && box->getPeer()->isFocused()))
                    return false;
                else
                    keys.press(c.answer);
                juce::Thread::sleep(15);
                return ++next > typed.length();
            });
        // Any box after it is noted and cancelled; a chooser still up is closed. A
        // chooser run in place returns from the command only once the show it chose is
        // open: until then a box may still come (a loaded machine opens a new show for
        // more than a second between the chooser and its first box).
        juce::StringArray laterBoxes;
        bool commandReturned = false;
        program.step(
            [&, since = juce::uint32(0), returnSeen = false]() mutable
            {
                auto* modal = ProgramScenario::modalComponent();
                const auto now = juce::Time::getMillisecondCounter();
                // The quiet second counts from the command's return at the earliest.
                if (since == 0 || (commandReturned && !returnSeen))
                    since = now;
                returnSeen = commandReturned;
                if (auto* box = dynamic_cast<juce::AlertWindow*>(modal); box != nullptr && box->isShowing())
                {
                    laterBoxes.add(box->getName());
                    box->exitModalState(0);
                    since = now;
                    return false;
                }
                if (modal == nullptr)
                    return commandReturned && now - since > 1000;
                if (now - since > 5000)
                {
                    auto* focused = juce::Component::getCurrentlyFocusedComponent();
                    laterBoxes.add("the chooser still up, its field: " + fieldText(*modal) +
                                   ", the keys with: " +
                                   (focused != nullptr ? juce::String(typeid(*focused).name()) : "none"));
                    modal->exitModalState(0);
                    since = now;
                }
                return false;
            },
            120000);
        c.open();
        commandReturned = true;
        ASSERT_TRUE(program.runSteps());
        EXPECT_EQ(c.result(program), program.home.root.getChildFile(c.expected).getFullPathName());
        EXPECT_EQ(laterBoxes.joinIntoString("; "), c.laterBoxes);
    }
}

// The chooser's New Folder box takes what is typed at once as well: the folder is
// made with the typed name.
TEST(FileChooserKeys, TheNewFolderBoxTakesWhatIsTypedAtOnce)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    const auto show = program.makeShow("First.omb");
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());
    ASSERT_TRUE(commandLineTakesKeys(program, keys));
    const auto folder = program.home.root.getChildFile("Sets");

    // The chooser's button clicked, then one key every 15 ms once the box is up.
    program.step(
        [&]
        {
            auto* chooser = dynamic_cast<juce::FileChooserDialogBox*>(ProgramScenario::modalComponent());
            if (chooser == nullptr || !chooser->isShowing())
                return false;
            for (auto* child : chooser->getContentComponent()->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*>(child);
                    button != nullptr && button->getButtonText() == "New Folder" && button->isShowing())
                {
                    keys.click(*button);
                    return true;
                }
            return false;
        });
    const juce::String typed("Sets");
    program.step(
        [&, next = 0]() mutable
        {
            auto* box = dynamic_cast<juce::AlertWindow*>(ProgramScenario::modalComponent());
            if (box == nullptr || !box->isShowing())
                return false;
            if (next < typed.length())
                keys.type(typed.substring(next, next + 1));
            else
                keys.press("Return");
            juce::Thread::sleep(15);
            return ++next > typed.length();
        });
    // Once the box is gone, the chooser's file-name field has the keys again, and a key
    // typed then lands in it; then the chooser is cancelled (or after 5 s).
    juce::String fieldAfterTheBox;
    program.step(
        [&, since = juce::uint32(0), typedAgain = false]() mutable
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (since == 0)
                since = now;
            auto* modal = ProgramScenario::modalComponent();
            if (modal == nullptr)
                return true;
            if (auto* chooser = dynamic_cast<FileChooserBox*>(modal))
            {
                auto* field = chooser->getFileNameField();
                if (!typedAgain)
                {
                    auto* peer = chooser->getPeer();
                    if (field != nullptr && field->hasKeyboardFocus(true) && peer != nullptr &&
                        peer->isFocused())
                    {
                        keys.type("Z");
                        typedAgain = true;
                    }
                    else if (now - since > 5000)
                        modal->exitModalState(0);
                    return false;
                }
                fieldAfterTheBox = field != nullptr ? field->getText() : juce::String("<no field>");
                if (fieldAfterTheBox.endsWith("Z") || now - since > 5000)
                    modal->exitModalState(0);
                return false;
            }
            if (now - since > 5000)
                modal->exitModalState(0);
            return false;
        });
    commandManager->invokeDirectly(AppCommands::saveShowAs, false);
    ASSERT_TRUE(program.runSteps());
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_TRUE(fieldAfterTheBox.endsWith("Z")) << fieldAfterTheBox;
    EXPECT_EQ(program.openShowPath(), show.getFullPathName());
}
