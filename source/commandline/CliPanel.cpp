#include "commandline/CliPanel.h"

#include "base/EventObserverRegistry.h"
#include "base/TermMsg.h"
#include "commandline/CommandExecution.h"
#include "commandline/CommandState.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "scripting/PythonEngine.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/ModalLoop.h"

CliPanel* cliPanelPtr = nullptr;

CliPanel::CliPanel(Listener& listener, CommandContext* commandContext)
    : cmdText(*this), layoutButton(juce::translate("Default layout")), listener(listener),
      context(commandContext)
{
    if (context != nullptr)
        state = std::make_unique<CommandState>(*context);
    addAndMakeVisible(logView);

    promptLabel.setFont(AppFonts::arial(defFontSz));
    promptLabel.setMinimumHorizontalScale(1.0f);
    promptLabel.setText(juce::translate("Press ESC to start command"), juce::dontSendNotification);
    promptLabel.setColour(juce::Label::textColourId, textColour);
    addAndMakeVisible(promptLabel);

    layoutButton.addListener(this);
    addAndMakeVisible(layoutButton);
    helpButton.addListener(this);
    addAndMakeVisible(helpButton);

    cmdText.setEnabled(context != nullptr);
    addAndMakeVisible(cmdText);

    // The log view is updated 50 ms after text arrives, not polled.
    ConsoleLog::attachConsole(
        [this]
        {
            if (!updatePending.exchange(true))
                startTimer(50);
        });
    setVisible(true);
    cliPanelPtr = this;

    // The oldest observer, asked after everyone else: Escape with no show open.
    registeredWith = EventObserverRegistry::installed();
    if (registeredWith != nullptr)
        registeredWith->addObs(this);
}

CliPanel::~CliPanel()
{
    if (registeredWith != nullptr && registeredWith == EventObserverRegistry::installed())
        registeredWith->deleteObs(this);
    // Detached first: once the log no longer calls, the timer stays stopped.
    if (cliPanelPtr == this)
    {
        cliPanelPtr = nullptr;
        ConsoleLog::detachConsole();
    }
    stopTimer();
}

void CliPanel::resized()
{
    const int W = juce::jmax(0, getWidth() - 20);
    const int H = juce::jmax(0, getHeight() - 20);
    logView.setBounds(10, 10, W, juce::jmax(0, H - 45));

    const int rowY = H - 25;
    const int h = juce::jmin(30, W);
    helpButton.setBounds(10 + W - h, rowY, h, 35);
    const int r1 = juce::jmax(0, W - h - 10);
    const int b = juce::jmin(80, r1);
    layoutButton.setBounds(10 + r1 - b, rowY, b, 35);
    const int r2 = juce::jmax(0, r1 - b - 10);
    promptLabel.setBounds(10 + r2 - r2 / 2, rowY, r2 / 2, 35);
    cmdText.setBounds(10, rowY, r2 - r2 / 2, 35);
}

void CliPanel::refreshLogView()
{
    ConsoleLog::ViewUpdate update;
    if (!ConsoleLog::takeViewUpdate(update))
        return;
    // Appending keeps each tick's cost to the new text; the view follows the newest
    // line however long the log is.
    if (update.replaceAll)
        logView.setText(update.text);
    else
        logView.appendText(update.text);
    logView.scrollToEnd();
}

void CliPanel::timerCallback()
{
    // Stopped before the flag clears: text that arrives from here on starts the timer
    // again, and what arrived before is taken below.
    stopTimer();
    updatePending = false;
    refreshLogView();
}

void CliPanel::buttonClicked(juce::Button* button)
{
    if (button == &layoutButton)
        listener.resetWindowLayoutRequested();
    else if (button == &helpButton)
        HtmlHelpWindow::show(this, "CliHelp.html", 600, 350, juce::translate("Help"));
}

void CliPanel::visibilityChanged()
{
    if (isShowing() && cmdText.isEnabled())
        cmdText.grabKeyboardFocus();
}

void CliPanel::focusGained(FocusChangeType)
{
    if (cmdText.isEnabled())
        cmdText.grabKeyboardFocus();
}

bool CliPanel::processCmd(const juce::String& line)
{
    // The parse that follows the typing reads the show; another program's lock on it
    // neither holds each key nor brings up a box in the middle of a line, whose Return
    // would answer it. The line's Return runs it and tells, once.
    const TalvoDatabase::UntoldBusy untold;
    return state != nullptr && state->parseLine(line);
}

bool CliPanel::executeCmd(const juce::String& line)
{
    if (context == nullptr || CommandExecution::refuseWithoutShow(*context, line))
        return false;
    // A line is an action of its own, however soon it follows the last one's box: one
    // typed while that waited comes right after it.
    if (auto* db = TalvoDatabase::getInstanceWithoutCreating())
        db->actionBegins();
    if (execution == nullptr)
        execution = std::make_unique<CommandExecution>(*context, *state, *DmxEngine::instance(),
                                                       PythonEngine::defaultMacrosFolder());
    return execution->execute(line);
}

bool CliPanel::handleEvent(TalvoEvent* event)
{
    // A show maps Escape to the command line itself; without a show there are no
    // mappings, yet the prompt still asks for Escape.
    auto* key = dynamic_cast<TalvoEventKbd*>(event);
    if (key == nullptr || !key->pressed || key->key.keyCode != juce::KeyPress::escapeKey ||
        key->key.modifierFlags != 0 || context == nullptr || context->showIsOpen())
        return true;
    grabFocus();
    return false;
}

void CliPanel::grabFocus(juce::Component* previous)
{
    previousFocus = previous;
    toFront(true);
    cmdText.claimFocus();
    setPrompt(juce::translate("Waiting for input..."));
}

void CliPanel::grabFocus()
{
    // A field being typed into keeps the keys: Escape typed there ends its edit, so the
    // key that asks for the command line now came before the field was opened.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (ModalLoop::takesTypedText(focused))
        return;
    grabFocus(focused);
}

void CliPanel::typeText(const juce::String& text)
{
    grabFocus(nullptr);
    if (cmdText.getTotalNumChars() + text.length() > CmdText::maxLineLength)
    {
        CmdText::refuseTooLong();
        return;
    }
    cmdText.setText(cmdText.getText() + text, juce::sendNotification);
    cmdText.moveCaretToEnd();
    processCmd(cmdText.getText());
}

void CliPanel::releaseFocus()
{
    auto* previous = previousFocus.getComponent();
    previousFocus = nullptr;
    cmdText.dropFocusClaim();
    // With nothing to give them back to (the operator clicked into the line), the line
    // keeps them: Escape there starts the next command, as anywhere else.
    if (previous != nullptr && previous->isShowing())
    {
        previous->toFront(true);
        previous->grabKeyboardFocus();
    }
    setPrompt(juce::translate("Press ESC to start command"));
}

void CliPanel::setPrompt(const juce::String& text)
{
    promptLabel.setText(text, juce::dontSendNotification);
    promptLabel.setColour(juce::Label::textColourId, textColour);
}

void CliPanel::queueKey(const TalvoEventKbd& key)
{
    if (context != nullptr)
        context->queueKey(key);
}

void CliPanel::clearHighlightMode()
{
    if (context != nullptr)
        context->clearHighlightMode();
}

void CliPanel::clearSelectedDevices()
{
    if (context != nullptr && context->isDeviceBrowserOpen())
        context->clearSelectedDevices();
}

void CliPanel::releaseEngine()
{
    execution.reset();
}
