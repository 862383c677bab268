#include "app/ShowLoader.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "base/AppDescription.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "remote/TalvoEventHandler.h"
#include "scripting/PythonEngine.h"
#include "ui/ColourScheme.h"
#include "ui/SnapWindow.h"

#include <charconv>
#include <cmath>

void ShowLoader::applyFontSizes()
{
    const auto rows = ThingModel().getThings("Fonts");
    if (rows.empty())
        return;
    juce::StringArray fields;
    fields.addTokens(rows.front(), "|", "");
    if (fields.size() < 4)
        return;
    float* const sizes[] = {&defFontSz, &largeFontSz, &showControlFontSz};
    float read[3];
    for (int i = 0; i < 3; ++i)
    {
        // A row that does not read as three numbers changes nothing. JUCE's number
        // reader overflows an int on a long exponent, so the field is read whole here.
        const auto text = fields[i + 1].trim().toStdString();
        const char* const end = text.data() + text.size();
        const char* first = text.data();
        if (first != end && *first == '+')
            ++first;
        double value = 0.0;
        const auto [stop, error] = std::from_chars(first, end, value);
        read[i] = (float)value;
        if (first == end || error != std::errc() || stop != end || !std::isfinite(read[i]))
            return;
    }
    for (int i = 0; i < 3; ++i)
        *sizes[i] = heldFontSize(read[i]);
}

void ShowLoader::applyWindowSnap()
{
    windowSnapEnabled = ThingModel().getIntThing("WindowSnap", 1) == 1;
}

void ShowLoader::bringSystemOntoShow()
{
    FixtureProxyFactory::getInstance()->initialiseFactory();
    applyFontSizes();
    calculateColourScheme();
    // The show's event mappings replace the last show's.
    if (talvoEventHandler != nullptr)
        talvoEventHandler->initialise();
    PythonEngine::getInstance();
    DmxEngine::instance();
    applyWindowSnap();

    // The player plays every show from its Show Player window and opens nothing else.
    if (ProgramKind::isPlayer())
    {
        if (mainWindow != nullptr && !mainWindow->getButton(MainWindow::showControlSlot).getToggleState())
            mainWindow->getButton(MainWindow::showControlSlot)
                .setToggleState(true, juce::sendNotificationSync);
        // The main window stays hidden: the player's menus go where they are seen.
        if (showControlWindow != nullptr && showControlWindow->getMenuBarComponent() == nullptr)
            showControlWindow->setMenuBar(AppShell::menuModel());
        return;
    }

    // The library window and the device browser come up with every show, as if
    // their buttons were clicked.
    for (auto slot : {MainWindow::librarySlot, MainWindow::devicesSlot})
        if (mainWindow != nullptr && !mainWindow->getButton(slot).getToggleState())
            mainWindow->getButton(slot).setToggleState(true, juce::sendNotificationSync);

    for (auto* window : juce::Array<SnapWindow*>(snapWindows))
        window->loadWindowBounds(false);
    if (mainWindow != nullptr)
        mainWindow->toFront(true);
}
